/*
 * Checks the writing of doubles against one table of values and exact texts. Each row goes through
 * two overloads, one without and one with a buffer supplied by the caller, and both must give the
 * same text. The rows cover rounding, grouping, the change to scientific form at 10^18 and values
 * that are not finite.
 */
#include "conversion/FormatFloat.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string_view>

namespace tarvenix {
namespace {

// Both separators belong to the row because NUL has a meaning of its own in each place: no
// grouping for thousands, a point for decimals.
struct Writing {
    const char *name;
    double value;
    int decimals;
    char decimalSeparator;
    char thousandsSeparator;
    std::string_view text;
};

// The examples of the header, then the edges of the rounding and of the scientific form.
TEST(FormatFloat, Examples)
{
    // 0.0625 and 0.125 are exact in binary, so their halves are true ties and go away from zero.
    // 0.49999999999999994 is the double just below 0.5; adding 0.5 to it in floating point gives
    // 1, so the row catches rounding done that way. 0.1 rounds to the eighteen digits
    // 100000000000000006, and asking for 40 decimals must add nothing to them.
    const Writing rows[] = {
        {"grouped integer", 1048576.0, 0, ',', '.', "1.048.576"},
        {"ungrouped integer", 1234567.0, 0, ',', '\0', "1234567"},
        {"leading zeros of the fraction", 1.0 / 1024, 6, ',', '.', "0,000977"},
        {"half away from zero", 2.5, 0, ',', '.', "3"},
        {"negative half away from zero", -0.5, 0, ',', '.', "-1"},
        {"negative rounding to zero has no sign", -0.0004, 3, ',', '.', "0"},
        {"carry into the integer part", 1023.999, 2, ',', '.', "1.024,00"},
        {"largest fixed form", 999999999999999872.0, 0, ',', '.', "999.999.999.999.999.872"},
        {"scientific", 1099511627776e6, 0, ',', '.', "1,099511627776E18"},
        {"scientific with fifteen digits", 1e300 / 1073741824, 9, ',', '.', "9,31322574615479E290"},
        {"positive zero", 0.0, 12, ',', '.', "0"},
        {"negative zero", -0.0, 3, ',', '.', "0"},
        {"half rounds up to one", 0.5, 0, '.', ',', "1"},
        {"below half rounds to zero", 0.49999999999999994, 0, '.', ',', "0"},
        {"dyadic half at three decimals", 0.0625, 3, '.', ',', "0.063"},
        {"dyadic half at two decimals", 0.125, 2, '.', ',', "0.13"},
        {"negative dyadic half", -1.0625, 3, '.', ',', "-1.063"},
        {"carry through nines", 999.99951171875, 3, '.', ',', "1,000.000"},
        {"exactly 10^18", 1e18, 0, '.', ',', "1E18"},
        {"negative scientific", -1.5e300, 2, '.', ',', "-1.5E300"},
        // 80202415369895450002297...: eighteen digits 802024153698954500, a tie at fifteen.
        {"fifteen digits half up", 0x1.d7632eacb36f2p+135, 0, '.', ',', "8.02024153698955E40"},
        {"subnormal at twelve decimals", 4.9406564584124654e-324, 12, '.', ',', "0"},
        {"eighteen significant digits", 0.1, 18, '.', ',', "0.100000000000000006"},
        {"decimals beyond eighteen are clamped", 0.1, 40, '.', ',', "0.100000000000000006"},
        {"negative decimals are zero decimals", 12.5, -3, '.', ',', "13"},
        {"nul decimal separator is a point", 1.5, 1, '\0', ',', "1.5"},
        {"no-break space groups", 1234567.0, 0, ',', '\xA0',
         "1\xA0"
         "234\xA0"
         "567"},
        {"infinity", std::numeric_limits<double>::infinity(), 2, '.', ',', "INF"},
        {"negative infinity", -std::numeric_limits<double>::infinity(), 2, '.', ',', "-INF"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 2, '.', ',', "NAN"},
        {"largest double", std::numeric_limits<double>::max(), 12, ',', '.', "1,79769313486232E308"},
    };
    for (const Writing &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatFloat(row.value, row.decimals, row.decimalSeparator, row.thousandsSeparator),
                  row.text);
        // A new zero-filled buffer for each row keeps text left by an earlier row from passing as
        // the current result.
        std::array<char, kFormatFloatCapacity> buffer{};
        EXPECT_EQ(FormatFloat(row.value, row.decimals, row.decimalSeparator, row.thousandsSeparator, buffer),
                  row.text);
    }
}

} // namespace
} // namespace tarvenix
