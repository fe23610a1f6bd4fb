/*
 * Checks the application's identity, style, main window and start-up failure box, some of it
 * inside the test process and the rest by launching the built executable as a child. The
 * in-process tests need a TarvenixApplication that already exists when runApplicationTest() is
 * called. The child-process tests choose the display platform through the environment and judge
 * the program by its exit status and code. Those that end a running program first wait for a sign
 * that it is ready, its signal handler or its window, because an earlier request would miss it or
 * kill it.
 */
#include "app/Failure.h"
#include "app/GraphicalDesktop.h"
#include "app/StartupFailureBox.h"
#include "app/TarvenixApplication.h"
#include "app/TarvenixStyle.h"
#include "app/FailureBox.h"
#include "tests/support/MessageBoxProbe.h"
#include "tests/shell/ShellTests.h"
#include "tests/shell/X11WindowCloser.h"
#include "ui/UnidadMenuPrincipal.h"
#include "tarvenix/Config.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QIcon>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <stdexcept>

#include <unistd.h>

using namespace tarvenix;

namespace {

// A failure of a named kind, as the start-up failure box shows it.
class EFCreateError : public std::runtime_error
{
public:
    // The class name and this message both reach the box: the expected text names the kind as
    // plain EFCreateError, without its namespace, and adds the full stop this message lacks.
    explicit EFCreateError(const std::string &path) : std::runtime_error("Cannot create file " + path) {}
};

} // namespace

namespace {

// The macro has to expand to a string literal, since QStringLiteral works on nothing else.
const QString kProgram = QStringLiteral(TARVENIX_EXECUTABLE);

QProcessEnvironment environmentWithout(std::initializer_list<const char *> names)
{
    // Starting from the full environment keeps PATH, HOME and library paths for the child;
    // removing a name that is not set does nothing.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : names)
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// Whether the process has a handler of its own for `signal` (Linux: the SigCgt mask).
bool catchesSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // A process that has gone has no status file, so the answer is false and a polling caller
    // simply tries again until its timeout.
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // Files under /proc report size 0, so the content is read whole instead of looping until
    // atEnd().
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            // The 7 is the length of "SigCgt:"; the tab and blanks after it are trimmed and the
            // rest is hexadecimal.
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            // Signal n has bit n - 1: SIGTERM is 15, so a mask of 4000 shifted right by 14 gives
            // 1.
            return ok && ((mask >> (signal - 1)) & 1U) != 0;
        }
    }
    return false;
}

} // namespace

// QtTest runs the private slots in the order declared; a slot ending in _data is not a test but
// supplies the rows for the slot of the same name without the suffix.
class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void namesTheProgram();
    void loadsTheIcon();
    void tooltipsWakeUpAfter500Ms();
    void groupCaptionSitsInTheFrameEdge();
    void closingTheMainWindowEndsWithExitCode0();
    void startupFailureShowsBoxAndGives1();
    void startupFailureText_data();
    void startupFailureText();
    void withoutDisplayExplainsAndGivesNonZero();
    void endOfSessionEndsWithExitCode0();
    void closingTheWindowOnX11EndsWithExitCode0();
};

void ApplicationTest::namesTheProgram()
{
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tarvenix"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Tarvenix"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(TARVENIX_VERSION));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Velmorin"));
    // Desktops match a window to its desktop entry by this name, which is given without the
    // ".desktop" suffix.
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("example.velmorin.Tarvenix"));
}

void ApplicationTest::loadsTheIcon()
{
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QCOMPARE(sizes, QList<QSize>{QSize(32, 32)}); // the original, MAINICON.png in the resources

    QPushButton button;
    // A widget without an icon of its own or a parent falls back to the application's; equal cache
    // keys show that it is the same icon, not merely a similar one.
    QCOMPARE(button.windowIcon().cacheKey(), icon.cacheKey());
}

void ApplicationTest::tooltipsWakeUpAfter500Ms()
{
    QPushButton button(QStringLiteral("&Guardar"));
    button.setToolTip(QStringLiteral("Guarda el resultado en un fichero de texto"));
    QCOMPARE(button.style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, &button), 500);
}

// The caption "Unidad " of the unit group interrupts the frame's top edge, which runs through
// the middle of the caption's height; the rest of the frame is the platform style's.
void ApplicationTest::groupCaptionSitsInTheFrameEdge()
{
    // Fixed regional settings keep the window independent of the machine the test runs on.
    TformMenuPrincipal window([] { return tarvenix::RegionalSettings{',', '.'}; }, &FailureBox::show);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *group = window.findChild<QGroupBox *>(QStringLiteral("GroupBox1"));
    QVERIFY(group != nullptr);
    QCOMPARE(group->title(), QStringLiteral("Unidad "));

    const QFontMetrics metrics = group->fontMetrics();
    // The width includes the title's trailing blank. QRect::right() is the last column inside:
    // with an indent of 8 and a width of 40, left is 8 and right is 47, so the frame must resume
    // at 48.
    const QRect caption(TarvenixStyle::kCaptionIndent, 0,
                        metrics.size(Qt::TextShowMnemonic, group->title()).width(),
                        metrics.height());
    // Integer division: a height of 17 puts the line in row 8, and rows 0 to 7 must show the
    // window's face.
    const int line = metrics.height() / 2;
    // The pixel checks use widget coordinates directly on the image, which holds at a device pixel
    // ratio of 1.
    const QImage image = group->grab().toImage();
    const QColor face = group->palette().color(QPalette::Window);

    // Right of the caption: nothing above the line, the line itself.
    const int middle = group->width() / 2;
    for (int y = 0; y < line; ++y)
        QCOMPARE(image.pixelColor(middle, y), face);
    QVERIFY(image.pixelColor(middle, line) != face);
    // The line runs up to the caption and on after it, and is broken where the caption stands
    // (its trailing blank shows the window's face).
    QCOMPARE(image.pixelColor(caption.left() - 1, line), image.pixelColor(middle, line));
    QCOMPARE(image.pixelColor(caption.right() + 1, line), image.pixelColor(middle, line));
    // These two columns lie in the trailing blank, where no glyph can hide a line drawn through
    // the caption.
    for (int x = caption.right() - 1; x <= caption.right(); ++x)
        QCOMPARE(image.pixelColor(x, line), face);
}

// The flow of main(), in this process: create the window with the shell's settings, show it,
// run the loop; the window is closed from inside the loop, as a user would.
void ApplicationTest::closingTheMainWindowEndsWithExitCode0()
{
    auto *app = qobject_cast<TarvenixApplication *>(QCoreApplication::instance());
    QVERIFY(app != nullptr);
    // Kept outside the lambda because the window is destroyed before guard() returns.
    bool wasVisible = false;
    const int exitCode = StartupFailureBox::guard([app, &wasVisible] {
        TformMenuPrincipal formMenuPrincipal(app->regionalSettingsSource(), &FailureBox::show);
        formMenuPrincipal.show();
        // A zero timer fires only once exec() is running; a close before that would leave the loop
        // with no window to end it. As context object, the window also cancels the call if it dies
        // first.
        QTimer::singleShot(0, &formMenuPrincipal, [&formMenuPrincipal, &wasVisible] {
            wasVisible = formMenuPrincipal.isVisible();
            formMenuPrincipal.close();
        });
        return QApplication::exec();
    });
    QVERIFY(wasVisible);
    QCOMPARE(exitCode, 0);
}

void ApplicationTest::startupFailureShowsBoxAndGives1()
{
    // The probe has to be watching before guard() runs, since the modal box blocks until it is
    // dismissed.
    testing::MessageBoxProbe probe;
    // The return type is spelled out because a lambda that only throws would be deduced as void,
    // which yields no exit code.
    const int exitCode = StartupFailureBox::guard([]() -> int {
        throw EFCreateError("/sin/permiso/informe.txt");
    });
    QCOMPARE(exitCode, 1);
    QVERIFY(probe.seen);
    QCOMPARE(probe.title, QStringLiteral("Error de la aplicación"));
    // The module is the running executable, here the test program, so its name is looked up and
    // not written down.
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QCOMPARE(probe.text, QStringLiteral("Excepción EFCreateError en el módulo %1 en 00000000. \n"
                                        "Cannot create file /sin/permiso/informe.txt.")
                             .arg(module));
    QCOMPARE(probe.errorBoxDeviations(), QStringList());
}

void ApplicationTest::startupFailureText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    // The rows fix the rule for the ending: a full stop is added unless the message already ends
    // in one, so an empty message leaves a line holding just the stop.
    QTest::newRow("message without full stop")
        << "EWriteError" << "Stream write error"
        << "Excepción EWriteError en el módulo tarvenix en 00000000. \nStream write error.";
    QTest::newRow("message with full stop")
        << "EFOpenError" << "No se puede abrir."
        << "Excepción EFOpenError en el módulo tarvenix en 00000000. \nNo se puede abrir.";
    QTest::newRow("message ending in ! still gets one")
        << "runtime_error" << "¡Ya!"
        << "Excepción runtime_error en el módulo tarvenix en 00000000. \n¡Ya!.";
    QTest::newRow("empty message")
        << "int" << ""
        << "Excepción int en el módulo tarvenix en 00000000. \n.";
    // Text already inserted must not be searched again for placeholders, as chained arg() calls
    // would do.
    QTest::newRow("placeholders in the message stay as they are")
        << "runtime_error" << "%1 %2"
        << "Excepción runtime_error en el módulo tarvenix en 00000000. \n%1 %2.";
}

void ApplicationTest::startupFailureText()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(StartupFailureBox::text(Failure{kind, message}, QStringLiteral("tarvenix")), text);
}

void ApplicationTest::withoutDisplayExplainsAndGivesNonZero()
{
    QProcess program;
    // QT_QPA_PLATFORM goes too, since it could name a platform that needs no display and the
    // program would then start.
    program.setProcessEnvironment(
        environmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}));
    program.start(kProgram, {});
    QVERIFY(program.waitForFinished(30000));
    // The exit code means something only after a normal exit; an abort inside Qt would show up
    // here as a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // The whole stream is compared, so an additional warning from Qt would fail the test as well.
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()),
             GraphicalDesktop::missingMessage() + QLatin1Char('\n'));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QVERIFY(GraphicalDesktop::missingMessage().contains(QStringLiteral("xvfb-run ./build.sh run")));
}

// The program on the offscreen platform: it starts, runs its loop until the desktop session
// ends (SIGTERM, which it takes once its loop runs), and then ends normally with code 0.
void ApplicationTest::endOfSessionEndsWithExitCode0()
{
    QProcess program;
    QProcessEnvironment environment = environmentWithout({"DISPLAY", "WAYLAND_DISPLAY"});
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(kProgram, {});
    QVERIFY(program.waitForStarted(30000));
    // Until the handler is installed, SIGTERM has its default effect and kills the process, which
    // would count as a crash exit.
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(program.processId(), SIGTERM), 30000);
    QCOMPARE(program.state(), QProcess::Running);

    program.terminate();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// The program on a real X server: its window appears, gets the close request a window
// manager's close button sends, and the program ends with code 0.
void ApplicationTest::closingTheWindowOnX11EndsWithExitCode0()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed");

    // Xvfb picks a free display itself and writes its number to the file descriptor given.
    QProcess server;
    server.setProcessChannelMode(QProcess::SeparateChannels);
    server.setStandardErrorFile(QProcess::nullDevice());
    // Runs in the child between fork and exec: descriptor 3 becomes a copy of standard output, so
    // the display number arrives through the pipe QProcess already reads.
    server.setChildProcessModifier([] { ::dup2(STDOUT_FILENO, 3); });
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("3"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
    QVERIFY(server.waitForStarted(30000));
    // Waiting for a whole line avoids taking half a number; "99" and its newline then become
    // ":99".
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 30000);
    const std::string display = (":" + server.readLine().trimmed()).toStdString();
    // Declared after the server and before the closer and the program, so on every return, a
    // failed check included, those two are gone before the X server stops.
    auto stopServer = qScopeGuard([&server] {
        server.terminate();
        server.waitForFinished(30000);
    });

    X11WindowCloser closer(display);
    QVERIFY(closer.isConnected());

    QProcess program;
    // Without these two variables Qt is left to choose its platform from DISPLAY.
    QProcessEnvironment environment = environmentWithout({"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(display));
    program.setProcessEnvironment(environment);
    program.start(kProgram, {});
    QVERIFY(program.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(closer.hasWindow("Tarvenix"), 30000);
    QCOMPARE(program.state(), QProcess::Running);

    // Exactly one window may bear the name; a second top-level window would change the count.
    QCOMPARE(closer.closeWindows("Tarvenix"), 1);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// Returns 0 when all tests pass, otherwise a nonzero value from QtTest.
int runApplicationTest(int argc, char **argv)
{
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
