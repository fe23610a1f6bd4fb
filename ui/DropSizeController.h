#pragma once

#include "conversion/SizeConversion.h"
#include "scan/SizeScanner.h"
#include "ui/RegionalSettingsSource.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class QButtonGroup;
class QDropEvent;
class QLabel;
class QLineEdit;
class QTimer;
class QWidget;

namespace tarvenix {

// Files and folders dropped on a window give their exact size, in bytes, in its entry box.
//
// Dragging local files or folders (a "text/uri-list" of file URLs) over the window or any of its
// controls is accepted as a copy, so the source never moves or deletes anything; anything else
// (a web address, a remote file, plain text, or a list mixing them with local files) is refused
// and shows the no-entry pointer, on the entry box and the report area too.
//
// A drop starts a SizeScanner on another thread. While it runs, `summary` shows what it has
// counted so far, four times a second:
//   "Calculando… 12.345 ficheros, 3,20 GB"
// (the file count with the regional thousands separator, the size as the window's own summary
// writes it). A change of the entry's text, the choice of another unit, a new drop or closing the
// window cancels the scan at once; nothing it counted is applied then.
//
// When the scan is done: the unit option with the id Unit::Bytes in `units` is checked, the
// entry receives the total in bytes, digits only ("1048576"), and the window recomputes through
// its own handlers, exactly as when the user picks Bytes and types the number. When entries
// could not be read, the summary then gets " (3 elementos sin leer)" ("1 elemento") appended;
// the total is that of what was read. Should the scan run out of memory, the summary shows
// again what it showed before the drop and nothing else changes.
//
// Example: dropping a 1000-byte file together with a 48-byte one, with the separators "," and
// ".", leaves "1048" in the entry, Bytes checked and "1,02 KB" in the summary.
//
// Made by the window, as its child, once its controls exist: it turns on drops for the window
// and watches the drag events of the window and of every control that takes drops itself.
class DropSizeController : public QObject
{
    Q_OBJECT

public:
    struct Controls {
        QLineEdit *entry;
        QButtonGroup *units; // ids are the values of Unit
        QLabel *summary;
    };
    // What runs on the scanning thread; by default `scanner.scan(paths)`. Tests put in one that
    // waits, to act while a scan runs; it must return soon once scanner.isCancelled().
    using ScanFunction = std::function<ScanResult(SizeScanner &scanner, const std::vector<std::string> &paths)>;

    DropSizeController(QWidget *window, Controls controls, RegionalSettingsSource regionalSettings);
    ~DropSizeController() override;

    void setScanFunction(ScanFunction scan);
    bool isScanning() const { return scanner_ != nullptr; }

    // Measures `paths` exactly as a drop of them: progress, result and unreadable items alike.
    // Paths as the system names them (bytes, not necessarily UTF-8; on Windows UTF-8), absolute
    // or relative to the working folder.
    void start(std::vector<std::string> paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cancel();
    void finish(unsigned generation, ScanResult result);
    void showProgress();
    RegionalSettings currentSettings() const;

    QWidget *window_;
    Controls controls_;
    RegionalSettingsSource regionalSettings_;
    ScanFunction scan_;

    std::shared_ptr<SizeScanner> scanner_; // the running scan, or null
    std::jthread worker_;                  // the thread of the last scan, running or done
    unsigned generation_ = 0;              // tells the last scan's result from older ones
    QTimer *progressTimer_ = nullptr;      // exists only while a scan runs
    QString summaryBefore_;
};

} // namespace tarvenix
