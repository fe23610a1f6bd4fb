/*
 * Runs each entry through two implementations of the conversion and demands identical results over
 * 4000 pseudo-random cases. A generator draws the entries from one seeded stream, and the loop
 * index picks the shape of the entry. For each case the reading is compared first, bit for bit
 * across three readers, then the validity, report and summary of the whole conversion. Since the
 * cases share one stream, adding, removing or reordering a draw changes all the cases after it.
 */
#include "conversion/SizeConversion.h"
#include "conversion/StrToFloat.h"

#include "tests/conversion/Reading.h"
#include "tests/reference/ExactReference.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace tarvenix {
namespace {

using testing::bitsOf;
using testing::ExactReference::convertSize;
using testing::ExactReference::readNumber;
using testing::ExactReference::readNumberWithStrtod;

// Generates entries of every shape the rules care about from a fixed seed, so a failure can be
// replayed by its index.
class EntryGenerator
{
public:
    explicit EntryGenerator(std::uint64_t seed)
        : random_(seed)
    {
    }

    std::uint64_t below(std::uint64_t bound) { return random_() % bound; }
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

    std::string digits(std::size_t count)
    {
        std::string text;
        for (std::size_t i = 0; i < count; ++i)
            text.push_back(static_cast<char>('0' + below(10)));
        return text;
    }

    // The plus is drawn only when the minus was not: about 20% are minus, 8% plus and 72% have no
    // sign.
    std::string sign() { return chance(20) ? "-" : chance(10) ? "+" : ""; }

    std::string integer() { return sign() + digits(1 + below(20)); }

    // Either side of the separator may come out empty, so a lone separator occurs as well.
    std::string decimal(char separator) { return sign() + digits(below(13)) + separator + digits(below(16)); }

    // Mantissas scaled to the edges of the double range and of the subnormals.
    std::string nearLimits(char separator)
    {
        // 308 and 309 straddle the largest double, -323 to -325 the smallest subnormal. 296 and
        // 297 matter once Terabytes multiply by 2^40, about 1.1e12: 1e296 still fits, 2e296 does
        // not.
        static const int exponents[] = {308,  309,  307,  296,  297,  305,  -307,
                                        -308, -309, -320, -323, -324, -325, -330};
        std::string mantissa = digits(1) + separator + digits(below(20));
        // A leading zero would move the value away from the limit its exponent aims at. below(9)
        // gives 0 to 8, hence a digit from 1 to 9.
        if (mantissa[0] == '0')
            mantissa[0] = '1' + static_cast<char>(below(9));
        return sign() + mantissa + (chance(50) ? "e" : "E") +
               std::to_string(exponents[below(std::size(exponents))]);
    }

    // Integer plus j / 2^t written out exactly: halfway cases for every number of decimals.
    std::string dyadic(char separator)
    {
        const unsigned t = 1 + static_cast<unsigned>(below(20));
        const std::uint64_t j = below(std::uint64_t{1} << t) | 1;
        std::uint64_t scaled = j;
        for (unsigned i = 0; i < t; ++i)
            scaled *= 5; // j / 2^t = j * 5^t / 10^t
        std::string fraction = std::to_string(scaled);
        // Puts back the leading zeros that to_string leaves out: j = 1 and t = 4 give 625, padded
        // to 0625 for 1/16. The min keeps the unsigned subtraction from wrapping.
        fraction.insert(0, t - std::min<std::size_t>(t, fraction.size()), '0');
        const std::string whole = chance(50) ? "0" : std::to_string(below(2000000));
        return sign() + whole + separator + fraction;
    }

    // Big integers m x 2^k: 19 and more digits, with ties at the eighteenth.
    std::string bigDyadic()
    {
        // m has exactly 53 bits, so m x 2^k is itself a double and reads exactly; what gets tested
        // is the writing of its 16 to 20 digits.
        const std::uint64_t m = (std::uint64_t{1} << 52) + below(std::uint64_t{1} << 52);
        const unsigned k = static_cast<unsigned>(below(12));
        return sign() + mpz_class(mpz_class(m) << k).get_str();
    }

    std::string negativeZero(char separator)
    {
        static const char *const forms[] = {"-0", "-", "-0", "-00", "+0", "-0e12", "-0e-12"};
        std::string text = forms[below(std::size(forms))];
        if (text == "-")
            text += separator;
        // After -0 this gives a longer zero such as -0,00; after an exponent or a separator
        // already present it makes the entry invalid.
        if (chance(50))
            text += separator + std::string(below(5), '0');
        return text;
    }

    // Shortest text of a random finite double, any magnitude.
    std::string anyDouble(char separator)
    {
        double value = 0;
        // NaN is unequal to itself, and infinity minus itself is NaN, hence not 0; both are drawn
        // again.
        do
            value = std::bit_cast<double>(random_());
        while (!(value == value) || value - value != 0);
        char text[64];
        const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
        std::string result(text, r.ptr);
        for (char &c : result) {
            if (c == '.')
                c = separator;
        }
        return result;
    }

    std::string mutated(std::string text, RegionalSettings settings)
    {
        // A NUL separator goes in as a real character, since the string carries its own length.
        // Some results stay valid, such as one with a further 5 or a blank at either end.
        const char inserts[] = {
            settings.thousandsSeparator, settings.decimalSeparator, '\t', ' ', 'e', '-', 'x', '5'};
        const std::size_t at = below(text.size() + 1);
        text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), inserts[below(std::size(inserts))]);
        return text;
    }

    std::string entry(int shape, RegionalSettings settings)
    {
        const char separator = effectiveDecimalSeparator(settings.decimalSeparator);
        std::string text;
        // Consecutive indices take the eight shapes in turn, so 4000 cases give 500 of each.
        switch (shape % 8) {
        case 0:
            text = integer();
            break;
        case 1:
            text = decimal(separator);
            break;
        case 2:
            text = nearLimits(separator);
            break;
        case 3:
            text = dyadic(separator);
            break;
        case 4:
            text = bigDyadic();
            break;
        case 5:
            text = negativeZero(separator);
            break;
        case 6:
            text = anyDouble(separator);
            break;
        default:
            text = mutated(chance(50) ? decimal(separator) : integer(), settings);
            break;
        }
        if (chance(15))
            text = std::string(below(4), ' ') + text + std::string(below(4), ' ');
        return text;
    }

private:
    std::mt19937_64 random_;
};

constexpr RegionalSettings separatorPairs[] = {
    {'.', ','}, {',', '.'}, {',', '\0'}, {'.', '\xA0'}, {',', ' '}, {'.', '\''}, {'\0', ','},
};

TEST(Differential, AgreesWithExactReference)
{
    EntryGenerator generator(20261216);
    constexpr int cases = 4000;
    int valid = 0;
    for (int i = 0; i < cases; ++i) {
        const RegionalSettings settings = separatorPairs[generator.below(std::size(separatorPairs))];
        const std::string entry = generator.entry(i, settings);
        const auto unit = static_cast<Unit>(generator.below(5));
        const bool explanation = generator.chance(20);
        SCOPED_TRACE("case " + std::to_string(i) + " entry \"" + entry + "\" unit " +
                     std::to_string(static_cast<int>(unit)) + " separators " +
                     std::to_string(settings.decimalSeparator) + "/" +
                     std::to_string(settings.thousandsSeparator));

        // Reading is settled before the conversion is compared, so a failure here points to a
        // reader and not to the scaling or the writing. The assertions end the test at the first
        // difference.
        const auto expectedRead = bitsOf(readNumber(entry, settings.decimalSeparator));
        ASSERT_EQ(bitsOf(readNumberWithStrtod(entry, settings.decimalSeparator)), expectedRead);
        ASSERT_EQ(bitsOf(StrToFloat(entry, settings.decimalSeparator)), expectedRead);

        const ConversionOutcome actual = ConvertSize(entry, unit, explanation, settings);
        const ConversionOutcome expected = convertSize(entry, unit, explanation, settings);
        ASSERT_EQ(actual.valid, expected.valid);
        ASSERT_EQ(actual.report, expected.report);
        ASSERT_EQ(actual.summary, expected.summary);
        valid += actual.valid ? 1 : 0;
    }
    // The generator must keep producing mostly valid entries, or the comparison says little.
    EXPECT_GT(valid, cases / 2);
}

} // namespace
} // namespace tarvenix
