// The window's open files while helpers are stuck on a file system that stops answering: the
// count before, with N scans let go while each waits on the FUSE file system that never answers
// (tests/support/HungFs.py), and once that file system is gone.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_stuck_helper_files [N]
//
// N defaults to 20. The scans are started and let go as the window does, one WorkerProcess each,
// without the window's bound per file system.

#include "tests/support/HungMount.h"
#include "ui/FileSystemName.h"
#include "ui/WorkerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include <cstdio>
#include <cstdlib>

using namespace tarvenix;

namespace {

int openFiles()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    WorkerProcess::setProgram(QStringLiteral(TARVENIX_WORKER));
    testing::HungMount mount(QStringLiteral("getattr"));
    if (!mount.isMounted()) {
        std::fprintf(stderr, "%s\n", qPrintable(mount.whyNot()));
        return 1;
    }
    const NativePath fileSystem = FileSystemName::of(QFile::encodeName(mount.path()).toStdString());
    const int before = openFiles();
    for (int i = 1; i <= count; ++i) {
        // A folder each: FUSE looks up one name at a time in a folder.
        const QString folder = QStringLiteral("d%1").arg(i);
        QDir(mount.path()).mkdir(folder);
        const QByteArray path = QFile::encodeName(mount.path() + QLatin1Char('/') + folder +
                                                  QStringLiteral("/colgado"));
        auto *worker = new WorkerProcess(
            WorkerProcess::Job::Scan, WorkerProtocol::scanInput({{path.toStdString()}, false}), {fileSystem});
        if (!mount.waitForHung(i)) {
            std::fprintf(stderr, "helper %d never reached the file system\n", i);
            return 1;
        }
        worker->abandon();
    }
    if (!QTest::qWaitFor([&] { return WorkerProcess::stuckOn(fileSystem) == count; }, 10000))
        std::fprintf(stderr, "not all %d helpers stuck\n", count);
    QTest::qWait(200); // the let-go helpers' input pipes, closed from the event loop
    const int stuck = openFiles();
    std::printf("open files: %d before, %d with %d helpers stuck (%d stuck), ", before, stuck, count,
                WorkerProcess::stuckOn(fileSystem));
    mount.release();
    if (!QTest::qWaitFor([&] { return WorkerProcess::stuckOn(fileSystem) == 0; }, 10000))
        std::fprintf(stderr, "helpers still stuck\n");
    std::printf("%d once they ended (the mount's own 3 closed too)\n", openFiles());
    return 0;
}
