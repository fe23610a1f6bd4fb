/*
 * Reads, scales and writes sizes with exact GMP rationals, rounding only at chosen points. An
 * entry goes from readEntryParts through exactValue to nearestDouble; convertSize scales that
 * double to bytes, derives the larger units from the bytes and has writeNumber turn each into
 * text. Each rounding goes through roundQuotient, whose two callers differ only in how they settle
 * a tie. A failed reading or an overflow travels up as nullopt and ends as the invalid outcome.
 */
#include "tests/reference/ExactReference.h"

#include "tests/reference/EntrySyntax.h"

#include <gmpxx.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace tarvenix::testing::ExactReference {

namespace {

// One byte for each accented letter, as in Windows-1252 (\xFA is ú, \xE1 is á), not UTF-8.
const std::string invalidSummary = "Introduzca un n\xFA"
                                   "mero v\xE1"
                                   "lido";

// Doubles: 53-bit significands; the smallest subnormal is 2^-1074, the largest double is
// (2^53 - 1) x 2^971.
constexpr long significandBits = 53;
// Both limits are exponents of the last significand bit, not of the leading one: -1074 = -1022 -
// 52 and 971 = 1023 - 52.
constexpr long smallestExponent = -1074;
constexpr long largestExponent = 971;

mpz_class powerOf(unsigned long base, unsigned long exponent)
{
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), base, exponent);
    return result;
}

// 10^exponent for any sign of the exponent.
mpq_class tenTo(long exponent)
{
    // A fraction with numerator 1 is already in lowest terms, so the mpq_class needs no
    // canonicalize() before it is used in arithmetic.
    const mpz_class power = powerOf(10, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    return exponent < 0 ? mpq_class(mpz_class(1), power) : mpq_class(power);
}

// 2^exponent for any sign of the exponent.
mpq_class twoTo(long exponent)
{
    const mpz_class power = powerOf(2, static_cast<unsigned long>(exponent < 0 ? -exponent : exponent));
    return exponent < 0 ? mpq_class(mpz_class(1), power) : mpq_class(power);
}

// floor(x) + 1 when the fraction of x is more than a half, or exactly a half and `upOnTie`
// says so; x >= 0.
mpz_class roundQuotient(const mpq_class &x, bool (*upOnTie)(const mpz_class &floor))
{
    mpz_class floor;
    mpz_class remainder;
    mpz_fdiv_qr(floor.get_mpz_t(), remainder.get_mpz_t(), x.get_num_mpz_t(), x.get_den_mpz_t());
    // Comparing twice the remainder with the denominator finds the half without any division: 7/2
    // gives floor 3 and remainder 1, and 2 against 2 is a tie.
    const int half = cmp(mpz_class(2 * remainder), x.get_den());
    if (half > 0 || (half == 0 && upOnTie(floor)))
        ++floor;
    return floor;
}

// Ties go to the even neighbour: 5/2 gives 2 and 7/2 gives 4.
mpz_class roundHalfEven(const mpq_class &x)
{
    return roundQuotient(x, [](const mpz_class &floor) { return mpz_odd_p(floor.get_mpz_t()) != 0; });
}

// Ties go up: 5/2 gives 3. Callers pass magnitudes, so for negative numbers this means away from
// zero.
mpz_class roundHalfUp(const mpq_class &x)
{
    return roundQuotient(x, [](const mpz_class &) { return true; });
}

// The double nearest to (-1)^negative x magnitude, ties to even; nullopt beyond the largest.
std::optional<double> nearestDouble(bool negative, const mpq_class &magnitude)
{
    // Zero must leave here, since the second loop below would never end for it. The sign is kept
    // as -0.0.
    if (magnitude == 0)
        return negative ? -0.0 : 0.0;
    // The place of the last significand bit: magnitude / 2^e in [2^52, 2^53), or e = -1074.
    long e = static_cast<long>(mpz_sizeinbase(magnitude.get_num_mpz_t(), 2)) -
             static_cast<long>(mpz_sizeinbase(magnitude.get_den_mpz_t(), 2)) - significandBits;
    // The difference of the bit lengths is either right or one too low. For 3 it gives e = -52,
    // and this loop raises it to -51, as 3 / 2^-51 lies in [2^52, 2^53).
    while (magnitude >= twoTo(e + significandBits))
        ++e;
    while (magnitude < twoTo(e + significandBits - 1))
        --e;
    // Subnormals have fewer significand bits. Raising e before the rounding means they are rounded
    // once, at their real last place; a magnitude of 2^-1075 or less becomes zero.
    if (e < smallestExponent)
        e = smallestExponent;
    mpz_class significand = roundHalfEven(magnitude / twoTo(e));
    // Rounding up can carry into a 54th bit. Halving 2^53 is exact, and it must come before the
    // overflow check: a carry at e = 971 gives 972, beyond the largest double.
    if (significand == powerOf(2, significandBits)) {
        significand /= 2;
        ++e;
    }
    if (e > largestExponent)
        return std::nullopt;
    // Exact: the significand fits in 53 bits and e is within the double's range, so neither
    // get_d() nor ldexp() rounds.
    const double value = std::ldexp(significand.get_d(), static_cast<int>(e));
    return negative ? -value : value;
}

// The unsigned value: all digits as one integer, scaled by the exponent less the number of
// fraction digits. "1,25E2" is 125 x 10^(2-2) = 125.
mpq_class exactValue(const EntryParts &parts)
{
    const std::string digits = parts.integerDigits + parts.fractionDigits;
    // The base is given because GMP would otherwise take a leading zero as the mark of an octal
    // number. No digits at all count as zero.
    const mpz_class mantissa(digits.empty() ? "0" : digits, 10);
    // Fits a long, as readEntryParts lets no exponent above 4999 through.
    const long exponent = parts.exponentDigits.empty() ? 0 : mpz_class(parts.exponentDigits, 10).get_si();
    return mantissa * tenTo((parts.negativeExponent ? -exponent : exponent) -
                            static_cast<long>(parts.fractionDigits.size()));
}

// An empty decimal separator setting reaches the conversion as NUL; numbers then use the point.
char decimalPoint(char decimalSeparator)
{
    return decimalSeparator == '\0' ? '.' : decimalSeparator;
}

// Lines 7 to 15 of a report with the explanation, written out here once more so that the model
// takes no text from the conversion it checks.
const std::array<std::string, 9> explanation = {
    "",
    "",
    "Donde:",
    "1 bit puede tener el valor cero \xF3 uno",
    "1 Byte = 8 Bit",
    "1 Kilobyte = 1024 Bytes (2 elevado a 10)",
    "1 Megabyte = 1048576 Bytes (2 elevado a 20)",
    "1 Gigabyte = 1073741824 Bytes (2 elevado a 30)",
    "1 Terabyte = 1099511627776 Bytes (2 elevado a 40)",
};

// Takes digits without a sign. A separator goes before each digit that has a multiple of three
// digits from itself to the end: "1048576" becomes "1.048.576". NUL means no grouping.
std::string grouped(const std::string &integer, char separator)
{
    if (separator == '\0')
        return integer;
    std::string out;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            out += separator;
        out += integer[i];
    }
    return out;
}

} // namespace

std::optional<double> readNumber(std::string_view text, char decimalSeparator)
{
    const std::optional<EntryParts> parts = readEntryParts(text, decimalPoint(decimalSeparator));
    if (!parts)
        return std::nullopt;
    return nearestDouble(parts->negative, exactValue(*parts));
}

std::optional<double> readNumberWithStrtod(std::string_view text, char decimalSeparator)
{
    const std::optional<EntryParts> parts = readEntryParts(text, decimalPoint(decimalSeparator));
    if (!parts)
        return std::nullopt;
    // Missing parts become "0", so ",5E-" turns into "0.5E-0", which strtod reads to its end.
    const std::string rewritten = std::string(parts->negative ? "-" : "") +
                                  (parts->integerDigits.empty() ? "0" : parts->integerDigits) + "." +
                                  parts->fractionDigits + "E" + (parts->negativeExponent ? "-" : "") +
                                  (parts->exponentDigits.empty() ? "0" : parts->exponentDigits);
    // Made once and kept for the whole run. With it the point is the decimal separator whatever
    // locale the process has set.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    char *end = nullptr;
    const double value = strtod_l(rewritten.c_str(), &end, cLocale);
    // An infinite result is an overflow, refused as in readNumber. Underflow is no failure: the
    // subnormal or zero is returned.
    if (end != rewritten.c_str() + rewritten.size() || std::isinf(value))
        return std::nullopt;
    return value;
}

std::string writeNumber(double value, int decimals, char decimalSeparator, char thousandsSeparator)
{
    decimalSeparator = decimalPoint(decimalSeparator);
    // Also true for -0.0, so no sign is written, and no decimals either.
    if (value == 0)
        return "0";
    // The conversion from double is exact, but infinities and NaN have no rational value, hence
    // the need for a finite argument.
    const mpq_class magnitude = abs(mpq_class(value));

    // |value| in [10^(E-1), 10^E), then reduced to the 18-digit integer D ~ |value| x 10^(18-E).
    long E = static_cast<long>(mpz_sizeinbase(magnitude.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(magnitude.get_den_mpz_t(), 10));
    // GMP's decimal digit counts may be one too high, so E can start on either side and is
    // corrected both ways.
    while (magnitude >= tenTo(E))
        ++E;
    while (magnitude < tenTo(E - 1))
        --E;
    mpz_class D = roundHalfEven(magnitude * tenTo(18 - E));
    // Rounding can carry to 19 digits (999...9.5 to 10^18); D is brought back to 18 digits and E
    // makes up for it.
    if (D == powerOf(10, 18)) {
        D /= 10;
        ++E;
    }

    const std::string sign = value < 0 ? "-" : "";
    // From 10^18 on, the number is written with an exponent and 15 significant digits, without
    // grouping and regardless of `decimals`. 2^60 = 1152921504606846976 has E = 19 and D =
    // 115292150460684698, shortened to 115292150460685: "1,15292150460685E18".
    if (E > 18) {
        mpz_class shortened = roundHalfUp(mpq_class(D) / 1000);
        long power = E - 1;
        if (shortened == powerOf(10, 15)) {
            shortened /= 10;
            ++power;
        }
        std::string digits = shortened.get_str();
        // The first digit is not zero, so at least one digit is left.
        digits.erase(digits.find_last_not_of('0') + 1);
        std::string mantissa = digits.substr(0, 1);
        if (digits.size() > 1)
            mantissa += decimalSeparator + digits.substr(1);
        return sign + mantissa + "E" + std::to_string(power);
    }

    // The 18 digits rounded half up to `decimals` decimals, in units of 10^-decimals.
    const mpz_class units = roundHalfUp(mpq_class(D) * tenTo(E - 18 + decimals));
    // A negative value that rounds to nothing loses its sign: -0.0004 with 3 decimals is "0", not
    // "-0,000".
    if (units == 0)
        return "0";
    const mpz_class scale = powerOf(10, static_cast<unsigned long>(decimals));
    std::string text = sign + grouped(mpz_class(units / scale).get_str(), thousandsSeparator);
    if (decimals > 0) {
        const std::string fraction = mpz_class(units % scale).get_str();
        // The remainder has lost its leading zeros, which are put back here: 1.005 with 3 decimals
        // is 1005 units, remainder 5, written "1,005". Trailing zeros stay.
        text += decimalSeparator + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') +
                fraction;
    }
    return text;
}

ConversionOutcome convertSize(std::string_view entryText, Unit unit, bool showExplanation,
                              RegionalSettings settings)
{
    const ConversionOutcome invalid{false, {}, invalidSummary};
    const std::optional<double> value = readNumber(entryText, settings.decimalSeparator);
    if (!value)
        return invalid;
    // The unit's number times ten is its power of two: Megabytes, 2, gives 2^20.
    const long unitPower = 10 * static_cast<long>(unit);
    const std::optional<double> bytes = nearestDouble(std::signbit(*value),
                                                      abs(mpq_class(*value)) * twoTo(unitPower));
    // An entry that is a valid double can still overflow here, such as 1E308 terabytes.
    if (!bytes)
        return invalid;

    struct Line {
        double size;
        int decimals;
        const char *reportSuffix;
        const char *summarySuffix;
    };
    std::array<Line, 5> lines = {{
        {*bytes, 0, " Bytes son:", " Bytes"},
        {0, 3, " Kilobytes (KB)", " KB"},
        {0, 6, " Megabytes (MB)", " MB"},
        {0, 9, " Gigabytes (GB)", " GB"},
        {0, 12, " Terabytes (TB)", " TB"},
    }};
    // Each size comes from the rounded bytes, not from the entry. Dividing cannot overflow, so the
    // optional has a value; it rounds only when the result is subnormal.
    for (std::size_t i = 1; i < lines.size(); ++i)
        lines[i].size = *nearestDouble(std::signbit(*bytes),
                                       abs(mpq_class(*bytes)) * twoTo(-10 * static_cast<long>(i)));

    ConversionOutcome outcome;
    outcome.valid = true;
    for (const Line &line : lines) {
        outcome.report.push_back(
            writeNumber(line.size, line.decimals, settings.decimalSeparator, settings.thousandsSeparator) +
            line.reportSuffix);
        // The empty line after the bytes makes six lines in all, so the explanation starts at the
        // seventh.
        if (outcome.report.size() == 1)
            outcome.report.emplace_back();
    }
    if (showExplanation)
        outcome.report.insert(outcome.report.end(), explanation.begin(), explanation.end());

    // The sizes shrink from bytes to terabytes: the last one that is at least 1 is the largest unit.
    const Line *summary = &lines[0];
    // The comparison is signed, so a negative size is summed up in bytes whatever its magnitude.
    // It also looks at the size before rounding: 1048575 bytes are under 1 MB and give "1.024,00
    // KB".
    for (const Line &line : lines) {
        if (&line != &lines[0] && mpq_class(line.size) >= 1)
            summary = &line;
    }
    outcome.summary = writeNumber(summary->size, summary == &lines[0] ? 0 : 2, settings.decimalSeparator,
                                  settings.thousandsSeparator) +
                      summary->summarySuffix;
    return outcome;
}

} // namespace tarvenix::testing::ExactReference
