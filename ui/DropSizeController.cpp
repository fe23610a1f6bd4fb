/*
 * Measures files dropped on a window by handing their paths to a worker process and turning its
 * lines into signals with Spanish text. The event filter accepts drags of local files and passes a
 * drop to start(), which replaces a running scan. Lines from the worker reach take(): progress
 * records update the text, and the first other line ends the scan. worker_ is null whenever no
 * scan is running, and cancel() is what clears it.
 */
#include "ui/DropSizeController.h"

#include "conversion/FormatFloat.h"
#include "conversion/SizeConversion.h"
#include "codepage/Windows1252.h"
#include "ui/FileSystemName.h"
#include "ui/NativePathText.h"
#include "ui/WorkerProcess.h"

#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace tarvenix {

namespace {

// The paths of a drag that holds local files only; nullopt for anything else.
std::optional<std::vector<NativePath>> localPaths(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.isEmpty())
        return std::nullopt;
    std::vector<NativePath> paths;
    // One URL that gives no local path rejects the whole drag, so a mixed drop is never measured
    // in part.
    for (const QUrl &url : urls) {
        std::optional<NativePath> path = NativePathText::fromLocalFileUrl(url);
        if (!path)
            return std::nullopt;
        paths.push_back(std::move(*path));
    }
    return paths;
}

// Accepts the drag as a copy when it is one of local files and the source allows a copy.
bool acceptAsCopy(QDropEvent *event)
{
    if (!(event->possibleActions() & Qt::CopyAction) || !localPaths(event->mimeData())) {
        event->ignore();
        return false;
    }
    // The copy is set even if the source proposed a move, since a source told of a move may delete
    // its files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

// A count as the report writes a number of bytes: "12.345".
QString counted(std::uint64_t count, RegionalSettings settings)
{
    // A double holds counts exactly up to 2^53; larger ones are rounded to the nearest double.
    return Windows1252::toUnicode(
        FormatFloat(static_cast<double>(count), 0, settings.decimalSeparator, settings.thousandsSeparator));
}

} // namespace

DropSizeController::DropSizeController(QWidget *window, RegionalSettingsSource regionalSettings)
    : QObject(window),
      regionalSettings_(std::move(regionalSettings))
{
    setObjectName(QStringLiteral("dropSizeController"));
    window->setAcceptDrops(true);
    // A filter rather than the window's own drag handlers: the window is any QWidget.
    window->installEventFilter(this);
}

bool DropSizeController::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        acceptAsCopy(static_cast<QDropEvent *>(event));
        // Handled here whether accepted or ignored, so the window's own drag handlers do not run.
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (acceptAsCopy(drop))
            start(*localPaths(drop->mimeData()));
        return true;
    }
    case QEvent::Close:
        cancel();
        // The scan is dropped, but the window must still receive the close event.
        return false;
    default:
        return false;
    }
}

void DropSizeController::start(const std::vector<NativePath> &paths, bool leaveOutNothing)
{
    // Comes before the check below, so a drop that is then refused has still ended the previous
    // scan.
    cancel();
    std::vector<NativePath> fileSystems;
    for (const NativePath &path : paths) {
        NativePath fileSystem = FileSystemName::of(path);
        // A further worker on a file system that already holds this many stuck ones would probably
        // hang too, so none is started, even if the other paths lie elsewhere.
        if (WorkerProcess::stuckOn(fileSystem) >= kStuckHelpersPerFileSystem) {
            emit notAnswering(QStringLiteral("El sistema de ficheros de %1 no responde")
                                  .arg(QDir::toNativeSeparators(NativePathText::toText(fileSystem))));
            return;
        }
        // Each file system is listed once: three paths on two file systems give two entries.
        if (std::find(fileSystems.begin(), fileSystems.end(), fileSystem) == fileSystems.end())
            fileSystems.push_back(std::move(fileSystem));
    }
    const std::string input = WorkerProtocol::scanInput({paths, leaveOutNothing});
    worker_ = new WorkerProcess(WorkerProcess::Job::Scan, input, std::move(fileSystems), this);
    connect(worker_, &WorkerProcess::lineRead, this, &DropSizeController::take);
    connect(worker_, &WorkerProcess::ended, this, [this] {
        // cancel() runs before the signal, so a listener may call start() at once without its new
        // worker being cancelled here.
        cancel();
        emit failed();
    });
    connect(worker_, &WorkerProcess::unusable, this, [this](const QString &sentence) {
        cancel();
        emit helperUnusable(sentence);
    });
    // Shows a text straight away from a value-initialised record, before the worker has written a
    // line.
    showProgress({});
}

void DropSizeController::cancel()
{
    // worker_ is cleared before abandon() runs, so a nested call to cancel() finds nothing to do.
    if (worker_)
        std::exchange(worker_, nullptr)->abandon();
}

void DropSizeController::take(const QByteArray &line)
{
    const std::optional<WorkerProtocol::ScanRecord> record = WorkerProtocol::scanRecord(line.toStdString());
    if (const auto *progress = record ? std::get_if<WorkerProtocol::ScanProgress>(&*record) : nullptr) {
        showProgress(*progress);
        return;
    }
    cancel(); // whatever else the scan says is its last word
    const auto *end = record ? std::get_if<WorkerProtocol::ScanEnd>(&*record) : nullptr;
    // An unreadable line, a record of another kind and an incomplete scan all count as failure.
    if (!end || !end->complete) {
        emit failed();
        return;
    }
    if (end->measured == 0) {
        emit nothingMeasured();
        return;
    }
    const RegionalSettings settings = regionalSettings_();
    // The space on disk may pass 2^64 too; its nearest double is summarised like the bytes.
    QString note = QStringLiteral(" (%1 en disco)")
                       .arg(Windows1252::toUnicode(sizeSummary(end->allocated.toDouble(), settings)));
    // With 2 elements unreadable, " (2 elementos sin leer)" follows the space on disk; with 1 the
    // singular is used, and with 0 nothing is added.
    if (end->unreadable != 0) {
        note += (end->unreadable == 1 ? QStringLiteral(" (%1 elemento sin leer)")
                                      : QStringLiteral(" (%1 elementos sin leer)"))
                    .arg(counted(end->unreadable, settings));
    }
    // The total goes out as digits, not through a double, so it is not rounded as the space on
    // disk may be.
    emit measured(QString::fromStdString(end->bytes.digits()), note);
}

void DropSizeController::showProgress(const WorkerProtocol::ScanProgress &progress)
{
    const RegionalSettings settings = regionalSettings_();
    // The count may pass 2^64; its nearest double is what the entry would hold.
    const std::string size = sizeSummary(progress.bytes.toDouble(), settings);
    // Only a count of exactly 1 takes the singular; 0 reads "0 ficheros".
    emit progressed((progress.files == 1 ? QStringLiteral(u"Calculando\u2026 %1 fichero, %2")
                                         : QStringLiteral(u"Calculando\u2026 %1 ficheros, %2"))
                        .arg(counted(progress.files, settings), Windows1252::toUnicode(size)));
}

} // namespace tarvenix
