// The report's bytes: Windows-1252, line breaks as CR LF, and the first character that cannot be
// saved, with where it is.

#include "report/ReportEncoder.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <variant>

using namespace tarvenix;

namespace {

// A text that can be saved and its expected bytes. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct Encoded {
    const char *name;
    QString text;
    std::string bytes;
};

// A text that cannot be saved, with the expected character and its place; line and column both
// count from 1.
struct Unsavable {
    const char *name;
    QString text;
    char32_t codePoint;
    std::size_t line, column;
};

// Each table has a fixture of its own, since a test runs for every row given to its fixture.
class Encodes : public testing::TestWithParam<Encoded>
{
};
class ReportsUnsavable : public testing::TestWithParam<Unsavable>
{
};

} // namespace

TEST_P(Encodes, TheBytesOfTheText)
{
    const ReportEncoder::Outcome outcome = ReportEncoder::encode(GetParam().text);
    // Stops the test here on the wrong alternative; std::get would throw.
    ASSERT_TRUE(std::holds_alternative<std::string>(outcome));
    EXPECT_EQ(std::get<std::string>(outcome), GetParam().bytes);
}

// U+2029, U+2028 and "\n" each become CR LF. The last row's bytes are split in two literals
// because "\xA05" would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Rows, Encodes,
    testing::Values(Encoded{"empty", QString(), ""},
                    Encoded{"paragraphs", QStringLiteral("a\u2029\u2029b\u2029"), "a\r\n\r\nb\r\n"},
                    Encoded{"manual_break", QStringLiteral("a\u2028b"), "a\r\nb"},
                    Encoded{"newline", QStringLiteral("a\nb\n"), "a\r\nb\r\n"},
                    Encoded{"explanation_line", QStringLiteral("1 bit puede tener el valor cero ó uno\u2029"),
                            "1 bit puede tener el valor cero \xF3 uno\r\n"},
                    Encoded{"euro_and_no_break_space", QStringLiteral("€\u00A05"),
                            "\x80\xA0"
                            "5"}),
    [](const testing::TestParamInfo<Encoded> &row) { return row.param.name; });

TEST_P(ReportsUnsavable, TheFirstCharacterAndWhereItIs)
{
    const ReportEncoder::Outcome outcome = ReportEncoder::encode(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<ReportEncoder::UnsavableCharacter>(outcome));
    EXPECT_EQ(std::get<ReportEncoder::UnsavableCharacter>(outcome),
              (ReportEncoder::UnsavableCharacter{GetParam().codePoint, GetParam().line, GetParam().column}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ReportsUnsavable,
    testing::Values(Unsavable{"first_character", QStringLiteral("☃"), 0x2603, 1, 1},
                    Unsavable{"after_paragraphs", QStringLiteral("a\u2029b ☃"), 0x2603, 2, 3},
                    Unsavable{"after_manual_break", QStringLiteral("a\u2028\u2028xy\u0100"), 0x100, 3, 3},
                    Unsavable{"surrogate_pair", QStringLiteral("ok 😀 ☃"), 0x1F600, 1, 4},
                    Unsavable{"lone_surrogate", QStringLiteral("x") + QChar(0xD83D) + QStringLiteral("y"),
                              0xD83D, 1, 2}),
    [](const testing::TestParamInfo<Unsavable> &row) { return row.param.name; });
