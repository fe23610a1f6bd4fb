#include "app/GraphicalDesktop.h"
#include "app/TarvenixApplication.h"
#include "app/TarvenixStyle.h"
#include "app/FailureBox.h"
#include "tests/support/HungMount.h"
#include "tests/support/MessageBoxProbe.h"
#include "tests/app/ShellTests.h"
#include "tests/app/X11WindowCloser.h"
#include "ui/UnidadMenuPrincipal.h"
#include "tarvenix/Config.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QIcon>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <optional>
#include <stdexcept>

#include <signal.h>
#include <unistd.h>

using namespace tarvenix;

namespace {

// A failure of a named kind, as the start-up failure box shows it.
class EFCreateError : public std::runtime_error
{
public:
    explicit EFCreateError(const std::string &path)
        : std::runtime_error("Cannot create file " + path)
    {
    }
};

} // namespace

namespace {

const QString kProgram = QStringLiteral(TARVENIX_EXECUTABLE);

QProcessEnvironment environmentWithout(std::initializer_list<const char *> names)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : names)
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// What picks and tunes the desktop: each test sets the ones it needs.
QProcessEnvironment environmentWithoutDesktop()
{
    return environmentWithout({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
                               "QT_SCALE_FACTOR", "QT_DEBUG_PLUGINS", "QT_LOGGING_RULES",
                               "QT_FATAL_WARNINGS"});
}

// `environment` with `assignments` ("NAME=value") added.
QProcessEnvironment withVariables(QProcessEnvironment environment, const QStringList &assignments)
{
    for (const QString &assignment : assignments)
        environment.insert(assignment.section(QLatin1Char('='), 0, 0),
                           assignment.section(QLatin1Char('='), 1));
    return environment;
}

// The program starts with the stopping signals as a desktop starts it: their default actions,
// whatever this test process inherited; SIGHUP ignored when `hangUpIgnored`, as under nohup.
void startProgram(QProcess &program, bool hangUpIgnored = false, const QStringList &arguments = {})
{
    program.setChildProcessModifier([hangUpIgnored] {
        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            ::signal(signal, SIG_DFL);
        if (hangUpIgnored)
            ::signal(SIGHUP, SIG_IGN);
    });
    program.start(kProgram, arguments);
}

// An X server of the test's own. Xvfb picks a free display itself and writes its number to the
// file descriptor given, so that tests running side by side never collide.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        server_.setStandardErrorFile(QProcess::nullDevice());
        server_.setChildProcessModifier([] { ::dup2(STDOUT_FILENO, 3); });
        server_.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        if (server_.waitForStarted(30000) && server_.waitForReadyRead(30000))
            name_ = ":" + server_.readLine().trimmed().toStdString();
    }
    ~VirtualDisplay()
    {
        server_.terminate();
        server_.waitForFinished(30000);
    }

    // Empty when Xvfb is missing or did not start.
    const std::string &name() const { return name_; }

    // For a program on this display, with a runtime folder of its own (Qt warns without one).
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment environment = environmentWithoutDesktop();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(name_));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        return environment;
    }

private:
    QProcess server_;
    std::string name_;
    QTemporaryDir runtime_;
};

// The built program, started as startProgram() starts it, with its window on an X server of the
// test's own. Each test checks first that Xvfb is there, then that the window appeared.
struct ProgramOnDisplay {
    // `variables` ("NAME=value") are added to the program's environment.
    explicit ProgramOnDisplay(const QStringList &variables = {}, bool hangUpIgnored = false,
                              const QStringList &arguments = {})
    {
        if (!hasDisplay())
            return;
        closer.emplace(display.name());
        program.setProcessEnvironment(withVariables(display.programEnvironment(), variables));
        startProgram(program, hangUpIgnored, arguments);
        windowShown = closer->isConnected() && program.waitForStarted(30000) &&
                      QTest::qWaitFor([this] { return closer->hasWindow("Tarvenix"); }, 30000);
    }

    bool hasDisplay() const { return !display.name().empty(); }

    // Destroyed in the reverse order: the program ends before its display.
    const VirtualDisplay display;
    std::optional<X11WindowCloser> closer;
    QProcess program;
    bool windowShown = false;
};

// Whether the process has a handler of its own for `signal` (Linux: the SigCgt mask).
bool catchesSignal(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && ((mask >> (signal - 1)) & 1U) != 0;
        }
    }
    return false;
}

} // namespace

class ApplicationTest : public QObject
{
    Q_OBJECT

private slots:
    void namesTheProgram();
    void loadsTheIcon();
    void tooltipsWakeUpAfter500Ms();
    void groupCaptionSitsInTheFrameEdge();
    void closingTheMainWindowEndsWithExitCode0();
    void startupFailureShowsBoxAndGives1_data();
    void startupFailureShowsBoxAndGives1();
    void startupFailureText_data();
    void startupFailureText();
    void desktopThatCannotBeOpened_data();
    void desktopThatCannotBeOpened();
    void scaleFactorNote_data();
    void scaleFactorNote();
    void absurdScaleFactorIsLeftOut_data();
    void absurdScaleFactorIsLeftOut();
    void stopSignalEndsWithExitCode0_data();
    void stopSignalEndsWithExitCode0();
    void endOfSessionBeforeTheWindowEndsWithExitCode0();
    void closingTheWindowOnX11EndsWithExitCode0();
    void aStuckScanDoesNotHoldTheEnd_data();
    void aStuckScanDoesNotHoldTheEnd();
};

void ApplicationTest::namesTheProgram()
{
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Tarvenix"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Tarvenix"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(TARVENIX_VERSION));
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Velmorin"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("example.velmorin.Tarvenix"));
}

void ApplicationTest::loadsTheIcon()
{
    const QIcon icon = QApplication::windowIcon();
    QVERIFY(!icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    QCOMPARE(sizes, QList<QSize>{QSize(32, 32)}); // the original, MAINICON.xpm compiled in

    QPushButton button;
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
    TformMenuPrincipal window([] { return tarvenix::RegionalSettings{',', '.'}; }, &FailureBox::show);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *group = window.findChild<QGroupBox *>(QStringLiteral("GroupBox1"));
    QVERIFY(group != nullptr);
    QCOMPARE(group->title(), QStringLiteral("Unidad "));

    const QFontMetrics metrics = group->fontMetrics();
    const QRect caption(TarvenixStyle::kCaptionIndent, 0,
                        metrics.size(Qt::TextShowMnemonic, group->title()).width(), metrics.height());
    const int line = metrics.height() / 2;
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
    for (int x = caption.right() - 1; x <= caption.right(); ++x)
        QCOMPARE(image.pixelColor(x, line), face);
}

// The flow of main(), in this process: create the window with the shell's settings, show it,
// run the loop; the window is closed from inside the loop, as a user would.
void ApplicationTest::closingTheMainWindowEndsWithExitCode0()
{
    auto *app = qobject_cast<TarvenixApplication *>(QCoreApplication::instance());
    QVERIFY(app != nullptr);
    bool wasVisible = false;
    const int exitCode = FailureBox::guardStartup([app, &wasVisible] {
        TformMenuPrincipal formMenuPrincipal(app->regionalSettingsSource(), &FailureBox::show);
        formMenuPrincipal.show();
        QTimer::singleShot(0, &formMenuPrincipal, [&formMenuPrincipal, &wasVisible] {
            wasVisible = formMenuPrincipal.isVisible();
            formMenuPrincipal.close();
        });
        return QApplication::exec();
    });
    QVERIFY(wasVisible);
    QCOMPARE(exitCode, 0);
}

// What the box shows of the exception: the class name without namespaces and what() for a
// std::exception, the type's name and no message for anything else.
void ApplicationTest::startupFailureShowsBoxAndGives1_data()
{
    QTest::addColumn<bool>("standard");
    QTest::addColumn<QString>("shown");

    QTest::newRow("std::exception") << true
                                    << "Excepción EFCreateError en el módulo %1 en 00000000. \n"
                                       "Cannot create file /sin/permiso/informe.txt.";
    QTest::newRow("an int") << false << "Excepción int en el módulo %1 en 00000000. \n.";
}

void ApplicationTest::startupFailureShowsBoxAndGives1()
{
    QFETCH(bool, standard);
    QFETCH(QString, shown);
    testing::MessageBoxProbe probe;
    const int exitCode = FailureBox::guardStartup([standard]() -> int {
        if (standard)
            throw EFCreateError("/sin/permiso/informe.txt");
        throw 42;
    });
    QCOMPARE(exitCode, 1);
    QVERIFY(probe.seen);
    QCOMPARE(probe.title, QStringLiteral("Error de la aplicación"));
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QCOMPARE(probe.text, shown.arg(module));
    QCOMPARE(probe.errorBoxDeviations(), QStringList());
}

void ApplicationTest::startupFailureText_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");

    QTest::newRow("message without full stop")
        << "EWriteError"
        << "Stream write error"
        << "Excepción EWriteError en el módulo tarvenix en 00000000. \nStream write error.";
    QTest::newRow("message with full stop")
        << "EFOpenError"
        << "No se puede abrir."
        << "Excepción EFOpenError en el módulo tarvenix en 00000000. \nNo se puede abrir.";
    QTest::newRow("message ending in ! still gets one")
        << "runtime_error"
        << "¡Ya!"
        << "Excepción runtime_error en el módulo tarvenix en 00000000. \n¡Ya!.";
    QTest::newRow("empty message") << "int"
                                   << ""
                                   << "Excepción int en el módulo tarvenix en 00000000. \n.";
    QTest::newRow("placeholders in the message stay as they are")
        << "runtime_error"
        << "%1 %2"
        << "Excepción runtime_error en el módulo tarvenix en 00000000. \n%1 %2.";
}

void ApplicationTest::startupFailureText()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QString, text);
    QCOMPARE(FailureBox::startupText(kind, message, QStringLiteral("tarvenix")), text);
}

// Every way the desktop can fail to open ends with the program's own sentence and exit code 1,
// never with Qt's abort.
void ApplicationTest::desktopThatCannotBeOpened_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("message");

    const QString tail = QStringLiteral(") y necesita uno para mostrar su ventana.");
    const QString opening = QStringLiteral("Tarvenix no ha podido abrir el escritorio gráfico (");
    QTest::newRow("no display named")
        << QStringList()
        << "Tarvenix no ha encontrado ningún escritorio gráfico (no hay DISPLAY ni "
           "WAYLAND_DISPLAY) y necesita uno para mostrar su ventana.";
    QTest::newRow("no X server at the display")
        << QStringList{"DISPLAY=:64999"} << opening + "DISPLAY=:64999" + tail;
    QTest::newRow("Wayland without a compositor")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=tarvenix-none"}
        << opening + "QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY=tarvenix-none" + tail;
    QTest::newRow("Wayland session, neither Wayland nor X answers")
        << QStringList{"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=tarvenix-none", "DISPLAY=:64999"}
        << opening + "DISPLAY=:64999, WAYLAND_DISPLAY=tarvenix-none" + tail;
    QTest::newRow("platform plug-in not installed")
        << QStringList{"QT_QPA_PLATFORM=tarvenix-none"} << opening + "QT_QPA_PLATFORM=tarvenix-none" + tail;
}

void ApplicationTest::desktopThatCannotBeOpened()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, message);

    // A runtime folder of the test's own, empty: no compositor, and the Wayland library quiet.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcess program;
    program.setProcessEnvironment(
        withVariables(environmentWithoutDesktop(), environment << "XDG_RUNTIME_DIR=" + runtime.path()));
    startProgram(program);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), message + QLatin1Char('\n'));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

void ApplicationTest::scaleFactorNote_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("leftOut");

    QTest::newRow("zero") << QByteArray("0") << true;
    QTest::newRow("negative zero") << QByteArray("-0") << true;
    QTest::newRow("negative") << QByteArray("-1") << true;
    QTest::newRow("NaN") << QByteArray("nan") << true;
    QTest::newRow("infinity") << QByteArray("inf") << true;
    QTest::newRow("just below the least") << QByteArray("0.099") << true;
    QTest::newRow("just above the most") << QByteArray("10.01") << true;
    QTest::newRow("far too large") << QByteArray("1e30") << true;
    QTest::newRow("the least") << QByteArray("0.1") << false;
    QTest::newRow("the most") << QByteArray("10") << false;
    QTest::newRow("fraction") << QByteArray("1.5") << false;
    QTest::newRow("blanks around") << QByteArray(" 2 ") << false;
    QTest::newRow("exponent") << QByteArray("1e0") << false;
    QTest::newRow("unset") << QByteArray() << false;
    QTest::newRow("no number, Qt ignores it") << QByteArray("x") << false;
    QTest::newRow("decimal comma, Qt ignores it") << QByteArray("0,5") << false;
}

void ApplicationTest::scaleFactorNote()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, leftOut);
    const std::optional<QString> note = GraphicalDesktop::scaleFactorNote(value);
    if (leftOut) {
        QCOMPARE(note, std::optional<QString>(
                           "Tarvenix no tiene en cuenta QT_SCALE_FACTOR=" + QString::fromLatin1(value) +
                           ": ha de ser un número entre 0,1 y 10."));
    } else {
        QCOMPARE(note, std::nullopt);
    }
}

// The program on a real X server with a scale factor Qt cannot paint with: it says so, opens
// its window at the desktop's scale, and ends normally.
void ApplicationTest::absurdScaleFactorIsLeftOut_data()
{
    QTest::addColumn<QString>("factor");
    QTest::addColumn<QString>("note");

    const QString range = QStringLiteral(": ha de ser un número entre 0,1 y 10.\n");
    const QString leftOut = QStringLiteral("Tarvenix no tiene en cuenta QT_SCALE_FACTOR=");
    QTest::newRow("zero") << "0" << leftOut + "0" + range;
    QTest::newRow("NaN") << "nan" << leftOut + "nan" + range;
    QTest::newRow("a thousand") << "1000" << leftOut + "1000" + range;
    QTest::newRow("two, kept") << "2" << QString();
}

void ApplicationTest::absurdScaleFactorIsLeftOut()
{
    QFETCH(QString, factor);
    QFETCH(QString, note);
    ProgramOnDisplay run({"QT_SCALE_FACTOR=" + factor});
    if (!run.hasDisplay())
        QSKIP("Xvfb is not installed");
    QVERIFY(run.windowShown);

    QProcess &program = run.program;
    program.terminate();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), note);
}

// The program's window on a real X server, told to stop by a signal: an orderly end with code 0.
// A signal ignored when the program started (nohup) stays ignored.
void ApplicationTest::stopSignalEndsWithExitCode0_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("hangUpIgnored");

    QTest::newRow("SIGTERM, the session ends") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP, the terminal closes") << int(SIGHUP) << false;
    QTest::newRow("SIGINT, Ctrl+C") << int(SIGINT) << false;
    QTest::newRow("SIGHUP under nohup") << int(SIGHUP) << true;
}

void ApplicationTest::stopSignalEndsWithExitCode0()
{
    QFETCH(int, signal);
    QFETCH(bool, hangUpIgnored);
    ProgramOnDisplay run({}, hangUpIgnored);
    if (!run.hasDisplay())
        QSKIP("Xvfb is not installed");
    QVERIFY(run.windowShown);

    QProcess &program = run.program;
    QCOMPARE(::kill(static_cast<pid_t>(program.processId()), signal), 0);
    if (hangUpIgnored) {
        QVERIFY(!program.waitForFinished(500));
        QVERIFY(run.closer->hasWindow("Tarvenix"));
        program.terminate();
    }
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// The program on the offscreen platform, told to stop as early as it takes the signal, before
// or while its window is made: the signal waits for the loop, which then ends with code 0.
void ApplicationTest::endOfSessionBeforeTheWindowEndsWithExitCode0()
{
    QProcess program;
    program.setProcessEnvironment(withVariables(environmentWithoutDesktop(), {"QT_QPA_PLATFORM=offscreen"}));
    startProgram(program);
    QVERIFY(program.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(program.processId(), SIGTERM), 30000);
    QVERIFY(catchesSignal(program.processId(), SIGHUP));
    QVERIFY(catchesSignal(program.processId(), SIGINT));

    program.terminate();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// The program on a real X server: its window appears, gets the close request a window
// manager's close button sends, and the program ends with code 0.
void ApplicationTest::closingTheWindowOnX11EndsWithExitCode0()
{
    ProgramOnDisplay run;
    if (!run.hasDisplay())
        QSKIP("Xvfb is not installed");
    QVERIFY(run.windowShown);
    QProcess &program = run.program;
    QCOMPARE(program.state(), QProcess::Running);

    QCOMPARE(run.closer->closeWindows("Tarvenix"), 1);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// The program started on a path of a mount that stops answering and a good file: its scan waits
// for good, and every way of closing still ends the program with code 0 within a second.
void ApplicationTest::aStuckScanDoesNotHoldTheEnd_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("SIGTERM") << "SIGTERM";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("the title bar") << "title bar";
}

void ApplicationTest::aStuckScanDoesNotHoldTheEnd()
{
    QFETCH(QString, how);
    testing::HungMount mount(QStringLiteral("getattr"));
    if (!mount.isMounted())
        QSKIP(qPrintable(mount.whyNot()));
    QTemporaryFile good;
    QVERIFY(good.open());
    ProgramOnDisplay run({}, false, {mount.path() + QStringLiteral("/colgado"), good.fileName()});
    if (!run.hasDisplay())
        QSKIP("Xvfb is not installed");
    QVERIFY(run.windowShown);
    QTest::qWait(500); // the scan's process reaches the mount

    QProcess &program = run.program;
    QElapsedTimer clock;
    if (how == QLatin1String("SIGTERM")) {
        clock.start();
        QCOMPARE(::kill(static_cast<pid_t>(program.processId()), SIGTERM), 0);
    } else if (how == QLatin1String("Escape")) {
        QProcess xdotool;
        xdotool.setProcessEnvironment(program.processEnvironment());
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("^Tarvenix$"),
                       QStringLiteral("windowfocus"), QStringLiteral("--sync")});
        QVERIFY(xdotool.waitForFinished(30000));
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        clock.start();
        QVERIFY(xdotool.waitForFinished(30000));
    } else {
        clock.start();
        QCOMPARE(run.closer->closeWindows("Tarvenix"), 1);
    }
    QVERIFY(program.waitForFinished(30000));
    const qint64 ending = clock.elapsed();
    QVERIFY2(ending < 1000, qPrintable(QStringLiteral("ended %1 ms after the request").arg(ending)));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

int runApplicationTest(int argc, char **argv)
{
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ApplicationTest.moc"
