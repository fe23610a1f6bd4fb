// A stopping signal while the program waits in a nested loop of its own: the failure box, the
// save dialog, a folder scan. The real signal is sent to this process, whose application object
// is the program's; the flow is main()'s: create the window, show it, run the loop. Nothing here
// throws through Qt's code, so under the sanitizers it runs without leak suppressions: whatever
// the box, the dialog or the scan left behind would show.

#include "app/FailureBox.h"
#include "app/TarvenixApplication.h"
#include "scan/SizeScanner.h"
#include "tests/support/WindowControls.h"
#include "ui/DropSizeController.h"
#include "ui/UnidadMenuPrincipal.h"

#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include <signal.h>
#include <unistd.h>

using namespace tarvenix;

namespace {

// Drops `folder` on `window` as a file manager does.
void dropFolder(QWidget *window, const QString &folder)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder)});
    const QPoint middle = window->rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    QDragMoveEvent move(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
}

} // namespace

class StopSignalTest : public QObject
{
    Q_OBJECT

private slots:
    void endsEveryLoopWithExitCode0_data();
    void endsEveryLoopWithExitCode0();
};

void StopSignalTest::endsEveryLoopWithExitCode0_data()
{
    QTest::addColumn<QString>("inside");
    QTest::addColumn<int>("signal");

    for (const char *inside : {"failure box", "save dialog", "folder scan"}) {
        for (const auto &[name, signal] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP},
                                           std::pair{"SIGINT", SIGINT}}) {
            QTest::addRow("%s, %s", inside, name) << QString::fromLatin1(inside) << signal;
        }
    }
}

void StopSignalTest::endsEveryLoopWithExitCode0()
{
    QFETCH(QString, inside);
    QFETCH(int, signal);

    auto *app = qobject_cast<TarvenixApplication *>(QCoreApplication::instance());
    QVERIFY(app != nullptr);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    std::atomic<bool> scanCancelled = false;
    bool signalled = false;
    bool timedOut = false;

    const int exitCode = FailureBox::guardStartup([&] {
        TformMenuPrincipal window(app->regionalSettingsSource(), &FailureBox::show);
        const testing::WindowControls controls(&window);
        window.show();

        // What is open once the program waits inside it.
        std::function<bool()> isOpen;
        if (inside == QLatin1String("failure box")) {
            QTimer::singleShot(0, &window, [&window] {
                FailureBox::show(QStringLiteral("Stream write error"), &window);
            });
            isOpen = [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr; };
        } else if (inside == QLatin1String("save dialog")) {
            QTimer::singleShot(0, &window, [&controls] {
                QTest::keyClicks(controls.txtCatalogarTamano, QStringLiteral("1"));
                controls.bGuardar->click();
            });
            isOpen = [] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr; };
        } else {
            auto *scan = window.findChild<DropSizeController *>(QStringLiteral("dropSizeController"));
            scan->setScanFunction([&scanCancelled](SizeScanner &scanner, const std::vector<std::string> &paths) {
                const ScanResult result = scanner.scan(paths);
                while (!scanner.isCancelled())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                scanCancelled = true;
                return result;
            });
            QTimer::singleShot(0, &window, [&window, &folder] { dropFolder(&window, folder.path()); });
            isOpen = [scan] { return scan->isScanning(); };
        }

        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!isOpen())
                return;
            poll.stop();
            signalled = ::kill(::getpid(), signal) == 0;
        });
        poll.start(10);
        // Should the signal not end the loops, this does, with another code.
        QTimer fallback;
        fallback.setSingleShot(true);
        QObject::connect(&fallback, &QTimer::timeout, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(2);
        });
        fallback.start(20000);
        return QApplication::exec();
    });
    QVERIFY(signalled);
    QVERIFY(!timedOut);
    QCOMPARE(exitCode, 0);
    if (inside == QLatin1String("folder scan"))
        QVERIFY(scanCancelled); // the window's end cancelled the scan and waited for its thread
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

int main(int argc, char *argv[])
{
    // The program takes no signal that was ignored when it started; the test sends them all.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        std::signal(signal, SIG_DFL);
    TarvenixApplication app(argc, argv);
    // QtTest's crash handler would take the signals before the program's handler.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    arguments << QStringLiteral("-nocrashhandler");
    StopSignalTest test;
    return QTest::qExec(&test, arguments);
}

#include "StopSignalTest.moc"
