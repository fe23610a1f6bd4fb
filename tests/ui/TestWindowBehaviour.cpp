// What the main window does with the user's keys and clicks: recomputing the report, picking a
// unit, closing, saving, the web link and the keyboard.

#include "tests/support/UrlCatcher.h"
#include "tests/ui/WindowUnderTest.h"
#include "tarvenix/Config.h"

#include "codepage/Windows1252.h"
#include "conversion/SizeConversion.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// The summary shown when the entry cannot be read as a number, an emptied entry included. The
// accented letters are escaped so that the comparison does not depend on the encoding assumed for
// the source.
const QString invalidNumber = QStringLiteral(u"Introduzca un n\u00FAmero v\u00E1lido");

// The explanation as the window shows it: the core's lines, decoded from Windows-1252.
const QStringList explanation = [] {
    // This runs once during static initialisation, before main() has made the application object,
    // so what it calls must need neither a QApplication nor another source file's globals that are
    // initialised at run time.
    QStringList lines;
    for (const std::string_view line : tarvenix::explanationLines())
        lines << tarvenix::Windows1252::toUnicode(line);
    return lines;
}();

// 1024 bytes, that is 1 kilobyte, with Spanish and with English separators.
const QStringList oneKilobyteSpanish = {
    "1.024 Bytes son:",           "",
    "1,000 Kilobytes (KB)",       "0,000977 Megabytes (MB)",
    "0,000000954 Gigabytes (GB)", "0,000000000931 Terabytes (TB)",
};
// Only the two separators change places against the Spanish list: "1.024" becomes "1,024" and
// "1,000" becomes "1.000". The words stay Spanish. The values are 1024 divided by 1024 one to four
// times: 1/1024 is 0.0009765625, shown with six decimals as 0.000977.
const QStringList oneKilobyteEnglish = {
    "1,024 Bytes son:",           "",
    "1.000 Kilobytes (KB)",       "0.000977 Megabytes (MB)",
    "0.000000954 Gigabytes (GB)", "0.000000000931 Terabytes (TB)",
};
// A single byte shows the rounding. KB has three decimals, so 1/1024 = 0,000977 is shown as 0,001;
// MB has six, so 0,00000095 becomes 0,000001; GB has nine and TB twelve, and there too the last
// place rounds up to 1. The word stays "Bytes" for one.
const QStringList oneByteSpanish = {
    "1 Bytes son:",
    "",
    "0,001 Kilobytes (KB)",
    "0,000001 Megabytes (MB)",
    "0,000000001 Gigabytes (GB)",
    "0,000000000001 Terabytes (TB)",
};

// The report area's text for these lines: each followed by a line break, the last one too.
QString reportOf(const QStringList &lines)
{
    // An empty list gives an empty string, and an empty element gives a bare line break: "1 Bytes
    // son:" followed by "" becomes "1 Bytes son:\n\n". Lists are joined before the call, as in
    // oneByteSpanish + explanation.
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

} // namespace

// Drives a real window with simulated keys and clicks and compares what it shows, and how often it
// recomputed, with expected values. Qt Test calls init() and cleanup() around each test function
// and each data row, so the recomputations counter starts fresh and expected counts are absolute
// unless a test takes its own starting value. A slot ending in _data fills the table whose rows
// the slot of the same name fetches.
class TestWindowBehaviour : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typingRecomputesOnEveryChange();
    void deletingTheLastCharacterShowsTheInvalidMessage();
    void pickingKilobytesBeforeTyping();
    void edits_data();
    void edits();
    void entryOutsideTheCodePageIsInvalid();
    void hugePasteIsKeptWholeAndRecomputedOnce();
    void pasteKeepsTheFirstLine_data();
    void pasteKeepsTheFirstLine();
    void upAndDownMoveTheEntrysCaret_data();
    void upAndDownMoveTheEntrysCaret();

    void arrowKeys_data();
    void arrowKeys();
    void checkedOptionClickedOrSpacedRecomputesNothing();
    void optionReleasedElsewhereChecksNothing();
    void clickAnywhereInTheRectangle_data();
    void clickAnywhereInTheRectangle();

    void keyboard_data();
    void keyboard();
    void closingHidesTheWindowAskingNothing();

    void typedReportTextStaysUntilTheNextRecomputation();
    void recomputationToTheSameReportStillUndoesEdits();
    void uncheckingTheExplanationKeepsTheShownReport();
    void separatorsChangedWhileRunning();

    void linkClick_data();
    void linkClick();

private:
    // Null from cleanup() until the next init(). Pointers to its controls die with it, so they
    // must stay local to a test.
    std::unique_ptr<WindowUnderTest> w;
    tarvenix::testing::UrlCatcher catcher;
};

void TestWindowBehaviour::initTestCase()
{
    // Several tests close the one window there is. With Qt's default the last window closing asks
    // the application to quit, in the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestWindowBehaviour::init()
{
    w = std::make_unique<WindowUnderTest>();
    // A failed check in init() makes Qt Test skip the test function, which is why the tests use w
    // without asking whether the window came up.
    QVERIFY(w->ready());
    // linkClick() compares the whole list with an absolute count, and the catcher outlives the
    // window, so an address left from an earlier row would be counted again.
    catcher.opened.clear();
}

void TestWindowBehaviour::cleanup()
{
    // The old window must go before init() builds the next: the assignment there constructs the
    // new object first and deletes the old one afterwards, so without this reset two windows would
    // exist together for a moment and compete for the focus.
    w.reset();
}

void TestWindowBehaviour::typingRecomputesOnEveryChange()
{
    QTest::keyClicks(w->txtCatalogarTamano, QStringLiteral("1024"));
    // The entry passes through "1", "10", "102" and "1024", and the report is rebuilt for each of
    // them, not once at the end.
    QCOMPARE(w->recomputations, 4);
    QCOMPARE(w->txtInfo->toPlainText(), reportOf(oneKilobyteSpanish + explanation));
    QCOMPARE(w->lInfoTamano->text(), QStringLiteral("1,00 KB"));
}

void TestWindowBehaviour::deletingTheLastCharacterShowsTheInvalidMessage()
{
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_1);
    QCOMPARE(w->txtInfo->toPlainText(), reportOf(oneByteSpanish + explanation));
    QCOMPARE(w->lInfoTamano->text(), QStringLiteral("1 Bytes"));

    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_Backspace);
    QCOMPARE(w->recomputations, 2);
    QCOMPARE(w->txtCatalogarTamano->text(), QString());
    // An emptied entry is invalid, not zero, and the report is cleared. In a window that was never
    // touched the summary is blank instead, since no recomputation has run.
    QCOMPARE(w->lInfoTamano->text(), invalidNumber);
    QCOMPARE(w->txtInfo->toPlainText(), QString());
}

void TestWindowBehaviour::pickingKilobytesBeforeTyping()
{
    QTest::mouseClick(w->opKB, Qt::LeftButton);
    QVERIFY(w->opKB->isChecked());
    // Picking a unit recomputes even though the entry is still empty, so the prompt names the new
    // unit and the summary already complains before anything is typed.
    QCOMPARE(w->recomputations, 1);
    QCOMPARE(w->lInfoTipoExt->text(), QStringLiteral("Introduzca los Kilobytes para calcular"));
    QCOMPARE(w->lInfoTamano->text(), invalidNumber);
    QCOMPARE(w->txtInfo->toPlainText(), QString());
    QCOMPARE(w->txtCatalogarTamano->text(), QString());
}

// Each row types a text, optionally selects its tail, sends one key and states the text that
// results and whether it recomputes. The rule behind the last column is that a changed text
// recomputes exactly once, while moving the caret, selecting and copying do not.
void TestWindowBehaviour::edits_data()
{
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<int>("selectFrom"); // -1: no selection, the caret at the end
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("recomputed");

    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    // "56" is on the clipboard.
    // clang-format off
    //                                          typed first  select  key                        modifiers  text        recomputed
    QTest::newRow("typed")                 << "1024"    << -1 << int(Qt::Key_8)         << none  << "10248"  << true;
    // Selecting from position 2 marks "24", and the 8 replaces it, giving "108". Removing and
    // inserting count as one change.
    QTest::newRow("typed over selection")  << "1024"    <<  2 << int(Qt::Key_8)         << none  << "108"    << true;
    QTest::newRow("Backspace")             << "1024"    << -1 << int(Qt::Key_Backspace) << none  << "102"    << true;
    QTest::newRow("Delete of a selection") << "1024"    <<  1 << int(Qt::Key_Delete)    << none  << "1"      << true;
    QTest::newRow("cut")                   << "1024"    <<  2 << int(Qt::Key_X)         << ctrl  << "10"     << true;
    QTest::newRow("paste")                 << "1024"    << -1 << int(Qt::Key_V)         << ctrl  << "102456" << true;
    // keyClicks() types \b as Backspace, so the entry stands at "102" before the undo brings
    // "1024" back.
    QTest::newRow("undo")                  << "1024\b"  << -1 << int(Qt::Key_Z)         << ctrl  << "1024"   << true;
    QTest::newRow("caret moved")           << "1024"    << -1 << int(Qt::Key_Left)      << none  << "1024"   << false;
    QTest::newRow("caret home")            << "1024"    << -1 << int(Qt::Key_Home)      << none  << "1024"   << false;
    QTest::newRow("selection")             << "1024"    << -1 << int(Qt::Key_Left)      << shift << "1024"   << false;
    QTest::newRow("select all")            << "1024"    << -1 << int(Qt::Key_A)         << ctrl  << "1024"   << false;
    QTest::newRow("copy")                  << "1024"    <<  0 << int(Qt::Key_C)         << ctrl  << "1024"   << false;
    // clang-format on
}

void TestWindowBehaviour::edits()
{
    QFETCH(QString, typedFirst);
    QFETCH(int, selectFrom);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(bool, recomputed);

    QLineEdit *entry = w->txtCatalogarTamano;
    // Set for every row, because the clipboard outlives the window and the cut and copy rows
    // overwrite it.
    QApplication::clipboard()->setText(QStringLiteral("56"));
    QTest::keyClicks(entry, typedFirst);
    // Home, then selectFrom steps to the right, then Shift+End: with 2 on "1024" the caret stops
    // between "10" and "24" and the selection is "24". With 0 the loop does nothing and the whole
    // text is selected.
    if (selectFrom >= 0) {
        QTest::keyClick(entry, Qt::Key_Home);
        for (int i = 0; i < selectFrom; ++i)
            QTest::keyClick(entry, Qt::Key_Right);
        QTest::keyClick(entry, Qt::Key_End, Qt::ShiftModifier);
    }
    // Taken after the preparation, since typing the first text has already recomputed for each
    // character.
    const int before = w->recomputations;

    QTest::keyClick(entry, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(entry->text(), text);
    QCOMPARE(w->recomputations - before, recomputed ? 1 : 0);
}

void TestWindowBehaviour::entryOutsideTheCodePageIsInvalid()
{
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_1);
    // U+2603 has no place in Windows-1252. The entry keeps it unchanged, but the value is refused
    // as a whole: the valid digit in front is not used by itself.
    QApplication::clipboard()->setText(QStringLiteral(u"\u2603"));
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w->txtCatalogarTamano->text(), QStringLiteral(u"1\u2603"));
    QCOMPARE(w->recomputations, 2);
    QCOMPARE(w->lInfoTamano->text(), invalidNumber);
    QCOMPARE(w->txtInfo->toPlainText(), QString());
}

void TestWindowBehaviour::hugePasteIsKeptWholeAndRecomputedOnce()
{
    // The value is about 1.1e99999, while a double ends near 1.8e308.
    const QString huge(100000, QLatin1Char('1'));
    QApplication::clipboard()->setText(huge);
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_V, Qt::ControlModifier);
    // A QLineEdit holds 32767 characters by default and would cut the paste there, so this passes
    // only while the window raises that limit. Pasting is one change however long the text is,
    // hence the single recomputation.
    QCOMPARE(w->txtCatalogarTamano->text(), huge);
    QCOMPARE(w->recomputations, 1);
    QCOMPARE(w->lInfoTamano->text(), invalidNumber); // far beyond the largest double
}

// The caret column says where the clipboard text goes in, and caretAfter where the caret must
// stand: at the end of the part that was kept, not at the end of the entry.
void TestWindowBehaviour::pasteKeepsTheFirstLine_data()
{
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretAfter");

    // clang-format off
    //                                         typed   caret  clipboard              text      caret after
    QTest::newRow("CR LF at the end")      << ""     << 0 << "12,5\r\n"           << "12,5"  << 4;
    QTest::newRow("LF at the end")         << ""     << 0 << "12,5\n"             << "12,5"  << 4;
    QTest::newRow("CR at the end")         << ""     << 0 << "12,5\r"             << "12,5"  << 4;
    QTest::newRow("several lines")         << ""     << 0 << "7\r\n8\r\n9"        << "7"     << 1;
    // Only "2," is kept and goes between 1 and 5: "1" + "2," + "5" is "12,5", with the caret after
    // the comma at 3.
    QTest::newRow("into the middle")       << "15"   << 1 << "2,\r\n3"           << "12,5"  << 3;
    // The cut is at whichever break comes first. Looking for CR before LF would keep "0\n1" here
    // instead of "0".
    QTest::newRow("LF before CR")          << "9"    << 1 << "0\n1\r2"           << "90"    << 2;
    QTest::newRow("a break first")         << "1"    << 1 << "\r\n2"             << "1"     << 1;
    QTest::newRow("no break")              << "1"    << 1 << "0,5"               << "10,5"  << 4;
    // clang-format on
}

void TestWindowBehaviour::pasteKeepsTheFirstLine()
{
    QFETCH(QString, typedFirst);
    QFETCH(int, caret);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(int, caretAfter);

    QLineEdit *entry = w->txtCatalogarTamano;
    QTest::keyClicks(entry, typedFirst);
    entry->setCursorPosition(caret);
    QApplication::clipboard()->setText(clipboard);
    QTest::keyClick(entry, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(entry->text(), text);
    QCOMPARE(entry->cursorPosition(), caretAfter);

    // The summary is the one that typing the kept text gives.
    const QString summary = w->lInfoTamano->text();
    // The summary was copied beforehand because the retyping overwrites it. Comparing the two
    // shows that the calculation saw the kept line and not the raw clipboard text.
    entry->clear();
    QTest::keyClicks(entry, text);
    QCOMPARE(summary, w->lInfoTamano->text());
}

void TestWindowBehaviour::upAndDownMoveTheEntrysCaret_data()
{
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<QString>("selected");

    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    const int up = Qt::Key_Up;
    const int down = Qt::Key_Down;
    // The entry holds "10 24"; Up does what Left does, Down what Right does.
    // clang-format off
    //                                      caret  key    modifiers  caret after  selected
    QTest::newRow("Up")                 << 5 << up   << none  << 4 << "";
    QTest::newRow("Down")               << 0 << down << none  << 1 << "";
    QTest::newRow("Up at the start")    << 0 << up   << none  << 0 << "";
    QTest::newRow("Down at the end")    << 5 << down << none  << 5 << "";
    // Shift extends a selection from the old caret: from 5 to 4 it covers the last character, "4";
    // the next row goes from 1 to 2 and covers "0".
    QTest::newRow("Shift+Up")           << 5 << up   << shift << 4 << "4";
    QTest::newRow("Shift+Down")         << 1 << down << shift << 2 << "0";
    // The blank in "10 24" makes the word steps visible: from 5, one word to the left is position
    // 3, the start of "24"; in the next row, one word to the right from 0 is 3 as well.
    QTest::newRow("Ctrl+Up")            << 5 << up   << ctrl  << 3 << "";
    QTest::newRow("Ctrl+Down")          << 0 << down << ctrl  << 3 << "";
    // clang-format on
}

void TestWindowBehaviour::upAndDownMoveTheEntrysCaret()
{
    QFETCH(int, caret);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, caretAfter);
    QFETCH(QString, selected);

    QLineEdit *entry = w->txtCatalogarTamano;
    QTest::keyClicks(entry, QStringLiteral("10 24"));
    entry->setCursorPosition(caret);
    const int before = w->recomputations;
    QTest::keyClick(entry, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(entry->cursorPosition(), caretAfter);
    QCOMPARE(entry->selectedText(), selected);
    QCOMPARE(entry->text(), QStringLiteral("10 24"));
    QCOMPARE(QApplication::focusWidget(), entry);
    QCOMPARE(w->recomputations, before);
}

void TestWindowBehaviour::arrowKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("visited");

    // Six steps for five options, starting from opBytes: the fifth wraps round to opBytes and the
    // sixth shows that the walk goes on from there. Backwards, the first step already wraps.
    const QStringList forwards{"opKB", "opMB", "opGB", "opTB", "opBytes", "opKB"};
    const QStringList backwards{"opTB", "opGB", "opMB", "opKB", "opBytes", "opTB"};
    QTest::newRow("Right") << int(Qt::Key_Right) << forwards;
    QTest::newRow("Down") << int(Qt::Key_Down) << forwards;
    QTest::newRow("Left") << int(Qt::Key_Left) << backwards;
    QTest::newRow("Up") << int(Qt::Key_Up) << backwards;
}

void TestWindowBehaviour::arrowKeys()
{
    QFETCH(int, key);
    QFETCH(QStringList, visited);

    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), w->opBytes);
    for (qsizetype i = 0; i < visited.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        auto *option = qobject_cast<QRadioButton *>(QApplication::focusWidget());
        QVERIFY(option);
        QCOMPARE(option->objectName(), visited.at(i));
        QVERIFY(option->isChecked());
        // An arrow unchecks one option and checks another, yet that makes one recomputation and
        // not two.
        QCOMPARE(w->recomputations, i + 1);
    }
    QCOMPARE(w->lInfoTipoExt->text(), key == Qt::Key_Right || key == Qt::Key_Down
                                          ? QStringLiteral("Introduzca los Kilobytes para calcular")
                                          : QStringLiteral("Introduzca los Terabytes para calcular"));
}

void TestWindowBehaviour::checkedOptionClickedOrSpacedRecomputesNothing()
{
    QTest::mouseClick(w->opBytes, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), w->opBytes);
    QTest::keyClick(w->opBytes, Qt::Key_Space);
    QVERIFY(w->opBytes->isChecked());
    QCOMPARE(w->recomputations, 0);
    QCOMPARE(w->lInfoTamano->text(), QString());
}

void TestWindowBehaviour::optionReleasedElsewhereChecksNothing()
{
    QTest::mousePress(w->opTB, Qt::LeftButton);
    // The release 30 pixels left of the option's own edge cancels the click, but the press has
    // already given it the focus. That leaves a focused option that is not checked.
    QTest::mouseRelease(w->opTB, Qt::LeftButton, {}, QPoint(-30, 5));
    QVERIFY(!w->opTB->isChecked());
    QVERIFY(w->opBytes->isChecked());
    QCOMPARE(w->recomputations, 0);

    // From the focused but unchecked option, Right reaches and checks the next one.
    QCOMPARE(QApplication::focusWidget(), w->opTB);
    QTest::keyClick(w->opTB, Qt::Key_Right);
    QCOMPARE(QApplication::focusWidget(), w->opBytes);
    QCOMPARE(w->recomputations, 0); // it was checked already
}

// x counts from the control's left edge, so a control of width 73 is hit from 0 to 72, and 73 is
// the first point beyond it. The whole rectangle must answer, not just the indicator and the
// caption.
void TestWindowBehaviour::clickAnywhereInTheRectangle_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("x"); // in the control, whose stored width is given in the comment
    QTest::addColumn<bool>("hit");

    // clang-format off
    //                                              control             x      hit
    QTest::newRow("opKB left end")              << "opKB"             << 0   << true;  // 64
    QTest::newRow("opKB right end")             << "opKB"             << 63  << true;
    QTest::newRow("opMB right of the caption")  << "opMB"             << 70  << true;  // 73
    QTest::newRow("opGB right of the caption")  << "opGB"             << 65  << true;  // 73
    QTest::newRow("opGB right end")             << "opGB"             << 72  << true;
    QTest::newRow("opGB beyond its width")      << "opGB"             << 73  << false;
    QTest::newRow("opTB right end")             << "opTB"             << 72  << true;  // 73
    QTest::newRow("check box right end")        << "opInfoConversion" << 169 << true;  // 170
    QTest::newRow("check box right of caption") << "opInfoConversion" << 160 << true;
    QTest::newRow("check box beyond its width") << "opInfoConversion" << 170 << false;
    // clang-format on
}

void TestWindowBehaviour::clickAnywhereInTheRectangle()
{
    QFETCH(QString, control);
    QFETCH(int, x);
    QFETCH(bool, hit);

    auto *button = w->window->findChild<QAbstractButton *>(control);
    QVERIFY(button);
    const bool wasChecked = button->isChecked();
    // Clicked where the window shows it: the widget under that point takes the click.
    const QPoint inWindow = button->mapTo(w->window.get(), QPoint(x, button->height() / 2));
    // For the rows beyond the width this finds whatever lies next to the control, and the click
    // goes there. Sending it straight to the button would not show which widget covers the point.
    QWidget *target = w->window->childAt(inWindow);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(w->window.get(), inWindow));
    // A hit flips the state in both kinds of row: the options listed start unchecked, the check
    // box starts checked.
    QCOMPARE(button->isChecked(), hit ? !wasChecked : wasChecked);
    if (hit) {
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(w->recomputations, qobject_cast<QRadioButton *>(button) ? 1 : 0);
    }
    // The focus is never left on an unchecked option.
    auto *focusedOption = qobject_cast<QRadioButton *>(QApplication::focusWidget());
    QVERIFY(!focusedOption || focusedOption->isChecked());
}

// A row sends one key, with the text it would carry, to the focused control and names the effect
// expected. In the entry and the report a plain letter is typed; elsewhere G and C press the
// buttons without Alt. With Alt they do so from the text controls as well.
void TestWindowBehaviour::keyboard_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("effect"); // closed, saved, typed, flipped or nothing
    QTest::addColumn<QString>("typed"); // the focused control's text afterwards, for "typed"

    const QString entry = "txtCatalogarTamano";
    const QString report = "txtInfo";
    const QString option = "opBytes";
    const QString save = "bGuardar";
    const QString close = "bCerrar";
    const QString check = "opInfoConversion";
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrl = Qt::ControlModifier;
    const int alt = Qt::AltModifier;
    const int keypad = Qt::KeypadModifier;
    const int esc = Qt::Key_Escape;
    const int ret = Qt::Key_Return;
    const int g = Qt::Key_G;
    const int c = Qt::Key_C;
    const int space = Qt::Key_Space;
    // clang-format off
    //                                             focus     key              text     modifiers      effect      typed
    QTest::newRow("Escape in the entry")        << entry  << esc           << "\x1b" << none        << "closed"  << "";
    QTest::newRow("Escape on an option")        << option << esc           << "\x1b" << none        << "closed"  << "";
    QTest::newRow("Escape on Save")             << save   << esc           << "\x1b" << none        << "closed"  << "";
    QTest::newRow("Escape on Close")            << close  << esc           << "\x1b" << none        << "closed"  << "";
    QTest::newRow("Escape on the check box")    << check  << esc           << "\x1b" << none        << "closed"  << "";
    QTest::newRow("Escape in the report")       << report << esc           << "\x1b" << none        << "nothing" << "";
    // Escape closes only without a modifier; these five rows cover Shift, Ctrl and Alt.
    QTest::newRow("Shift+Escape in the entry")  << entry  << esc           << "\x1b" << shift       << "nothing" << "";
    QTest::newRow("Ctrl+Escape in the entry")   << entry  << esc           << "\x1b" << ctrl        << "nothing" << "";
    QTest::newRow("Alt+Escape in the entry")    << entry  << esc           << "\x1b" << alt         << "nothing" << "";
    QTest::newRow("Shift+Escape on Close")      << close  << esc           << "\x1b" << shift       << "nothing" << "";
    QTest::newRow("Ctrl+Escape on an option")   << option << esc           << "\x1b" << ctrl        << "nothing" << "";
    QTest::newRow("Enter on Save")              << save   << ret           << "\r"   << none        << "saved"   << "";
    QTest::newRow("Enter on Close")             << close  << ret           << "\r"   << none        << "closed"  << "";
    // The keypad sends Key_Enter with KeypadModifier, not Key_Return, so it is neither the same
    // key nor free of modifiers, and it must press the button all the same.
    QTest::newRow("keypad Enter on Close")      << close  << int(Qt::Key_Enter) << "\r" << keypad   << "closed"  << "";
    QTest::newRow("Enter in the entry")         << entry  << ret           << "\r"   << none        << "nothing" << "";
    QTest::newRow("Enter on an option")         << option << ret           << "\r"   << none        << "nothing" << "";
    QTest::newRow("Enter on the check box")     << check  << ret           << "\r"   << none        << "nothing" << "";
    QTest::newRow("Enter in the report")        << report << ret           << "\r"   << none        << "typed"   << "ab\n";
    QTest::newRow("Alt+G in the entry")         << entry  << g             << "g"    << alt         << "saved"   << "";
    QTest::newRow("Alt+C in the entry")         << entry  << c             << "c"    << alt         << "closed"  << "";
    QTest::newRow("Alt+G in the report")        << report << g             << "g"    << alt         << "saved"   << "";
    QTest::newRow("Alt+C in the report")        << report << c             << "c"    << alt         << "closed"  << "";
    QTest::newRow("Alt+G on an option")         << option << g             << "g"    << alt         << "saved"   << "";
    QTest::newRow("Alt+Shift+G in the entry")   << entry  << g             << "G"    << (alt|shift) << "saved"   << "";
    QTest::newRow("Alt+Shift+C on the check box")<< check << c             << "C"    << (alt|shift) << "closed"  << "";
    QTest::newRow("Ctrl+G on an option")        << option << g             << "\x07" << ctrl        << "nothing" << "";
    QTest::newRow("G on an option")             << option << g             << "g"    << none        << "saved"   << "";
    QTest::newRow("C on an option")             << option << c             << "c"    << none        << "closed"  << "";
    QTest::newRow("Shift+G on an option")       << option << g             << "G"    << shift       << "saved"   << "";
    QTest::newRow("G on Save")                  << save   << g             << "g"    << none        << "saved"   << "";
    QTest::newRow("C on Save")                  << save   << c             << "c"    << none        << "closed"  << "";
    QTest::newRow("Shift+C on Close")           << close  << c             << "C"    << shift       << "closed"  << "";
    QTest::newRow("G on the check box")         << check  << g             << "g"    << none        << "saved"   << "";
    QTest::newRow("C on the check box")         << check  << c             << "c"    << none        << "closed"  << "";
    QTest::newRow("G in the entry")             << entry  << g             << "g"    << none        << "typed"   << "abg";
    QTest::newRow("C in the entry")             << entry  << c             << "c"    << none        << "typed"   << "abc";
    QTest::newRow("Shift+G in the entry")       << entry  << g             << "G"    << shift       << "typed"   << "abG";
    QTest::newRow("G in the report")            << report << g             << "g"    << none        << "typed"   << "abg";
    QTest::newRow("C in the report")            << report << c             << "c"    << none        << "typed"   << "abc";
    QTest::newRow("Space on the check box")     << check  << space         << " "    << none        << "flipped" << "";
    QTest::newRow("Space on Save")              << save   << space         << " "    << none        << "saved"   << "";
    QTest::newRow("Space on Close")             << close  << space         << " "    << none        << "closed"  << "";
    QTest::newRow("Space on the checked option")<< option << space         << " "    << none        << "nothing" << "";
    QTest::newRow("Space in the report")        << report << space         << " "    << none        << "typed"   << "ab ";
    QTest::newRow("Tab in the report")          << report << int(Qt::Key_Tab) << "\t" << none       << "nothing" << "";
    // clang-format on
}

void TestWindowBehaviour::keyboard()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    QFETCH(QString, typed);

    // Saving itself is not run here: the click is what the keys must produce.
    QObject::disconnect(w->bGuardar, &QAbstractButton::clicked, w->window.get(), nullptr);
    // The spies count each press, whichever key caused it. Close keeps its handler, unlike Save,
    // so its rows also see the window disappear.
    QSignalSpy saves(w->bGuardar, &QAbstractButton::clicked);
    QSignalSpy closes(w->bCerrar, &QAbstractButton::clicked);

    // The entry comes first: a recomputation caused by filling it would replace the report's "ab".
    w->txtCatalogarTamano->setText(QStringLiteral("ab"));
    w->txtInfo->setPlainText(QStringLiteral("ab"));
    // setPlainText() leaves the caret at the start, and a typed character has to follow "ab".
    w->txtInfo->moveCursor(QTextCursor::End);
    const int recomputations = w->recomputations;

    auto *target = w->window->findChild<QWidget *>(focus);
    QVERIFY(target);
    // With a tab reason the entry would select its text on receiving the focus, and a typed letter
    // would replace "ab" instead of following it.
    target->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);

    // keyClick() would work out the text from the key; sending it explicitly lets a row pair G
    // with "g", "G" or a control character.
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(saves.count(), effect == "saved" ? 1 : 0);
    QCOMPARE(closes.count(), effect == "closed" ? 1 : 0);
    QCOMPARE((*w)->isVisible(), effect != "closed");
    // The box starts checked, so "flipped" means unchecked.
    QCOMPARE(w->opInfoConversion->isChecked(), effect != "flipped");
    QVERIFY(w->opBytes->isChecked());
    const bool entryTyped = effect == "typed" && focus == "txtCatalogarTamano";
    const bool reportTyped = effect == "typed" && focus == "txtInfo";
    QCOMPARE(w->txtCatalogarTamano->text(), entryTyped ? typed : QStringLiteral("ab"));
    if (!entryTyped) // an edit of the entry recomputes, and that replaces the report
        QCOMPARE(w->txtInfo->toPlainText(), reportTyped ? typed : QStringLiteral("ab"));
    QCOMPARE(w->recomputations, recomputations + (entryTyped ? 1 : 0));
}

void TestWindowBehaviour::closingHidesTheWindowAskingNothing()
{
    QTest::keyClicks(w->txtCatalogarTamano, QStringLiteral("5"));
    QTest::mouseClick(w->bCerrar, Qt::LeftButton);
    QVERIFY(!(*w)->isVisible());
    QVERIFY(QApplication::topLevelWidgets().contains(w->window.get())); // hidden, not destroyed
    for (const QWidget *top : QApplication::topLevelWidgets())
        QVERIFY2(!top->isVisible(), qPrintable(top->objectName())); // no question, no box
}

void TestWindowBehaviour::typedReportTextStaysUntilTheNextRecomputation()
{
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_1);
    QPlainTextEdit *report = w->txtInfo;
    report->setFocus(Qt::OtherFocusReason);
    report->moveCursor(QTextCursor::End);
    QTest::keyClicks(report, QStringLiteral("hola"));
    const QString edited = reportOf(oneByteSpanish + explanation) + QStringLiteral("hola");
    QCOMPARE(report->toPlainText(), edited);

    // Neither the check box nor the focus moving touches it ...
    QTest::mouseClick(w->opInfoConversion, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(report->toPlainText(), edited);
    QCOMPARE(w->recomputations, 1);

    // ... the next recomputation replaces all of it.
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_0);
    // The explanation is missing because the box was unchecked above; that choice takes effect
    // here. The figures are rounded to each unit's decimals: 10/1024 = 0,009766 gives 0,010, and
    // 10 bytes in gigabytes, 0,0000000093, gives 0,000000009.
    QCOMPARE(report->toPlainText(),
             reportOf({"10 Bytes son:", "", "0,010 Kilobytes (KB)", "0,000010 Megabytes (MB)",
                       "0,000000009 Gigabytes (GB)", "0,000000000009 Terabytes (TB)"}));
}

// A recomputation whose report equals what the area holds leaves the area alone; one that differs
// from it only by a no-break space the user typed for a blank still replaces it.
void TestWindowBehaviour::recomputationToTheSameReportStillUndoesEdits()
{
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_1);
    QPlainTextEdit *report = w->txtInfo;
    const QString shown = report->toPlainText();
    // The revision grows with every change to the document, so an unchanged number shows that the
    // text was left alone and not replaced by an equal one.
    const int revision = report->document()->revision();
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_Space); // "1 " is still 1
    QCOMPARE(report->document()->revision(), revision);

    QTextCursor cursor(report->document());
    cursor.setPosition(1);
    cursor.setPosition(2, QTextCursor::KeepAnchor); // the blank of "1 Bytes son:"
    cursor.insertText(QString(QChar::Nbsp));
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_Space);
    // Read from the raw text, because toPlainText() turns a no-break space into an ordinary blank
    // and would report equality even with the user's character still in place.
    QCOMPARE(report->document()->toRawText().at(1), QChar(u' '));
    QCOMPARE(report->toPlainText(), shown);
}

void TestWindowBehaviour::uncheckingTheExplanationKeepsTheShownReport()
{
    // 1 kilobyte is 1024 bytes, so the report is the same as for 1024 entered in bytes. The click
    // and the digit make the two recomputations counted below.
    QTest::mouseClick(w->opKB, Qt::LeftButton);
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_1);
    const QString withExplanation = reportOf(oneKilobyteSpanish + explanation);
    QCOMPARE(w->txtInfo->toPlainText(), withExplanation);

    QTest::mouseClick(w->opInfoConversion, Qt::LeftButton);
    QVERIFY(!w->opInfoConversion->isChecked());
    QCOMPARE(w->txtInfo->toPlainText(), withExplanation);
    QCOMPARE(w->recomputations, 2);

    // Clicking opKB while it is checked would recompute nothing, so the way leads through opBytes
    // and back; the second click writes the report without the explanation.
    QTest::mouseClick(w->opBytes, Qt::LeftButton);
    QTest::mouseClick(w->opKB, Qt::LeftButton);
    QCOMPARE(w->txtInfo->toPlainText(), reportOf(oneKilobyteSpanish));
    QCOMPARE(w->lInfoTamano->text(), QStringLiteral("1,00 KB"));
}

void TestWindowBehaviour::separatorsChangedWhileRunning()
{
    QTest::mouseClick(w->opKB, Qt::LeftButton);
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_1);
    QTest::mouseClick(w->opInfoConversion, Qt::LeftButton);
    QCOMPARE(w->txtInfo->toPlainText(), reportOf(oneKilobyteSpanish + explanation));
    QCOMPARE(w->lInfoTamano->text(), QStringLiteral("1,00 KB"));

    // The decimal separator comes first, the thousands separator second. Changing them redraws
    // nothing by itself; they are read at the next recomputation.
    w->settings = {'.', ','};
    QCOMPARE(w->txtInfo->toPlainText(), reportOf(oneKilobyteSpanish + explanation));
    QCOMPARE(w->lInfoTamano->text(), QStringLiteral("1,00 KB"));

    // Deleting and retyping leaves the same "1" in the entry but recomputes, and the report now
    // has the new separators and, with the box unchecked above, no explanation.
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_Backspace);
    QTest::keyClick(w->txtCatalogarTamano, Qt::Key_1);
    QCOMPARE(w->txtInfo->toPlainText(), reportOf(oneKilobyteEnglish));
    QCOMPARE(w->lInfoTamano->text(), QStringLiteral("1.00 KB"));
}

void TestWindowBehaviour::linkClick_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("opened");

    QTest::newRow("click") << "click" << 1;
    QTest::newRow("released outside") << "released outside" << 0;
    QTest::newRow("double-click") << "double-click" << 1;
    QTest::newRow("right click") << "right click" << 0;
}

void TestWindowBehaviour::linkClick()
{
    QFETCH(QString, gesture);
    QFETCH(int, opened);

    QLabel *link = w->LWEB;
    if (gesture == "click") {
        QTest::mouseClick(link, Qt::LeftButton);
    } else if (gesture == "released outside") {
        QTest::mousePress(link, Qt::LeftButton);
        QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(link->width() + 10, link->height() / 2));
    } else if (gesture == "double-click") {
        // The gesture is a full click, then the double-click event and its release, so the first
        // click has opened the address before the second begins, and the second must not open it
        // again.
        QTest::mouseClick(link, Qt::LeftButton);
        QTest::mouseDClick(link, Qt::LeftButton);
        QTest::mouseRelease(link, Qt::LeftButton);
    } else {
        QTest::mouseClick(link, Qt::RightButton);
    }

    QCOMPARE(catcher.opened.size(), opened);
    if (opened)
        QCOMPARE(catcher.opened.first(), QUrl(QStringLiteral(TARVENIX_WEB_ADDRESS)));
    QCOMPARE(w->recomputations, 0);
    QVERIFY((*w)->isVisible());
}

// Makes the main() that builds the QApplication and runs the slots. The .moc file is included
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestWindowBehaviour)
#include "TestWindowBehaviour.moc"
