// The exact reference on its own: the worked examples, readings checked against known bits and
// against strtod, separators that are also other characters, and writing.

#include "tests/conversion/Reading.h"
#include "tests/conversion/WorkedExamples.h"
#include "tests/reference/ExactReference.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace tarvenix {
namespace {

using namespace testing;
namespace reference = testing::ExactReference;

TEST(ExactReference, WorkedExamples)
{
    for (const Example& row : examples) {
        SCOPED_TRACE(row.name);
        const ConversionOutcome outcome = reference::convertSize(row.entry, row.unit, false, row.settings);
        EXPECT_TRUE(outcome.valid);
        EXPECT_EQ(outcome.report, row.report());
        EXPECT_EQ(outcome.summary, row.summary);
    }
}

TEST(ExactReference, InvalidEntries)
{
    for (const Failure& row : failures) {
        SCOPED_TRACE(row.name);
        const ConversionOutcome outcome = reference::convertSize(row.entry, row.unit, true, row.settings);
        EXPECT_FALSE(outcome.valid);
        EXPECT_TRUE(outcome.report.empty());
        EXPECT_EQ(outcome.summary, invalidSummary);
    }
}

// Each row is read twice: with exact rationals and with strtod. Both must give the bits.
TEST(ExactReference, ReadingGivesTheNearestDouble)
{
    const Reading rows[] = {
        {"one tenth",                        "0,1",                      ',', 0x3FB999999999999Au},
        {"negative zero",                    "-0",                       ',', bitsOf(-0.0)},
        {"lone separator",                   ",",                        ',', bitsOf(0.0)},
        {"tie to even downwards",            "9007199254740993",         ',', bitsOf(9007199254740992.0)},
        {"tie to even upwards",              "9007199254740995",         ',', bitsOf(9007199254740996.0)},
        {"smallest subnormal",               "4,9406564584124654e-324",  ',', 0x0000000000000001u},
        {"half the smallest subnormal",      "2,4703282292062327e-324",  ',', bitsOf(0.0)},
        {"above half the smallest",          "2,4703282292062328e-324",  ',', 0x0000000000000001u},
        {"largest subnormal",                "2,2250738585072011e-308",  ',', 0x000FFFFFFFFFFFFFu},
        {"smallest normal",                  "2,2250738585072014e-308",  ',', 0x0010000000000000u},
        {"largest double",                   "1,7976931348623157e308",   ',', 0x7FEFFFFFFFFFFFFFu},
        {"below the overflow midpoint",      "1,797693134862315807e308", ',', 0x7FEFFFFFFFFFFFFFu},
        {"overflow midpoint",                "1,797693134862315808e308", ',', std::nullopt},
        {"underflow",                        "-1e-400",                  ',', bitsOf(-0.0)},
        {"exponent stops at 500",            "0e4999",                   ',', bitsOf(0.0)},
        {"beyond every range",               "1e4999",                   ',', std::nullopt},
        {"exponent digit left over",         "1e5000",                   ',', std::nullopt},
        {"exponent leading zeros",           "1e0000000000000000000003", ',', bitsOf(1000.0)},
        {"exponent without digits",          "1e+",                      ',', bitsOf(1.0)},
        {"blank separator",                  " 2 5 ",                    ' ', bitsOf(2.5)},
        {"blank separator after a sign",     "- 5",                      ' ', bitsOf(-0.5)},
        {"blanks only with blank separator", "   ",                      ' ', std::nullopt},
        {"exponent letter as separator",     "1e5E2",                    'e', bitsOf(150.0)},
        {"sign as separator after a sign",   "++3",                      '+', bitsOf(0.3)},
        {"digit separator reads a digit",    "152",                      '5', bitsOf(152.0)},
        {"nul separator reads a point",      "2.5",                      '\0', bitsOf(2.5)},
        {"grouping is never read",           "1.000",                    ',', std::nullopt},
    };
    for (const Reading& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bitsOf(reference::readNumber(row.text, row.decimalSeparator)), row.bits);
        EXPECT_EQ(bitsOf(reference::readNumberWithStrtod(row.text, row.decimalSeparator)), row.bits);
    }
}

TEST(ExactReference, Writing)
{
    struct Row {
        const char* name;
        double value;
        int decimals;
        char thousandsSeparator;
        std::string_view text;
    };
    const Row rows[] = {
        {"grouped integer",                 1048576.0,             0, '.',  "1.048.576"},
        {"ungrouped integer",               1234567.0,             0, '\0', "1234567"},
        {"leading zeros of the fraction",   1.0 / 1024,            6, '.',  "0,000977"},
        {"half away from zero",             2.5,                   0, '.',  "3"},
        {"negative half away from zero",    -0.5,                  0, '.',  "-1"},
        {"negative rounding to zero",       -0.0004,               3, '.',  "0"},
        {"carry into the integer part",     1023.999,              2, '.',  "1.024,00"},
        {"carry through nines",             999.99951171875,       3, '.',  "1.000,000"},
        {"largest fixed form",              999999999999999872.0,  0, '.',  "999.999.999.999.999.872"},
        {"exactly 10^18",                   1e18,                  0, '.',  "1E18"},
        {"scientific",                      1099511627776e6,       0, '.',  "1,099511627776E18"},
        {"scientific with fifteen digits",  1e300 / 1073741824,    9, '.',  "9,31322574615479E290"},
        {"fifteen digits half up",          0x1.d7632eacb36f2p+135, 0, '.', "8,02024153698955E40"},
        {"eighteen digits, ties to even",   1152921504606846592.0, 0, '.',  "1,15292150460685E18"},
        {"eighteen significant digits",     0.1,                   12, '.', "0,100000000000"},
        {"subnormal",                       4.9406564584124654e-324, 12, '.', "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(reference::writeNumber(row.value, row.decimals, ',', row.thousandsSeparator), row.text);
    }
}

} // namespace
} // namespace tarvenix
