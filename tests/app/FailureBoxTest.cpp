/*
 * Checks the box that reports a failure while the program is running: which messages get a full
 * stop, what the box shows for an exception thrown in a click handler, and that the window stays
 * usable afterwards. The handlers throw out of Qt's signal code and nothing here catches them, so
 * the application object must already be one that does. A MessageBoxProbe is set up before each
 * failure, since it records the box that the checks then read.
 */
#include "app/FailureBox.h"
#include "tests/support/MessageBoxProbe.h"
#include "tests/app/ShellTests.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <stdexcept>

using namespace tarvenix;

namespace {

// A failure that no handler catches, as the guard of last resort meets it.
class EWriteError : public std::runtime_error
{
public:
    // The text has no full stop, so the one expected in the box must have been added on the way.
    EWriteError()
        : std::runtime_error("Stream write error")
    {
    }
};

} // namespace

class FailureBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void fullStopRule_data();
    void fullStopRule();
    void failureFromHandlerShowsBoxAndLoopGoesOn_data();
    void failureFromHandlerShowsBoxAndLoopGoesOn();
    void failureOfAnotherTypeShowsEmptyBox();
    void shownByTheShellAndDismissed();
};

// The rows put the limit just above the full stop, 0x2E: a message ending in "/" (0x2F) or higher
// gets a full stop, one ending in "-" (0x2D) or lower does not. So "¡Ya!" stays as it is here,
// while FailureBox::startupText() turns it into "¡Ya!.".
void FailureBoxTest::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ends in a letter") << "Stream write error"
                                      << "Stream write error.";
    QTest::newRow("path with extension") << "Cannot create file /x/a.txt"
                                         << "Cannot create file /x/a.txt.";
    QTest::newRow("ends in a digit") << "Error 5"
                                     << "Error 5.";
    QTest::newRow("ends in ?") << "¿Seguro?"
                               << "¿Seguro?.";
    QTest::newRow("ends in :") << "Causa:"
                               << "Causa:.";
    QTest::newRow("ends in / (0x2F)") << "/tmp/"
                                      << "/tmp/.";
    QTest::newRow("ends in . (0x2E)") << "Hecho."
                                      << "Hecho.";
    QTest::newRow("ends in -") << "a-"
                               << "a-";
    QTest::newRow("ends in ,") << "a, b,"
                               << "a, b,";
    QTest::newRow("ends in !") << "¡Ya!"
                               << "¡Ya!";
    QTest::newRow("ends in )") << "(x)"
                               << "(x)";
    QTest::newRow("ends in quotation mark") << "\"x\""
                                            << "\"x\"";
    QTest::newRow("ends in apostrophe") << "x'"
                                        << "x'";
    QTest::newRow("ends in space") << "x "
                                   << "x ";
    QTest::newRow("ends in line feed") << "x\n"
                                       << "x\n";
    // There is no last character to look at, and the text must stay empty rather than become a
    // lone full stop.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("ends in ó (0xF3)") << "canción"
                                      << "canción.";
    // Taken as a signed byte, 0x80 would be -128 and fall below the limit; the full stop is
    // expected all the same.
    QTest::newRow("ends in € (0x80)") << "5 €"
                                      << "5 €.";
    QTest::newRow("ends in … (0x85)") << "x…"
                                      << "x….";
    QTest::newRow("ends in no-break space (0xA0)") << "x\u00A0"
                                                   << "x\u00A0.";
    QTest::newRow("ends outside Windows-1252") << "5 ☃"
                                               << "5 ☃.";
    // In a QString this character is a surrogate pair, so the last unit is half a character; the
    // full stop must follow the whole pair.
    QTest::newRow("ends outside the BMP") << "x 😀"
                                          << "x 😀.";
}

void FailureBoxTest::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(FailureBox::withFullStop(message), shown);
}

// A button emits clicked() from its mouse release or its key release handling, so the exception
// crosses different Qt code in each row.
void FailureBoxTest::failureFromHandlerShowsBoxAndLoopGoesOn_data()
{
    QTest::addColumn<bool>("byKeyboard");
    QTest::newRow("mouse click") << false;
    QTest::newRow("space key") << true;
}

void FailureBoxTest::failureFromHandlerShowsBoxAndLoopGoesOn()
{
    QFETCH(bool, byKeyboard);

    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *entry = new QLineEdit(&window);
    auto *save = new QPushButton(QStringLiteral("&Guardar"), &window);
    layout->addWidget(entry);
    layout->addWidget(save);
    int started = 0;
    QObject::connect(save, &QPushButton::clicked, &window, [&started] {
        // Counted before the throw, or the attempt would go unrecorded.
        ++started;
        throw EWriteError();
    });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    entry->setFocus();

    // The second round shows that the first failure left the button able to fire and the box able
    // to appear again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        // A new probe for each round, so that a box seen in the first cannot satisfy the second.
        testing::MessageBoxProbe probe;
        if (byKeyboard) {
            save->setFocus();
            QTest::keyClick(save, Qt::Key_Space);
        } else {
            QTest::mouseClick(save, Qt::LeftButton);
        }
        // Runs the event loop while waiting, so the box need not have appeared by the time the
        // click returns.
        QTRY_VERIFY(probe.seen);
        QCOMPARE(started, attempt);
        QCOMPARE(probe.title, QStringLiteral("Tarvenix"));
        QCOMPARE(probe.text, QStringLiteral("Stream write error."));
        QVERIFY(probe.shownWhileHandlingException);
        QCOMPARE(probe.errorBoxDeviations(), QStringList());

        // The window that was active is active again, with the focus where it was.
        QTRY_VERIFY(window.isActiveWindow());
        // In both rows the button holds the focus: set directly before the space key, or taken
        // from the entry by the mouse click.
        QCOMPARE(QApplication::focusWidget(), save);
    }

    // The loop carries on: the window still takes input.
    entry->setFocus();
    QTest::keyClicks(entry, QStringLiteral("12,5"));
    QCOMPARE(entry->text(), QStringLiteral("12,5"));
    // The exception left through the button's own release handling, which must not leave it
    // pressed.
    QVERIFY(!save->isDown());
}

// An int carries no message, so the box is expected without text and, as in the "empty" row above,
// without a full stop. At start-up the same value is reported by its type name instead.
void FailureBoxTest::failureOfAnotherTypeShowsEmptyBox()
{
    QPushButton button(QStringLiteral("x"));
    QObject::connect(&button, &QPushButton::clicked, &button, [] { throw 42; });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));

    testing::MessageBoxProbe probe;
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_VERIFY(probe.seen);
    QCOMPARE(probe.title, QStringLiteral("Tarvenix"));
    QCOMPARE(probe.text, QString());
    QCOMPARE(probe.icon, QMessageBox::Critical);
}

// The box on its own, as the shell shows it for a failure caught before it crossed Qt's code:
// under the sanitizers it leaves nothing behind once dismissed.
void FailureBoxTest::shownByTheShellAndDismissed()
{
    QPushButton window(QStringLiteral("x"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    testing::MessageBoxProbe probe;
    // Called directly, with no exception in flight. The checks after it do not wait, so the box
    // must have been shown and dismissed by the time show() returns.
    FailureBox::show(QStringLiteral("Cannot create file /x/a.txt"), &window);
    QVERIFY(probe.seen);
    QCOMPARE(probe.text, QStringLiteral("Cannot create file /x/a.txt."));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Creates no application object: the caller needs one in place before this runs, as the tests
// build widgets. The result is 0 when every test passes.
int runFailureBoxTest(int argc, char **argv)
{
    FailureBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FailureBoxTest.moc"
