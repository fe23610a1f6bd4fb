#pragma once

#include "ui/HelperProgram.h"
#include "ui/SaveNamePrompt.h"

class QProcess;

namespace tarvenix {

// The save dialog shown by `tarvenix-dialog` (dialog/main.cpp) in a process of its own, so that a
// folder the user browses to is never looked at by the window's process. The request goes as
// the program's arguments; its standard input stays open while the window waits, and its lines
// come back as SaveDialogExchange.h says. A program that cannot start, or ends without an
// answer, answers nothing.
//
// Deleted before its answer (the window closing, a stopping signal), it lets the process go: the
// process is killed and never waited for; one that cannot end (held in the kernel by a file
// system that stops answering) keeps running, owned by a holder that is never destroyed, and its
// window is taken off the screen (DialogWindowRemover). Escape in the dialog cancels it whether
// it still takes keys or not (DialogEscapeWatcher): its window is taken off the screen at once
// and its process told to cancel, which one that still answers does, ending by itself.
//
//   auto *prompt = new DialogProcess(window);
//   connect(prompt, &SaveNamePrompt::answered, ...);
//   prompt->ask({window->winId(), ...});   // the dialog opens; "datos" confirmed in /tmp
//   -> answered({{"/tmp/datos.txt", 0}})
class DialogProcess : public SaveNamePrompt
{
    Q_OBJECT

public:
    explicit DialogProcess(QObject *parent = nullptr);
    ~DialogProcess() override;

    void ask(const SaveDialogRequest &request) override;

    // The program run, checked as HelperProgram.h says: by default tarvenix-dialog beside the
    // worker; after setProgram(), that path.
    static void setProgram(const QString &path);
    static HelperProgram::Found program();

private:
    void readLines();
    void answer(const std::optional<SaveDialogChoice> &choice);
    void refuse(const QString &sentence);

    QProcess *process_ = nullptr;
    quint64 shownWindow_ = 0; // the dialog's window, once the program has shown it
    bool answered_ = false;
    bool closedItself_ = false; // the dialog answered, or its process ended
    bool toldToCancel_ = false; // Escape: its window hidden, its process told to cancel
};

} // namespace tarvenix
