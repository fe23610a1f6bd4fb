#include "conversion/StrToFloat.h"

#include "tests/conversion/Reading.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarvenix {
namespace {

using testing::bitsOf;
using testing::Reading;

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

} // namespace
} // namespace tarvenix
