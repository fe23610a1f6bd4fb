#include "conversion/StrToFloat.h"

#include "tests/conversion/BigUnsigned.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvenix {
namespace {

using testing::BigUnsigned;

std::optional<std::uint64_t> bitsOf(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return std::bit_cast<std::uint64_t>(*value);
}

struct Reading {
    const char* name;
    std::string text;
    char decimalSeparator;
    std::optional<std::uint64_t> bits; // of the expected double; nullopt: fails
};

std::uint64_t bitsOf(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// The examples of the header, then the edges of the syntax.
TEST(StrToFloat, Examples)
{
    const Reading rows[] = {
        {"blanks around", "  12,5  ", ',', bitsOf(12.5)},
        {"negative zero", "-,", ',', bitsOf(-0.0)},
        {"exponent without digits", "1e", ',', bitsOf(1.0)},
        {"signed capital exponent", "1E+3", ',', bitsOf(1000.0)},
        {"underflow", "1e-400", ',', bitsOf(0.0)},
        {"negative underflow", "-1e-400", ',', bitsOf(-0.0)},
        {"one tenth", "0,1", ',', 0x3FB999999999999Au},
        {"thousands separator", "1.000", ',', std::nullopt},
        {"overflow", "1e309", ',', std::nullopt},
        {"exponent digit left over", "1e5000", ',', std::nullopt},
        {"exponent stops at 500", "0e4999", ',', bitsOf(0.0)},
        {"exponent leading zeros", "1e0000000000000000000000003", ',', bitsOf(1000.0)},
        {"separator then exponent", ",e5", ',', bitsOf(0.0)},
        {"sign then exponent", "-e5", ',', std::nullopt},
        {"exponent minus without digits", "1e-", ',', bitsOf(1.0)},
        {"nul separator reads a point", "2.5", '\0', bitsOf(2.5)},
        {"blank separator", " 2 5 ", ' ', bitsOf(2.5)},
        {"smallest subnormal", "4,9406564584124654e-324", ',', 0x0000000000000001u},
        {"half the smallest subnormal is zero", "2,4703282292062327e-324", ',', bitsOf(0.0)},
        {"above half the smallest subnormal", "2,4703282292062328e-324", ',', 0x0000000000000001u},
        {"largest double", "1,7976931348623157e308", ',', 0x7FEFFFFFFFFFFFFFu},
        {"below the overflow midpoint", "1,797693134862315807e308", ',', 0x7FEFFFFFFFFFFFFFu},
        {"overflow midpoint", "1,797693134862315808e308", ',', std::nullopt},
        {"ties to even", "9007199254740993", ',', bitsOf(9007199254740992.0)},
        {"ties to even upwards", "9007199254740995", ',', bitsOf(9007199254740996.0)},
    };
    for (const Reading& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bitsOf(StrToFloat(row.text, row.decimalSeparator)), row.bits);
    }
}

// The exact decimal digits of significand x 2^-exponent, with the decimal point before them
// moved `exponent` places left: returns the digits and the count of zeros after the point.
std::string exactFraction(std::uint64_t significand, unsigned exponent)
{
    const std::string digits = BigUnsigned(significand).multiply(BigUnsigned::power(5, exponent)).toDecimal();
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
    for (const Reading& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bitsOf(StrToFloat(row.text, row.decimalSeparator)), row.bits);
    }
}

} // namespace
} // namespace tarvenix
