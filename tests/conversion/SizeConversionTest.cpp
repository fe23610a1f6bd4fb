#include "conversion/SizeConversion.h"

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

TEST(ConvertSize, ExplanationAddsNineFixedLines)
{
    const ConversionOutcome outcome = ConvertSize("1", Unit::Kilobytes, true, spanish);
    const std::vector<std::string> expected = {
        "1.024 Bytes son:",
        "",
        "1,000 Kilobytes (KB)",
        "0,000977 Megabytes (MB)",
        "0,000000954 Gigabytes (GB)",
        "0,000000000931 Terabytes (TB)",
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
    EXPECT_TRUE(outcome.valid);
    EXPECT_EQ(outcome.report, expected);
    EXPECT_EQ(outcome.summary, "1,00 KB");
}

// Other tests take the explanation from explanationLines(): it must be what the report holds.
TEST(ConvertSize, ExplanationLinesAreThoseOfTheReport)
{
    const ConversionOutcome outcome = ConvertSize("1", Unit::Kilobytes, true, spanish);
    ASSERT_EQ(outcome.report.size(), 15u);
    const std::vector<std::string> tail(outcome.report.begin() + 6, outcome.report.end());
    EXPECT_EQ(tail, std::vector<std::string>(explanationLines().begin(), explanationLines().end()));
}

TEST(ConvertSize, ExplanationIsNeverGrouped)
{
    const ConversionOutcome outcome = ConvertSize("1", Unit::Bytes, true, english);
    ASSERT_EQ(outcome.report.size(), 15u);
    EXPECT_EQ(outcome.report[14], "1 Terabyte = 1099511627776 Bytes (2 elevado a 40)");
}

// An overflow must be found by checking, not by a floating-point fault: the shell may run with
// overflow traps enabled, so not even the flag may be raised.
TEST(ConvertSize, RaisesNoOverflowInvalidOrDivisionFlag)
{
    const std::string_view entries[] = {"2e296", "1e309", "1,7976931348623159e308", "1e4999", "1e-400",
                                        "4,9e-324", "1e296", "-1,7976931348623157e308", "abc"};
    for (const std::string_view entry : entries) {
        for (const Unit unit : {Unit::Bytes, Unit::Terabytes}) {
            SCOPED_TRACE(std::string(entry));
            std::feclearexcept(FE_ALL_EXCEPT);
            const ConversionOutcome outcome = ConvertSize(entry, unit, true, spanish);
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
        const char* name;
        std::string entry;
        bool valid;
        std::string_view firstLine;
    };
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
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ConversionOutcome outcome = ConvertSize(row.entry, Unit::Bytes, false, spanish);
        EXPECT_EQ(outcome.valid, row.valid);
        if (row.valid) {
            EXPECT_EQ(outcome.report.at(0), row.firstLine);
        }
    }
}

} // namespace
} // namespace tarvenix
