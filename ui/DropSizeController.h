#pragma once

#include "path/NativePath.h"
#include "protocol/WorkerProtocol.h"
#include "ui/RegionalSettingsSource.h"

#include <QObject>

#include <vector>

class QWidget;

namespace tarvenix {

class WorkerProcess;

// Files and folders dropped on a window are measured: their exact size in bytes.
//
// Dragging local files or folders (a "text/uri-list" of file URLs) over the window is accepted
// as a copy, so the source never moves or deletes anything; anything else (a web address, a
// remote file, plain text, or a list mixing them with local files) is refused and shows the
// no-entry pointer.
//
// A drop starts a scan (worker/ScanJob.h) in a process of its own, so that a file system that
// stops answering holds nothing but that process. While it runs, progressed() tells what it has
// counted so far, four times a second, as the summary shows it:
//   "Calculando… 12.345 ficheros, 3,20 GB"
// (the file count with the regional thousands separator, the size as the window's own summary
// writes it). cancel(), a new drop or closing the window lets the scan go at once, waiting for
// nothing; nothing it counted is reported then. When the scan is done, measured() hands over
// the total in bytes, digits only ("1048576"), and, when entries could not be read, the note
// for the summary (" (3 elementos sin leer)", " (1 elemento sin leer)"; else empty); the total
// is that of what was read. Should the scan run out of memory, or its process not start or end
// without a result, failed() is emitted instead; when every path was left out as naming
// nothing, nothingMeasured(). When the helper program cannot be run, helperUnusable() hands over
// the failure box's sentence naming it (WorkerProcess::unusable()).
//
// A file system that stops answering leaves helpers stuck (WorkerProcess::stuckOn()). Once
// kStuckHelpersPerFileSystem of them wait on a file system, a drop from it starts no other:
// notAnswering() hands over the summary that says so, naming the file system's mount point (on
// Windows its volume or share), "El sistema de ficheros de /media/red no responde"; drops from
// every other file system are measured as always.
//
// Example: dropping a 1000-byte file together with a 48-byte one emits measured("1048", "").
class DropSizeController : public QObject
{
    Q_OBJECT

public:
    // Takes the drops of `window`, whose child it becomes.
    DropSizeController(QWidget *window, RegionalSettingsSource regionalSettings);

    static constexpr int kStuckHelpersPerFileSystem = 4;

    bool isScanning() const { return worker_ != nullptr; }

    // Measures `paths` exactly as a drop of them: progress, result and unreadable items alike;
    // with `leaveOutNothing`, the paths that name nothing are left out rather than counted
    // unreadable (the command line's rule). Paths as the system names them, absolute or
    // relative to the working folder.
    void start(const std::vector<NativePath> &paths, bool leaveOutNothing = false);
    // Lets the running scan go, if any; it reports nothing.
    void cancel();

signals:
    void progressed(const QString &summary);
    void measured(const QString &digits, const QString &unreadableNote);
    void failed();
    void nothingMeasured();
    void notAnswering(const QString &summary);
    void helperUnusable(const QString &sentence);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void take(const QByteArray &line);
    void showProgress(const WorkerProtocol::ScanProgress &progress);

    RegionalSettingsSource regionalSettings_;
    WorkerProcess *worker_ = nullptr; // the running scan, or null
};

} // namespace tarvenix
