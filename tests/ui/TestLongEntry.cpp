// The entry box with very long texts: the caret blinks as the user set it for ordinary
// lengths and stands still for very long ones, the entry's font skips shaping and nothing
// else, and a huge paste can be taken back by the usual editing keys.

#include "tests/ui/WindowUnderTest.h"
#include "ui/LongEntryTuning.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTest>

namespace {

const QString invalidNumber = QStringLiteral(u"Introduzca un n\u00FAmero v\u00E1lido");

constexpr int userFlashTime = 800;

int g_givenBack = 0;

void countGiveBack()
{
    ++g_givenBack;
}

int flashTimeInEffect()
{
    return QGuiApplication::styleHints()->cursorFlashTime();
}

} // namespace

class TestLongEntry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void caretBlink_data();
    void caretBlink();
    void caretBlinksAgainWhenTheLongEntryLosesTheFocus();
    void caretBlinksAgainWhenTheEntryBecomesShort();
    void flashTimeChangedMeanwhileIsKept();
    void entryFontSkipsShapingOnly();
    void hugePasteTakenBackLeavesTheEmptyState();
    void largeShrinkGivesMemoryBack_data();
    void largeShrinkGivesMemoryBack();

private:
    QLineEdit *entry() const { return w->txtCatalogarTamano; }
    QPlainTextEdit *report() const { return w->txtInfo; }
    QLabel *summary() const { return w->lInfoTamano; }
    void paste(const QString &text)
    {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(entry(), Qt::Key_V, Qt::ControlModifier);
    }

    std::unique_ptr<WindowUnderTest> w;
};

void TestLongEntry::init()
{
    QApplication::setCursorFlashTime(userFlashTime);
    w = std::make_unique<WindowUnderTest>();
    QVERIFY(w->ready());
    QVERIFY(entry()->hasFocus());
}

void TestLongEntry::cleanup()
{
    w.reset();
    QCOMPARE(flashTimeInEffect(), userFlashTime);
}

void TestLongEntry::caretBlink_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("flashTime");

    constexpr int limit = tarvenix::LongEntryTuning::kSteadyCaretLength;
    QTest::newRow("one digit") << 1 << userFlashTime;
    QTest::newRow("at the limit") << limit << userFlashTime;
    QTest::newRow("one beyond the limit") << limit + 1 << 0;
    QTest::newRow("a million") << 1'000'000 << 0;
}

void TestLongEntry::caretBlink()
{
    QFETCH(int, length);
    QFETCH(int, flashTime);

    paste(QString(length, QLatin1Char('7')));
    QCOMPARE(entry()->text().size(), length);
    QCOMPARE(flashTimeInEffect(), flashTime);

    // Taking the focus back by keyboard selects the whole entry; the caret stays as it was.
    QTest::keyClick(entry(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(entry()->hasFocus());
    QCOMPARE(entry()->selectedText().size(), length);
    QCOMPARE(flashTimeInEffect(), flashTime);
}

void TestLongEntry::caretBlinksAgainWhenTheLongEntryLosesTheFocus()
{
    paste(QString(50'000, QLatin1Char('7')));
    QCOMPARE(flashTimeInEffect(), 0);

    // The report area, which takes the focus next, reads the flash time as it takes it.
    QTest::keyClick(entry(), Qt::Key_Tab);
    QVERIFY(report()->hasFocus());
    QCOMPARE(flashTimeInEffect(), userFlashTime);

    QTest::keyClick(report(), Qt::Key_Backtab);
    QVERIFY(entry()->hasFocus());
    QCOMPARE(flashTimeInEffect(), 0);

    // Leaving the window counts as losing the focus.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(flashTimeInEffect(), userFlashTime);
    w->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w->window.get()));
    QVERIFY(entry()->hasFocus());
    QCOMPARE(flashTimeInEffect(), 0);
}

void TestLongEntry::caretBlinksAgainWhenTheEntryBecomesShort()
{
    paste(QString(50'000, QLatin1Char('7')));
    QCOMPARE(flashTimeInEffect(), 0);
    QTest::keyClick(entry(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entry()->text(), QString());
    QCOMPARE(flashTimeInEffect(), userFlashTime);
}

void TestLongEntry::flashTimeChangedMeanwhileIsKept()
{
    paste(QString(50'000, QLatin1Char('7')));
    QApplication::setCursorFlashTime(1200);
    QCOMPARE(flashTimeInEffect(), 0);
    QTest::keyClick(entry(), Qt::Key_Tab);
    QCOMPARE(flashTimeInEffect(), 1200);
    QApplication::setCursorFlashTime(userFlashTime);
}

void TestLongEntry::entryFontSkipsShapingOnly()
{
    const QFont font = entry()->font();
    const QFont windowFont = w->window->font();
    QVERIFY(font.styleStrategy() & QFont::PreferNoShaping);
    QCOMPARE(font.families(), windowFont.families());
    QCOMPARE(font.pixelSize(), windowFont.pixelSize());
    QCOMPARE(font.weight(), windowFont.weight());
}

void TestLongEntry::hugePasteTakenBackLeavesTheEmptyState()
{
    // A valid number, so that its report fills the report area.
    const QString huge = QStringLiteral("0,") + QString(999'997, QLatin1Char('0')) + QLatin1Char('1');
    paste(huge);
    QCOMPARE(entry()->text(), huge);
    QCOMPARE(w->recomputations, 1);
    QCOMPARE(summary()->text(), QStringLiteral("0 Bytes")); // far below the smallest double
    QCOMPARE(report()->toPlainText().section(QLatin1Char('\n'), 0, 0), QStringLiteral("0 Bytes son:"));
    const QString pastedReport = report()->toPlainText();

    QTest::keyClick(entry(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(entry()->selectedText(), huge);
    QTest::keyClick(entry(), Qt::Key_Delete);
    QCOMPARE(entry()->text(), QString());
    QCOMPARE(w->recomputations, 2);
    QCOMPARE(summary()->text(), invalidNumber);
    QCOMPARE(report()->toPlainText(), QString());
    QCOMPARE(flashTimeInEffect(), userFlashTime);

    // Undo brings the paste and its report back.
    QTest::keyClick(entry(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entry()->text(), huge);
    QCOMPARE(report()->toPlainText(), pastedReport);
}

void TestLongEntry::largeShrinkGivesMemoryBack_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("givenBack");

    constexpr int amount = tarvenix::LongEntryTuning::kGiveBackLength;
    QTest::newRow("a million cleared") << 1'000'000 << 1;
    QTest::newRow("the amount cleared") << amount << 1;
    QTest::newRow("one less cleared") << amount - 1 << 0;
}

// Memory goes back once per large shrink, after the event, and not while the entry grows.
void TestLongEntry::largeShrinkGivesMemoryBack()
{
    QFETCH(int, length);
    QFETCH(int, givenBack);
    g_givenBack = 0;
    tarvenix::LongEntryTuning::setGiveBack(&countGiveBack);
    const auto byDefault = qScopeGuard(
        [] { tarvenix::LongEntryTuning::setGiveBack(&tarvenix::LongEntryTuning::giveBack); });

    paste(QString(length, QLatin1Char('7')));
    QCoreApplication::processEvents();
    QCOMPARE(g_givenBack, 0);

    QTest::keyClick(entry(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(entry(), Qt::Key_Delete);
    QCOMPARE(g_givenBack, 0); // not inside the event
    QCoreApplication::processEvents();
    QCOMPARE(g_givenBack, givenBack);

    // Undone and cleared again: as long as before, as much to give back.
    QTest::keyClick(entry(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entry()->text().size(), length);
    QTest::keyClick(entry(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(entry(), Qt::Key_Delete);
    QTest::keyClick(entry(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(entry(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(entry(), Qt::Key_Delete);
    QCoreApplication::processEvents();
    QCOMPARE(g_givenBack, 2 * givenBack); // once for both clearings of the same turn
}

QTEST_MAIN(TestLongEntry)
#include "TestLongEntry.moc"
