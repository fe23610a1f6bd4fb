/*
 * Gives the reading tests a common measure and a common table. Results become bit patterns, with a
 * failed reading kept as nullopt, so one equality check covers the value, the sign of zero and
 * failure. The table is an inline variable, so several test files can include it and share one
 * object.
 */
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

namespace tarvenix::testing {

// Doubles are compared by their bits, so that -0.0 and 0.0 differ.
inline std::uint64_t bitsOf(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// A plain double matches the overload above exactly, while an optional comes here. For the same
// reason the call on the unwrapped value does not recurse.
inline std::optional<std::uint64_t> bitsOf(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return bitsOf(*value);
}

// One row of a reading table.
struct Reading {
    const char *name;
    std::string text;
    char decimalSeparator;
    // Given as a raw pattern where the row pins an edge, such as 1 for the smallest subnormal, so
    // that the expectation does not depend on how the compiler reads a decimal literal.
    std::optional<std::uint64_t> bits; // of the expected double; nullopt: fails
};

// The examples of StrToFloat's header, then the edges of the syntax and of the range.
inline const Reading readingExamples[] = {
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

} // namespace tarvenix::testing
