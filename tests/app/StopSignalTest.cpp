// A stopping signal while the program waits in a nested loop of its own (the failure box, the
// save dialog) or on a worker held by a file system that stops answering (a scan, a save). The
// real signal is sent to this process, whose application object is the program's; the flow is
// main()'s: create the window, show it, run the loop, destroy the window, all within a second
// of the signal. Nothing here throws through Qt's code, so under the sanitizers it runs without
// leak suppressions: whatever the box, the dialog or the workers left behind would show.

#include "app/FailureBox.h"
#include "app/TarvenixApplication.h"
#include "tests/support/HungMount.h"
#include "tests/support/InProcessSaveDialog.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/WindowControls.h"
#include "ui/DropSizeController.h"
#include "ui/ReportSaver.h"
#include "ui/UnidadMenuPrincipal.h"
#include "ui/WorkerProcess.h"

#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>

#include <signal.h>
#include <unistd.h>

using namespace tarvenix;

namespace {

// Drops `path` on `window` as a file manager does.
void dropPath(QWidget *window, const QString &path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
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

    for (const char *inside : {"failure box", "save dialog", "stuck scan", "stuck save"}) {
        for (const auto &[name, signal] :
             {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGHUP", SIGHUP}, std::pair{"SIGINT", SIGINT}}) {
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
    std::optional<testing::HungMount> mount;
    if (inside.startsWith(QLatin1String("stuck"))) {
        const bool scan = inside == QLatin1String("stuck scan");
        mount.emplace(scan ? QStringLiteral("getattr") : QStringLiteral("write"));
        if (!mount->isMounted())
            QSKIP(qPrintable(mount->whyNot()));
    }
    const QString stuckPath = mount ? mount->path() + QStringLiteral("/colgado.txt") : QString();
    std::optional<testing::ModalDriver<QFileDialog>> answer;
    bool signalled = false;
    bool timedOut = false;
    QElapsedTimer sinceSignal;

    const int exitCode = FailureBox::guardStartup([&] {
        TformMenuPrincipal window(app->regionalSettingsSource(), &FailureBox::show);
        const testing::WindowControls controls(&window);
        window.show();

        // What is open once the program waits inside it.
        std::function<bool()> isOpen;
        if (inside == QLatin1String("failure box")) {
            QTimer::singleShot(
                0, &window, [&window] { FailureBox::show(QStringLiteral("Stream write error"), &window); });
            isOpen = [] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr; };
        } else if (inside == QLatin1String("save dialog")) {
            QTimer::singleShot(0, &window, [&controls] {
                QTest::keyClicks(controls.txtCatalogarTamano, QStringLiteral("1"));
                controls.bGuardar->click();
            });
            isOpen = [] { return qobject_cast<QFileDialog *>(QApplication::activeModalWidget()) != nullptr; };
        } else if (inside == QLatin1String("stuck scan")) {
            auto *scan = window.findChild<DropSizeController *>(QStringLiteral("dropSizeController"));
            QTimer::singleShot(0, &window, [&window, &stuckPath] { dropPath(&window, stuckPath); });
            // The worker has had the time to reach the mount.
            isOpen = [scan, since = std::make_shared<QElapsedTimer>()] {
                if (!since->isValid())
                    since->start();
                return scan->isScanning() && since->elapsed() > 300;
            };
        } else {
            answer.emplace([&stuckPath](QFileDialog *dialog) {
                auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, stuckPath);
                QTest::keyClick(name, Qt::Key_Return);
            });
            QTimer::singleShot(0, &window, [&controls] {
                QTest::keyClicks(controls.txtCatalogarTamano, QStringLiteral("1"));
                controls.bGuardar->click();
            });
            // The file is made and its write waits.
            isOpen = [&stuckPath] {
                return QFile::exists(stuckPath) && QApplication::activeModalWidget() == nullptr;
            };
        }

        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!isOpen())
                return;
            poll.stop();
            sinceSignal.start();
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
    const qint64 ending = sinceSignal.elapsed();
    QVERIFY(signalled);
    QVERIFY(!timedOut);
    QCOMPARE(exitCode, 0);
    QVERIFY2(ending < 1000, qPrintable(QStringLiteral("%1 ms from the signal to the end").arg(ending)));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

int main(int argc, char *argv[])
{
    // The program takes no signal that was ignored when it started; the test sends them all.
    for (const int signal : {SIGTERM, SIGHUP, SIGINT})
        std::signal(signal, SIG_DFL);
    TarvenixApplication app(argc, argv);
    WorkerProcess::setProgram(QStringLiteral(TARVENIX_WORKER));
    // The dialog in this process, where the test finds it open; the program's own process for
    // it is tried on a real display (tests/desktop/SaveDialogTest.py).
    ReportSaver::setPromptMaker(testing::InProcessSaveDialog::maker());
    // QtTest's crash handler would take the signals before the program's handler.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    arguments << QStringLiteral("-nocrashhandler");
    StopSignalTest test;
    return QTest::qExec(&test, arguments);
}

#include "StopSignalTest.moc"
