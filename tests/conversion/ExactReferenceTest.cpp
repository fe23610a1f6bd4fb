// The exact reference on its own: the worked examples, readings checked against known bits and
// against strtod, separators that are also other characters, and writing.

#include "tests/conversion/Reading.h"
#include "tests/conversion/WorkedExamples.h"
#include "tests/reference/ExactReference.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string_view>

namespace tarvenix {
namespace {

using namespace testing;
namespace reference = testing::ExactReference;

// ConvertSize is held to the same expectations in its own test, so the reference and the tested
// code answer to one set of known results.
TEST(ExactReference, WorkedExamples)
{
    expectWorkedExamples(reference::convertSize);
}

TEST(ExactReference, InvalidEntries)
{
    expectInvalidEntries(reference::convertSize);
}

// Each row is read twice: with exact rationals and with strtod. Both must give the bits.
TEST(ExactReference, ReadingGivesTheNearestDouble)
{
    // The odd separators pin the order of reading: blanks, one sign, digits, then the separator.
    // In ++3 the first plus is the sign and the second the separator, giving 0.3; in 152 the 5 is
    // taken as a digit before it can separate; three blanks are skipped as leading blanks and
    // leave nothing to read.
    const Reading moreRows[] = {
        {"lone separator", ",", ',', bitsOf(0.0)},
        {"largest subnormal", "2,2250738585072011e-308", ',', 0x000FFFFFFFFFFFFFu},
        {"smallest normal", "2,2250738585072014e-308", ',', 0x0010000000000000u},
        {"beyond every range", "1e4999", ',', std::nullopt},
        {"exponent plus without digits", "1e+", ',', bitsOf(1.0)},
        {"blank separator after a sign", "- 5", ' ', bitsOf(-0.5)},
        {"blanks only with blank separator", "   ", ' ', std::nullopt},
        {"exponent letter as separator", "1e5E2", 'e', bitsOf(150.0)},
        {"sign as separator after a sign", "++3", '+', bitsOf(0.3)},
        {"digit separator reads a digit", "152", '5', bitsOf(152.0)},
    };
    // Spans let two tables of different lengths share one loop. A reading that must fail is a row
    // whose bits are nullopt.
    for (const auto &rows : {std::span<const Reading>(readingExamples), std::span<const Reading>(moreRows)}) {
        for (const Reading &row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(bitsOf(reference::readNumber(row.text, row.decimalSeparator)), row.bits);
            EXPECT_EQ(bitsOf(reference::readNumberWithStrtod(row.text, row.decimalSeparator)), row.bits);
        }
    }
}

TEST(ExactReference, Writing)
{
    struct Row {
        const char *name;
        double value;
        int decimals;
        char thousandsSeparator;
        std::string_view text;
    };
    // 999.99951171875 with 3 decimals keeps 999999, followed by a 5, so it carries to 1.000,000.
    // 2^60 has 19 digits: it is cut to 115292150460684659, which the scientific form then rounds
    // to fifteen digits ending in 685. Eighteen integer digits are still written out in full;
    // 10^18, with nineteen, is not.
    const Row rows[] = {
        {"grouped integer", 1048576.0, 0, '.', "1.048.576"},
        {"ungrouped integer", 1234567.0, 0, '\0', "1234567"},
        {"leading zeros of the fraction", 1.0 / 1024, 6, '.', "0,000977"},
        {"half away from zero", 2.5, 0, '.', "3"},
        {"negative half away from zero", -0.5, 0, '.', "-1"},
        {"negative rounding to zero", -0.0004, 3, '.', "0"},
        {"carry into the integer part", 1023.999, 2, '.', "1.024,00"},
        {"carry through nines", 999.99951171875, 3, '.', "1.000,000"},
        {"largest fixed form", 999999999999999872.0, 0, '.', "999.999.999.999.999.872"},
        {"exactly 10^18", 1e18, 0, '.', "1E18"},
        {"scientific", 1099511627776e6, 0, '.', "1,099511627776E18"},
        {"scientific with fifteen digits", 1e300 / 1073741824, 9, '.', "9,31322574615479E290"},
        {"fifteen digits half up", 0x1.d7632eacb36f2p+135, 0, '.', "8,02024153698955E40"},
        {"eighteen digits, ties to even", 1152921504606846592.0, 0, '.', "1,15292150460685E18"},
        {"eighteen significant digits", 0.1, 12, '.', "0,100000000000"},
        {"subnormal", 4.9406564584124654e-324, 12, '.', "0"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The decimal separator is a comma throughout. A failed expectation does not end the test,
        // so one run reports each failing row.
        EXPECT_EQ(reference::writeNumber(row.value, row.decimals, ',', row.thousandsSeparator), row.text);
    }
}

} // namespace
} // namespace tarvenix
