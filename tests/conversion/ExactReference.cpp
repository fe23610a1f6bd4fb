/*
 * Models the size conversion with integers and decimal strings. Text becomes an exact fraction of
 * big integers, which is rounded once to a significand and a power of two; changing the unit then
 * only moves that exponent, except where bits fall off below the subnormals. Writing expands the
 * value to all its decimal digits and rounds those as text, held as digits and an exponent e that
 * mean 0.digits x 10^e. Significands stay below 2^53, and nonzero values keep an exponent of at
 * least -1074, which the bit pattern relies on.
 */
#include "tests/conversion/ExactReference.h"

#include "tests/conversion/BigUnsigned.h"

#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>

namespace tarvenix::testing::ExactReference {

namespace {

constexpr int minExponent = -1074; // of the smallest subnormal, 2^-1074
constexpr int significandBits = 53;

const std::string invalidSummary = "Introduzca un n\xFA" "mero v\xE1" "lido";

// numerator / denominator rounded to a double, ties to even; nullopt beyond the largest double.
std::optional<std::pair<std::uint64_t, int>> roundQuotient(const BigUnsigned& numerator,
                                                           const BigUnsigned& denominator)
{
    // Zero has to leave here: no scaling brings it up to 2^52, so the search below would lower k
    // for ever.
    if (numerator.isZero())
        return std::pair<std::uint64_t, int>{0, 0};
    const auto scaled = [&](int k) {
        BigUnsigned a = numerator;
        BigUnsigned b = denominator;
        if (k < 0)
            a.shiftLeft(static_cast<unsigned>(-k));
        else
            b.shiftLeft(static_cast<unsigned>(k));
        return std::pair<BigUnsigned, BigUnsigned>{std::move(a), std::move(b)};
    };
    // The bit lengths place the scaled quotient between 2^52 and 2^54, so this k is at most one
    // too low. For 1/10 it is 1 - 4 - 53 = -56, and 2^56 / 10, about 7.2e15, is already in range.
    int k = static_cast<int>(numerator.bitLength()) - static_cast<int>(denominator.bitLength()) - significandBits;
    for (;;) { // bring numerator / (denominator x 2^k) into [2^52, 2^53)
        auto [a, b] = scaled(k);
        if (a < BigUnsigned(b).shiftLeft(significandBits - 1)) {
            --k;
        } else if (!(a < BigUnsigned(b).shiftLeft(significandBits))) {
            ++k;
        } else {
            break;
        }
    }
    // Below the normal range the exponent stops at -1074 and the quotient gets fewer bits, so the
    // value is rounded once, at the last bit a subnormal has.
    k = std::max(k, minExponent);
    auto [remainder, divisor] = scaled(k);
    std::uint64_t quotient = 0;
    // Binary long division, highest bit first. It leaves a remainder smaller than the divisor,
    // which the comparison with one half needs.
    for (int bit = significandBits; bit >= 0; --bit) {
        BigUnsigned step = divisor;
        step.shiftLeft(static_cast<unsigned>(bit));
        if (!(remainder < step)) {
            remainder.subtract(step);
            quotient |= std::uint64_t{1} << bit;
        }
    }
    // Doubling the remainder compares it with half the divisor in whole numbers. For 1/10 the
    // quotient is 7205759403792793.6, which goes up to 7205759403792794.
    const int half = compare(remainder.shiftLeft(1), divisor);
    if (half > 0 || (half == 0 && (quotient & 1) != 0))
        ++quotient;
    // Rounding up can carry into a 54th bit. 2^53 x 2^k equals 2^52 x 2^(k+1), so nothing is lost
    // and the significand stays below 2^53.
    if (quotient == std::uint64_t{1} << significandBits) {
        quotient >>= 1;
        ++k;
    }
    // Tested after rounding, so a magnitude that rounds up to 2^1024 fails too. The largest double
    // has 53 bits and k = 971, exactly 1024.
    if (static_cast<int>(BigUnsigned(quotient).bitLength()) + k > 1024)
        return std::nullopt;
    return std::pair<std::uint64_t, int>{quotient, k};
}

// value x 2^-shift as a double, ties to even when bits fall off below the subnormals.
ExactDouble halve(ExactDouble value, int shift)
{
    value.exponent -= shift;
    if (value.exponent >= minExponent || value.significand == 0)
        return value;
    const int drop = minExponent - value.exponent;
    value.exponent = minExponent;
    if (drop > 60) {
        value.significand = 0;
        return value;
    }
    // With significand 3 and drop 1, kept is 1 and the rest is exactly half; kept is odd, so the
    // result is 2.
    const std::uint64_t kept = value.significand >> drop;
    const std::uint64_t rest = value.significand - (kept << drop);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    value.significand = kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
    return value;
}

// A number of b bits times 2^x is at least 1 exactly when b + x is at least 1. Negative values
// answer false, which keeps negative sizes in Bytes in the summary.
bool atLeastOne(const ExactDouble& value)
{
    return !value.negative && value.significand != 0
        && static_cast<int>(BigUnsigned(value.significand).bitLength()) + value.exponent >= 1;
}

// All significant digits of |value| and the exponent e with |value| = 0.digits x 10^e.
std::pair<std::string, int> exactDigits(const ExactDouble& value)
{
    BigUnsigned n(value.significand);
    std::string digits;
    int e = 0;
    if (value.exponent >= 0) {
        digits = n.shiftLeft(static_cast<unsigned>(value.exponent)).toDecimal();
        e = static_cast<int>(digits.size());
    } else {
        // n / 2^k equals n x 5^k / 10^k, so the digits are those of n x 5^k with the point k
        // places to the left: 1 x 2^-1 gives 5 and e = 0, that is 0.5.
        digits = n.multiply(BigUnsigned::power(5, static_cast<unsigned>(-value.exponent))).toDecimal();
        e = static_cast<int>(digits.size()) + value.exponent;
    }
    // Trailing zeros do not alter 0.digits, so e stands. The value must not be zero; writeNumber
    // returns before calling for one.
    while (digits.back() == '0')
        digits.pop_back();
    return {digits, e};
}

// The first `keep` digits plus one in the last place; the exponent grows when the length does.
std::pair<std::string, int> incremented(const std::string& digits, int keep, int e)
{
    // 999 becomes 1000, one digit longer, so e has to grow with it. With keep 0 the result is a
    // lone 1 one place higher, as when 0.5 is rounded to 1.
    std::string rounded = BigUnsigned::fromDecimal(digits.substr(0, static_cast<std::size_t>(keep)))
                              .addSmall(1)
                              .toDecimal();
    if (keep == 0 || rounded.size() > static_cast<std::size_t>(keep))
        ++e;
    return {rounded, e};
}

std::string stripZeros(std::string digits)
{
    while (!digits.empty() && digits.back() == '0')
        digits.pop_back();
    return digits;
}

std::string grouped(const std::string& integer, char separator)
{
    std::string out;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        out.push_back(integer[integer.size() - 1 - i]);
        if (separator != '\0' && i % 3 == 2 && i + 1 < integer.size())
            out.push_back(separator);
    }
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

std::optional<ExactDouble> readNumber(std::string_view text, char decimalSeparator)
{
    std::size_t p = 0;
    const auto peek = [&]() { return p < text.size() ? text[p] : '\0'; };
    const auto atEnd = [&]() { return p >= text.size(); };
    const auto digitHere = [&]() { return !atEnd() && peek() >= '0' && peek() <= '9'; };

    while (!atEnd() && peek() == ' ')
        ++p;
    ExactDouble result;
    if (!atEnd() && (peek() == '+' || peek() == '-'))
        result.negative = text[p++] == '-';
    std::string mantissa;
    bool anything = false;
    while (digitHere()) {
        mantissa.push_back(text[p++]);
        anything = true;
    }
    int fractionDigits = 0;
    // Looked for only after leading blanks, one sign and the digits are taken, so a separator that
    // is also such a character may be consumed as that first. A lone separator counts as a number,
    // zero.
    if (!atEnd() && peek() == (decimalSeparator == '\0' ? '.' : decimalSeparator)) {
        ++p;
        anything = true;
        while (digitHere()) {
            mantissa.push_back(text[p++]);
            ++fractionDigits;
        }
    }
    if (!anything)
        return std::nullopt;
    int exponent = 0;
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
        ++p;
        bool negativeExponent = false;
        if (!atEnd() && (peek() == '+' || peek() == '-'))
            negativeExponent = text[p++] == '-';
        // Stops once the exponent reaches 500, so it cannot exceed 4999. In 1e5000 the last 0 is
        // left over and the entry fails at the final end check.
        while (digitHere() && exponent < 500)
            exponent = exponent * 10 + (text[p++] - '0');
        if (negativeExponent)
            exponent = -exponent;
    }
    while (!atEnd() && peek() == ' ')
        ++p;
    if (!atEnd())
        return std::nullopt;

    // 2,5 gives mantissa 25 and scale -1, the fraction 25 / 10. Only one side takes the power of
    // ten, so both stay whole.
    const int scale = exponent - fractionDigits;
    BigUnsigned numerator = BigUnsigned::fromDecimal(mantissa);
    BigUnsigned denominator(1);
    if (scale >= 0)
        numerator.multiply(BigUnsigned::power(10, static_cast<unsigned>(scale)));
    else
        denominator = BigUnsigned::power(10, static_cast<unsigned>(-scale));
    const auto rounded = roundQuotient(numerator, denominator);
    if (!rounded)
        return std::nullopt;
    result.significand = rounded->first;
    result.exponent = rounded->second;
    return result;
}

std::string writeNumber(const ExactDouble& value, int decimals, char decimalSeparator, char thousandsSeparator)
{
    if (decimalSeparator == '\0')
        decimalSeparator = '.';
    if (value.significand == 0)
        return "0";
    auto [all, e] = exactDigits(value);

    // 18 significant digits, ties to even.
    std::string digits = all.substr(0, 18);
    if (all.size() > 18) {
        const char next = all[18];
        // A next digit of 5 is a tie only if nothing but zeros follows; then the parity of the
        // eighteenth digit decides.
        const bool restNonzero = all.find_first_not_of('0', 19) != std::string::npos;
        const bool up = next > '5' || (next == '5' && (restNonzero || (all[17] - '0') % 2 == 1));
        if (up)
            std::tie(digits, e) = incremented(all, 18, e);
    }
    digits = stripZeros(digits);
    const std::string reduced = digits;
    const int reducedExponent = e;

    // decimals, half away from zero
    const int keep = e + decimals;
    // keep counts the digits that survive. 1/1024 is 0.9765625 x 10^-3, so 6 decimals keep 3
    // digits, and 976 followed by a 5 becomes 977, written 0,000977. A negative keep means less
    // than a tenth of the last place, hence zero.
    if (keep < 0) {
        digits.clear();
    } else if (static_cast<std::size_t>(keep) < digits.size()) {
        if (digits[static_cast<std::size_t>(keep)] >= '5')
            std::tie(digits, e) = incremented(digits, keep, e);
        else
            digits.resize(static_cast<std::size_t>(keep));
    }
    digits = stripZeros(digits);
    // Tested before the sign is written, so a negative value that rounds away gives 0 and not -0.
    if (digits.empty())
        return "0";

    std::string out = value.negative ? "-" : "";
    // e is the number of integer digits, so 10^18, held as 0.1 x 10^19, already takes the
    // scientific form. One digit goes before the separator, which makes the written exponent power
    // - 1.
    if (e > 18) {
        std::string mantissa = reduced;
        int power = reducedExponent;
        if (mantissa.size() > 15) {
            if (mantissa[15] >= '5')
                std::tie(mantissa, power) = incremented(mantissa, 15, power);
            else
                mantissa.resize(15);
        }
        mantissa = stripZeros(mantissa);
        out += mantissa.substr(0, 1);
        if (mantissa.size() > 1)
            out += decimalSeparator + mantissa.substr(1);
        return out + "E" + std::to_string(power - 1);
    }
    std::string integer = e <= 0 ? "0" : digits.substr(0, static_cast<std::size_t>(std::min<int>(e, static_cast<int>(digits.size()))));
    // Trailing zeros were stripped, so they are padded back: 1000 is held as 1 with e = 4.
    integer.resize(std::max<std::size_t>(integer.size(), static_cast<std::size_t>(std::max(e, 0))), '0');
    out += grouped(integer, thousandsSeparator);
    if (decimals > 0) {
        std::string fraction = e < 0 ? std::string(static_cast<std::size_t>(-e), '0') + digits
                                     : (static_cast<std::size_t>(e) < digits.size() ? digits.substr(static_cast<std::size_t>(e)) : "");
        fraction.resize(static_cast<std::size_t>(decimals), '0');
        out += decimalSeparator + fraction;
    }
    return out;
}

ConversionOutcome convertSize(std::string_view entryText, Unit unit, bool showExplanation, RegionalSettings settings)
{
    const std::optional<ExactDouble> value = readNumber(entryText, settings.decimalSeparator);
    const int shift = 10 * static_cast<int>(unit);
    // A larger unit only raises the exponent, so the size in bytes is exact unless it reaches
    // 2^1024, which makes the entry invalid.
    if (!value || (value->significand != 0
                   && static_cast<int>(BigUnsigned(value->significand).bitLength()) + value->exponent + shift > 1024))
        return {false, {}, invalidSummary};

    ExactDouble bytes = *value;
    bytes.exponent += shift;
    // Each size is taken from the bytes and not from the size before it, so it is rounded at most
    // once.
    const ExactDouble sizes[] = {bytes, halve(bytes, 10), halve(bytes, 20), halve(bytes, 30), halve(bytes, 40)};
    const char* const names[] = {" Bytes son:", " Kilobytes (KB)", " Megabytes (MB)", " Gigabytes (GB)", " Terabytes (TB)"};
    const char* const shortNames[] = {" Bytes", " KB", " MB", " GB", " TB"};
    const int decimals[] = {0, 3, 6, 9, 12};

    ConversionOutcome outcome;
    outcome.valid = true;
    for (int i = 0; i < 5; ++i) {
        outcome.report.push_back(writeNumber(sizes[i], decimals[i], settings.decimalSeparator, settings.thousandsSeparator) + names[i]);
        if (i == 0)
            outcome.report.emplace_back();
    }
    if (showExplanation) {
        for (const char* line : {"", "", "Donde:", "1 bit puede tener el valor cero \xF3 uno", "1 Byte = 8 Bit",
                                 "1 Kilobyte = 1024 Bytes (2 elevado a 10)", "1 Megabyte = 1048576 Bytes (2 elevado a 20)",
                                 "1 Gigabyte = 1073741824 Bytes (2 elevado a 30)",
                                 "1 Terabyte = 1099511627776 Bytes (2 elevado a 40)"})
            outcome.report.emplace_back(line);
    }
    int chosen = 0;
    // The largest unit with a size of at least 1 wins, judged before rounding: 1048575 Bytes are
    // just under 1024 KB and stay in KB, although two decimals show 1024,00.
    for (int i = 4; i >= 1 && chosen == 0; --i) {
        if (atLeastOne(sizes[i]))
            chosen = i;
    }
    outcome.summary = writeNumber(sizes[chosen], chosen == 0 ? 0 : 2, settings.decimalSeparator, settings.thousandsSeparator)
        + shortNames[chosen];
    return outcome;
}

std::uint64_t bits(const ExactDouble& value)
{
    std::uint64_t pattern = value.negative ? std::uint64_t{1} << 63 : 0;
    if (value.significand == 0)
        return pattern;
    std::uint64_t significand = value.significand;
    int exponent = value.exponent;
    // Moves the leading bit up to bit 52, which the format leaves implicit, or stops at the lowest
    // exponent, where the significand itself is the subnormal pattern.
    while (significand < (std::uint64_t{1} << 52) && exponent > minExponent) {
        significand <<= 1;
        --exponent;
    }
    if (significand < (std::uint64_t{1} << 52))
        return pattern | significand; // subnormal
    // 1075 is the bias 1023 plus the 52 fraction bits: 1.0 is 2^52 x 2^-52 and gets 1023.
    const auto biased = static_cast<std::uint64_t>(exponent + 1075);
    return pattern | (biased << 52) | (significand & ((std::uint64_t{1} << 52) - 1));
}

} // namespace tarvenix::testing::ExactReference
