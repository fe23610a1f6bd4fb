#pragma once

#include "dialog/SaveDialogExchange.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QPlainTextEdit;
class QWidget;

namespace tarvenix {

class ModalReturn;
class SaveNamePrompt;
class WindowInputBlock;
class WorkerProcess;

// What the save button does, on the window's thread, without waiting for the file system and
// without looking at any path:
// - an empty report area (no character at all) warns "No hay datos para guardar."; a
//   character Windows-1252 cannot hold is named in a warning; nothing is written then;
// - otherwise the save dialog (dialog/SaveDialog.h; the system's on Windows) is asked for a
//   name through a SaveNamePrompt, by default in a process of its own (DialogProcess), with the
//   type of the last confirmed save, over `window`; until it answers, the window takes no
//   input (WindowInputBlock) but repaints and can still be closed; afterwards the focus is
//   back where it was (ModalReturn);
// - a confirmed name hands the report's bytes (ReportEncoder) to a save process of its own
//   (WorkerProtocol.h's save) and returns at once; until it ends, the wait cursor shows.
// Until the save has ended, isSaving() is true and save() does nothing. No time limit turns a
// slow save into a failure; a save still running when the saver goes finishes alone; a dialog
// still open then is let go.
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
    // Makes the prompt that asks for a name, for one showing; the saver deletes it.
    using PromptMaker = std::function<SaveNamePrompt *(QWidget *window)>;

    explicit ReportSaver(QWidget *window);
    ~ReportSaver() override;

    void save(const QPlainTextEdit *report);
    bool isSaving() const { return prompt_ != nullptr || worker_ != nullptr; }

    // For every saver made afterwards; an empty maker puts back DialogProcess.
    static void setPromptMaker(PromptMaker maker);

signals:
    void failed(const QString &message);

private:
    std::optional<std::string> encodeOrWarn(const QPlainTextEdit *report);
    void askForName();
    void nameAnswered(const std::optional<SaveDialogChoice> &choice);
    void startSave(const NativePath &path);
    void finish(const std::optional<QString> &failure);

    QWidget *window_;
    PromptMaker makePrompt_;
    SaveNamePrompt *prompt_ = nullptr; // the open dialog, or null
    std::unique_ptr<WindowInputBlock> block_; // while the dialog is open
    std::unique_ptr<ModalReturn> back_; // while the dialog is open
    std::string bytes_; // the report being saved, from the dialog's opening to the save's start
    WorkerProcess *worker_ = nullptr; // the running save, or null
    int type_ = 0; // the file type of the last confirmed save
};

} // namespace tarvenix
