/*
 * Tests the conversion from entry text to report and summary, against fixed texts and against
 * relations that must hold between calls. Shared example sets come first, then units out of range,
 * the explanation lines, the summary of a plain byte count, the floating-point flags and very long
 * entries. Texts are compared byte for byte, with accented letters in their one-byte form.
 */
#include "conversion/SizeConversion.h"

#include "conversion/StrToFloat.h"
#include "tests/conversion/WorkedExamples.h"

#include <gtest/gtest.h>

#include <array>
#include <cfenv>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenix {
namespace {

using namespace testing;

TEST(ConvertSize, WorkedExamples)
{
    expectWorkedExamples(ConvertSize);
}

TEST(ConvertSize, InvalidEntries)
{
    expectInvalidEntries(ConvertSize);
}

TEST(ConvertSize, UnitOutsideTheFiveIsInvalid)
{
    // The cast lets through values that name no unit. Entry and explanation flag are good, so the
    // unit alone must cause the empty report and the message.
    for (const int index : {-1, 5, 1000}) {
        const ConversionOutcome outcome = ConvertSize("1", static_cast<Unit>(index), true, spanish);
        EXPECT_FALSE(outcome.valid) << index;
        EXPECT_TRUE(outcome.report.empty()) << index;
        EXPECT_EQ(outcome.summary, "Introduzca un n\xFAmero v\xE1lido") << index;
    }
}

// The explanation adds the same nine lines after the report whatever the unit and the
// separators, never grouped; explanationLines() gives those lines (other tests take them there).
TEST(ConvertSize, ExplanationAddsNineFixedLines)
{
    const std::vector<std::string> explanation = {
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
    EXPECT_EQ(std::vector<std::string>(explanationLines().begin(), explanationLines().end()), explanation);

    struct Row {
        Unit unit;
        RegionalSettings settings;
    };
    const Row rows[] = {{Unit::Kilobytes, spanish}, {Unit::Bytes, english}, {Unit::Terabytes, spanish}};
    for (const Row &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.unit));
        const ConversionOutcome plain = ConvertSize("1", row.unit, false, row.settings);
        const ConversionOutcome explained = ConvertSize("1", row.unit, true, row.settings);
        // Built from the plain report, so the check holds whatever the number lines say: the nine
        // lines must follow them and leave the summary unchanged.
        std::vector<std::string> expected = plain.report;
        expected.insert(expected.end(), explanation.begin(), explanation.end());
        EXPECT_TRUE(explained.valid);
        EXPECT_EQ(explained.report, expected);
        EXPECT_EQ(explained.summary, plain.summary);
    }
}

// A scanned byte count, beyond 2^53 and 2^64 too, is summarised as the same digits typed in Bytes.
TEST(SizeSummary, IsTheSummaryOfTheCountTypedInBytes)
{
    struct Row {
        std::string_view bytes;
        std::string_view summary;
    };
    // 1152 / 1024 is 1.125, a tie that goes up to 1,13. 1048575 stays in KB because the unit is
    // chosen before rounding. 2^64 + 1 reads as 2^64, which divided by 2^40 gives 2^24 = 16777216,
    // the same as the row before.
    constexpr Row rows[] = {
        //  bytes                                       summary
        {"0", "0 Bytes"},
        {"1023", "1.023 Bytes"},
        {"1152", "1,13 KB"},
        {"1048575", "1.024,00 KB"},
        {"1099511627775", "1.024,00 GB"},
        {"9007199254740993", "8.192,00 TB"},
        {"18446744073709551616", "16.777.216,00 TB"},
        {"18446744073709551617", "16.777.216,00 TB"},
        {"340282366920938463463374607431768211455", "3,09485009821345E26 TB"},
    };
    for (const Row &row : rows) {
        // The rows are bare digits, so the decimal separator used for reading makes no difference.
        // Each must be a readable number, since the result is dereferenced at once.
        EXPECT_EQ(sizeSummary(*StrToFloat(row.bytes, '.'), spanish), row.summary) << row.bytes;
        EXPECT_EQ(ConvertSize(row.bytes, Unit::Bytes, false, spanish).summary, row.summary) << row.bytes;
    }
}

// An overflow must be found by checking, not by a floating-point fault: the shell may run with
// overflow traps enabled, so not even the flag may be raised.
TEST(ConvertSize, RaisesNoOverflowInvalidOrDivisionFlag)
{
    // Terabytes multiply by 2^40, about 1.1e12, so 2e296 overflows in that unit only, while 1e296
    // fits in both.
    const std::string_view entries[] = {"2e296",    "1e309", "1,7976931348623159e308",  "1e4999", "1e-400",
                                        "4,9e-324", "1e296", "-1,7976931348623157e308", "abc"};
    for (const std::string_view entry : entries) {
        for (const Unit unit : {Unit::Bytes, Unit::Terabytes}) {
            SCOPED_TRACE(std::string(entry));
            // The flags are sticky: without this, one raised earlier would be blamed on this call.
            std::feclearexcept(FE_ALL_EXCEPT);
            const ConversionOutcome outcome = ConvertSize(entry, unit, true, spanish);
            // Underflow and inexact are left out of the mask, as ordinary rounding and tiny
            // entries may raise them.
            EXPECT_EQ(std::fetestexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO), 0);
            EXPECT_FALSE(outcome.summary.empty());
        }
    }
}

// A huge paste is read in one pass; these only check the outcomes, the speed is a benchmark.
TEST(ConvertSize, MillionCharacterEntries)
{
    constexpr std::size_t million = 1000000;
    struct Row {
        const char *name;
        std::string entry;
        bool valid;
        std::string_view firstLine;
    };
    // The tiny fraction is about 10^-995002, as an exponent of 4999 cannot make up for a million
    // zeros, and reads as zero; the nines are near 10^1000000 and overflow. Among the separators
    // the first is accepted and the second is left over.
    const Row rows[] = {
        {"leading zeros", std::string(million, '0') + "1", true, "1 Bytes son:"},
        {"trailing fraction zeros", "1," + std::string(million, '0'), true, "1 Bytes son:"},
        {"blanks around", std::string(million, ' ') + "5" + std::string(million, ' '), true, "5 Bytes son:"},
        {"tiny fraction", "0," + std::string(million, '0') + "1e4999", true, "0 Bytes son:"},
        {"nines", std::string(million, '9'), false, ""},
        {"digits then junk", std::string(million, '7') + "x", false, ""},
        {"junk", std::string(million, 'x'), false, ""},
        {"blanks", std::string(million, ' '), false, ""},
        {"separators", std::string(million, ','), false, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ConversionOutcome outcome = ConvertSize(row.entry, Unit::Bytes, false, spanish);
        EXPECT_EQ(outcome.valid, row.valid);
        // An invalid outcome has no report lines, so at(0) would throw.
        if (row.valid) {
            EXPECT_EQ(outcome.report.at(0), row.firstLine);
        }
    }
}

} // namespace
} // namespace tarvenix
