#pragma once

#include "scan/SizeScanner.h"
#include "ui/RegionalSettingsSource.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QTimer;
class QWidget;

namespace tarvenix {

// Files and folders dropped on a window are measured: their exact size in bytes.
//
// Dragging local files or folders (a "text/uri-list" of file URLs) over the window is accepted
// as a copy, so the source never moves or deletes anything; anything else (a web address, a
// remote file, plain text, or a list mixing them with local files) is refused and shows the
// no-entry pointer.
//
// A drop starts a SizeScanner on another thread. While it runs, progressed() tells what it has
// counted so far, four times a second, as the summary shows it:
//   "Calculando… 12.345 ficheros, 3,20 GB"
// (the file count with the regional thousands separator, the size as the window's own summary
// writes it). cancel(), a new drop or closing the window cancels the scan at once; nothing it
// counted is reported then. When the scan is done, measured() hands over the total in bytes,
// digits only ("1048576"), and, when entries could not be read, the note for the summary
// (" (3 elementos sin leer)", " (1 elemento sin leer)"; else empty); the total is that of what
// was read. Should the scan run out of memory, failed() is emitted instead.
//
// Example: dropping a 1000-byte file together with a 48-byte one emits measured("1048", "").
class DropSizeController : public QObject
{
    Q_OBJECT

public:
    // What runs on the scanning thread; by default `scanner.scan(paths)`. Tests put in one that
    // waits, to act while a scan runs; it must return soon once scanner.isCancelled().
    using ScanFunction = std::function<ScanResult(SizeScanner &scanner, const std::vector<std::string> &paths)>;

    // Takes the drops of `window`, whose child it becomes.
    DropSizeController(QWidget *window, RegionalSettingsSource regionalSettings);
    ~DropSizeController() override;

    void setScanFunction(ScanFunction scan);
    bool isScanning() const { return scanner_ != nullptr; }

    // Measures `paths` exactly as a drop of them: progress, result and unreadable items alike.
    // Paths as the system names them (bytes, not necessarily UTF-8; on Windows UTF-8), absolute
    // or relative to the working folder.
    void start(std::vector<std::string> paths);
    // Stops the running scan, if any; it reports nothing.
    void cancel();

signals:
    void progressed(const QString &summary);
    void measured(const QString &digits, const QString &unreadableNote);
    void failed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish(unsigned generation, ScanResult result);
    void showProgress();
    RegionalSettings currentSettings() const;

    RegionalSettingsSource regionalSettings_;
    ScanFunction scan_;

    std::shared_ptr<SizeScanner> scanner_; // the running scan, or null
    std::jthread worker_;                  // the thread of the last scan, running or done
    unsigned generation_ = 0;              // tells the last scan's result from older ones
    QTimer *progressTimer_ = nullptr;      // exists only while a scan runs
};

} // namespace tarvenix
