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

// What the save button does: write the text of the report area to a file that the user picks,
// or tell the user why there is nothing to write. The warning boxes ("Aviso", one button
// "Aceptar") open centred on the monitor nearest `window`; when a box or the dialog closes,
// ModalReturn brings the user back to where they were.
//
// 1. An empty report area (no character at all) shows the warning "No hay datos para guardar.".
//    A single line break or a few blanks are something to save.
// 2. A character that Windows-1252 cannot hold (it can only come from the user's own edits)
//    shows a warning naming the character, its code and its line and column: the file is never
//    written with a character changed or left out.
// 3. Otherwise the dialog that `dialog()` gives is set up and shown modally: title "Guardar
//    resultado en fichero...", proposed name "Resultado conversión", the types "Fichero de
//    texto (*.txt)" and "Todos los ficheros (*.*)" with the one selected at the last confirmed
//    save (the first until then), no question before overwriting. Its default suffix ("txt") is
//    added to a name without an extension whatever the type. It is Qt's own widget dialog on
//    every platform, opens on the monitor nearest `window`, centred across with a third of the
//    free height above it, and when it closes the floating-point environment in force before it
//    opened is put back, with no exception flag left raised.
// 4. Cancelling writes nothing and shows nothing. Confirming hands the report (see
//    ReportEncoder for the bytes, ReportFileWriter for how it is written) to a save in a process
//    of its own (worker/SaveJob.h) and returns at once. Until that save is over, the program
//    shows the wait cursor and save() does nothing at all; no time limit turns a slow save into
//    a failure. A save still running when the saver goes is left to finish alone, unreported.
//
// Once the writer has stopped, a failed save emits failed() with the failure box's text; a
// good one emits nothing: "Cannot create file <path>" (the path as the dialog returned it, with
// native separators) when ReportFileWriter could not create the file, when the save's process
// could not be started, or when the path holds U+FFFD, which stands in the dialog for bytes of
// a name that are no UTF-8 and cannot be mapped back to the file the user saw; "Stream write
// error" when the report was not written in full, or when the save's process ended without
// saying how it went. An existing file of the chosen name is unchanged by a failure that the
// writer reports.
//
//   report "1.024 Bytes son:\n\n1,000 Kilobytes (KB)\n", name "datos" confirmed in /tmp
//     -> /tmp/datos.txt holds "1.024 Bytes son:\r\n\r\n1,000 Kilobytes (KB)\r\n" (42 bytes)
//   name "/tmp/no existe/datos.txt" confirmed -> failed("Cannot create file /tmp/no existe/datos.txt")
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
