// What the window and tarvenix-dialog say to each other: the request as arguments, the answers
// as lines, any name the system accepts coming back unit for unit.

#include "dialog/SaveDialogExchange.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace tarvenix;

namespace {

// One line as read and the answer it must give; std::nullopt stands for a line that must be
// refused.
struct AnswerRow {
    const char *name;
    QByteArray line;
    std::optional<SaveDialogAnswer> answer;
};

// A value-initialised answer has to equal what the word "cancelled" is read as.
const SaveDialogAnswer cancelled{};
const SaveDialogAnswer shown{SaveDialogAnswer::Kind::Shown, 62914566, {}};
// A name that is no UTF-8 (0xFF) with a blank and a newline in it.
const SaveDialogAnswer chosen{SaveDialogAnswer::Kind::Chosen, 0, {NativePath("/tmp/a \xff\n.txt"), 1}};

class AnswerLines : public testing::TestWithParam<AnswerRow>
{
};

TEST_P(AnswerLines, ReadAsWritten)
{
    const AnswerRow &row = GetParam();
    EXPECT_EQ(SaveDialogExchange::answer(row.line), row.answer);
}

// A path travels as two lowercase hex digits for each byte, so its blank (20), its newline (0a)
// and the byte ff cannot break the line: 2f746d702f is "/tmp/". The number before it is the chosen
// type.
INSTANTIATE_TEST_SUITE_P(Lines, AnswerLines,
                         testing::Values(AnswerRow{"cancelled", "cancelled", cancelled},
                                         AnswerRow{"shown", "shown 62914566", shown},
                                         AnswerRow{"chosen", "chosen 1 2f746d702f6120ff0a2e747874", chosen},
                                         AnswerRow{"odd digits", "chosen 1 2f7", std::nullopt},
                                         AnswerRow{"capital digits", "chosen 1 2F", std::nullopt},
                                         AnswerRow{"a zero byte", "chosen 1 2f00", std::nullopt},
                                         AnswerRow{"empty name", "chosen 0 ", std::nullopt},
                                         AnswerRow{"unknown type", "chosen 2 2f", std::nullopt},
                                         AnswerRow{"unknown word", "saved", std::nullopt},
                                         AnswerRow{"empty line", "", std::nullopt}),
                         [](const testing::TestParamInfo<AnswerRow> &row) {
                             // GoogleTest allows just letters, digits and underscores in these
                             // names, so "odd digits" becomes "odd_digits". The names must stay
                             // different after that.
                             std::string name = row.param.name;
                             for (char &c : name)
                                 c = c == ' ' ? '_' : c;
                             return name;
                         });

TEST(SaveDialogExchange, LinesAreReadBack)
{
    EXPECT_EQ(SaveDialogExchange::chosenLine(chosen.choice), "chosen 1 2f746d702f6120ff0a2e747874\n");
    // The written lines end in a newline, while answer() and isCancelRequest() take the line
    // without it, hence chopped(1).
    EXPECT_EQ(SaveDialogExchange::answer(SaveDialogExchange::shownLine(62914566).chopped(1)), shown);
    EXPECT_EQ(SaveDialogExchange::answer(SaveDialogExchange::cancelledLine().chopped(1)), cancelled);
    EXPECT_TRUE(SaveDialogExchange::isCancelRequest(SaveDialogExchange::cancelRequest().chopped(1)));
    // The answer "cancelled" must not pass for the request to cancel.
    EXPECT_FALSE(SaveDialogExchange::isCancelRequest("cancelled"));
}

TEST(SaveDialogExchange, RequestIsReadBackAndNothingElse)
{
    const SaveDialogRequest request{0x1a00007, QRect(10, 20, 475, 380), QRect(9, 0, 477, 402), 1};
    const QStringList arguments = SaveDialogExchange::arguments(request);
    // The window number is written in decimal: 0x1a00007 is 27262983. Rectangles are x, y, width,
    // height.
    EXPECT_EQ(arguments.join(u' ').toStdString(),
              "--window 27262983 --geometry 10,20,475,380 --frame 9,0,477,402 --type 1");
    const std::optional<SaveDialogRequest> read = SaveDialogExchange::request(arguments);
    // An assertion that ends the test here, since read is dereferenced below.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->window, request.window);
    EXPECT_EQ(read->geometry, request.geometry);
    EXPECT_EQ(read->frameGeometry, request.frameGeometry);
    EXPECT_EQ(read->type, request.type);
    // Spoils in turn the word "--window", the value of the geometry and the value of the type,
    // each in a fresh copy.
    for (const int changed : {0, 3, 7}) {
        QStringList wrong = arguments;
        wrong[changed] = QStringLiteral("x");
        EXPECT_FALSE(SaveDialogExchange::request(wrong)) << changed;
    }
    // The first six words lack "--type" and its value.
    EXPECT_FALSE(SaveDialogExchange::request(arguments.mid(0, 6)));
}

} // namespace
