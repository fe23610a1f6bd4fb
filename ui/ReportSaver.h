#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QFileDialog;
class QPlainTextEdit;
class QWidget;

namespace tarvenix {

class WorkerProcess;

// What the save button does, on the window's thread, without waiting for the file system:
// - an empty report area (no character at all) warns "No hay datos para guardar."; a
//   character Windows-1252 cannot hold is named in a warning; nothing is written then;
// - otherwise the save dialog ("Guardar resultado en fichero...", "Resultado conversión", the
//   two file types, the type of the last confirmed save, no overwrite question, ".txt" added
//   to a name without one) opens on the monitor nearest `window`;
// - a confirmed name hands the report's bytes (ReportEncoder) to a save process of its own
//   (WorkerProtocol.h's save) and returns at once; until it ends, the wait cursor shows and save()
//   does nothing. No time limit turns a slow save into a failure; a save still running when
//   the saver goes finishes alone.
// A failed save emits failed() once the writer has stopped: "Cannot create file <path>" (the
// file could not be created, or the name holds U+FFFD, bytes the dialog could not show) or
// "Stream write error" (not written in full, or the save ended without saying). When the old
// contents could not be put back and stay in a copy beside the file, a sentence naming the copy
// follows: "Stream write error. El contenido anterior del fichero queda en /tmp/a.txt.~1". When
// the helper program cannot be run, failed() gives the sentence that names it
// (WorkerProcess::unusable()). A good save emits nothing.
//
//   "1.024 Bytes son:\n\n1,000 Kilobytes (KB)\n", "datos" confirmed in /tmp
//     -> /tmp/datos.txt holds "1.024 Bytes son:\r\n\r\n1,000 Kilobytes (KB)\r\n" (42 bytes)
//   "/tmp/no existe/datos.txt" confirmed -> failed("Cannot create file /tmp/no existe/datos.txt")
class ReportSaver : public QObject
{
    Q_OBJECT

public:
    explicit ReportSaver(QWidget *window);
    ~ReportSaver() override;

    void save(const QPlainTextEdit *report);
    bool isSaving() const { return worker_ != nullptr; }

    // The save dialog, a child of `window` named "dlGuardar", made on the first call: a window
    // that is never saved from never makes one. It keeps whatever folder it was last shown.
    QFileDialog *dialog();

signals:
    void failed(const QString &message);

private:
    void finish(const std::optional<QString> &failure);

    QWidget *window_;
    WorkerProcess *worker_ = nullptr; // the running save, or null
    QFileDialog *dialog_ = nullptr;
    int filterIndex_ = 0; // the file type of the last confirmed save
    std::shared_ptr<QString> shownFolder_; // the folder the dialog shows, before it opens another
};

} // namespace tarvenix
