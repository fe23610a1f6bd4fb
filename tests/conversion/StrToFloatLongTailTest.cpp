// Exact readings of texts far longer than any double needs, checked against exact digits.

#include "conversion/StrToFloat.h"

#include "tests/conversion/Reading.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tarvenix {
namespace {

using testing::bitsOf;
using testing::Reading;

// The exact decimal digits of significand x 2^-exponent, with the decimal point before them
// moved `exponent` places left: returns the digits and the count of zeros after the point.
std::string exactFraction(std::uint64_t significand, unsigned exponent)
{
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 5, exponent);
    const std::string digits = mpz_class(mpz_class(significand) * power).get_str();
    return "0," + std::string(exponent - digits.size(), '0') + digits;
}

// Midpoints between neighbouring doubles with very long tails: the reading keeps only a prefix of
// the digits, and these show whether what it drops still decides the rounding.
TEST(StrToFloat, LongTailsKeepCorrectRounding)
{
    const std::string tail(100000, '0');
    // 1 + 2^-53, halfway between 1 and the next double.
    const std::string oneMidpoint = "1,00000000000000011102230246251565404236316680908203125";
    // (2^53 - 1) x 2^-1075, halfway between the largest subnormal and the smallest normal:
    // 767 significant digits, the most any midpoint has.
    const std::string subnormalMidpoint = exactFraction((std::uint64_t{1} << 53) - 1, 1075);
    // 2^-1075, half the smallest subnormal.
    const std::string smallestMidpoint = exactFraction(1, 1075);
    const auto below = [](std::string midpoint) {
        midpoint.back() = static_cast<char>(midpoint.back() - 1);
        return midpoint + std::string(100000, '9');
    };

    const Reading rows[] = {
        {"one, tie to even", oneMidpoint, ',', 0x3FF0000000000000u},
        {"one, tie with zeros", oneMidpoint + tail, ',', 0x3FF0000000000000u},
        {"one, just above the tie", oneMidpoint + tail + "1", ',', 0x3FF0000000000001u},
        {"one, just below the tie", below(oneMidpoint), ',', 0x3FF0000000000000u},
        {"subnormal, tie to even", subnormalMidpoint, ',', 0x0010000000000000u},
        {"subnormal, just above the tie", subnormalMidpoint + tail + "1", ',', 0x0010000000000000u},
        {"subnormal, just below the tie", below(subnormalMidpoint), ',', 0x000FFFFFFFFFFFFFu},
        {"smallest, tie to even", smallestMidpoint, ',', 0x0000000000000000u},
        {"smallest, just above the tie", smallestMidpoint + tail + "1", ',', 0x0000000000000001u},
        {"smallest, just below the tie", below(smallestMidpoint), ',', 0x0000000000000000u},
        {"integer beyond any range, scaled back", "1" + std::string(4990, '0') + "e-4990", ',', bitsOf(1.0)},
        {"more than 5119 fraction digits", "0," + std::string(5199, '0') + "1e4999", ',', bitsOf(1e-201)},
        {"long fraction scaled up", "0," + std::string(4000, '0') + "15e4001", ',', bitsOf(1.5)},
    };
    for (const Reading &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bitsOf(StrToFloat(row.text, row.decimalSeparator)), row.bits);
    }
}

} // namespace
} // namespace tarvenix
