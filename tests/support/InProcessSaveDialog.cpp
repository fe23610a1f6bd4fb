/*
 * Answers a save request with a dialog shown in the calling process. ask() stores the
 * floating-point environment, sets up and shows the dialog, and returns at once; the dialog's
 * closing later restores the environment and emits answered() with the choice. The destructor
 * rejects a dialog still open and restores the environment again if ask() ran.
 */
#include "tests/support/InProcessSaveDialog.h"

namespace tarvenix::testing {

InProcessSaveDialog::InProcessSaveDialog(SaveDialog *dialog)
    : SaveNamePrompt(dialog),
      dialog_(dialog)
{
}

InProcessSaveDialog::~InProcessSaveDialog()
{
    if (dialog_ && dialog_->isVisible()) {
        // Cut before reject(), so that a prompt being destroyed emits no answer.
        dialog_->disconnect(this);
        dialog_->reject();
    }
    // Again as the saver lets the prompt go: the dialog's closing still ran code after its answer.
    if (asked_) {
        std::fesetenv(&environment_);
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

void InProcessSaveDialog::ask(const SaveDialogRequest &request)
{
    std::fegetenv(&environment_);
    asked_ = true;
    dialog_->prepare(request.type);
    dialog_->placeOver(request.geometry, request.frameGeometry);
    dialog_->setWindowModality(Qt::ApplicationModal);
    connect(dialog_, &QDialog::finished, this, [this] {
        // One answer per showing: the dialog is reused by later prompts.
        dialog_->disconnect(this);
        std::fesetenv(&environment_);
        std::feclearexcept(FE_ALL_EXCEPT);
        emit answered(dialog_->choice());
    });
    dialog_->show();
}

SaveDialog *InProcessSaveDialog::dialogOf(QWidget *window)
{
    if (auto *dialog = window->findChild<SaveDialog *>(QStringLiteral("dlGuardar")))
        return dialog;
    return new SaveDialog(window);
}

ReportSaver::PromptMaker InProcessSaveDialog::maker()
{
    return [](QWidget *window) { return new InProcessSaveDialog(dialogOf(window)); };
}

} // namespace tarvenix::testing
