#pragma once

#include "dialog/SaveDialog.h"
#include "ui/ReportSaver.h"
#include "ui/SaveNamePrompt.h"

#include <QPointer>

#include <cfenv>

namespace tarvenix::testing {

// The save dialog shown in the test's own process, so that a test reaches its widgets and drives
// it with Qt's key events (ModalDriver<QFileDialog>); the program shows the same SaveDialog in
// tarvenix-dialog. One dialog per window, a child named "dlGuardar", kept from one showing to
// the next; each showing is application modal. Whatever code run inside the dialog leaves in
// the floating-point environment is undone once it has closed, since that code runs in the
// window's process here.
//
//   ReportSaver::setPromptMaker(InProcessSaveDialog::maker());
//   QFileDialog *dialog = InProcessSaveDialog::dialogOf(&window);
//   dialog->setDirectory(folder);
class InProcessSaveDialog : public SaveNamePrompt
{
    Q_OBJECT

public:
    explicit InProcessSaveDialog(SaveDialog *dialog);
    ~InProcessSaveDialog() override;

    void ask(const SaveDialogRequest &request) override;

    static SaveDialog *dialogOf(QWidget *window);
    static ReportSaver::PromptMaker maker();

private:
    QPointer<SaveDialog> dialog_;
    std::fenv_t environment_ = {};
    bool asked_ = false;
};

} // namespace tarvenix::testing
