#include "ui/DialogProcess.h"

#include "ui/DialogEscapeWatcher.h"
#include "ui/DialogOwnerKeeper.h"
#include "ui/DialogWindowRemover.h"
#include "ui/NativePathText.h"
#include "ui/WorkerProcess.h"

#include "tarvenix/Config.h"

#include <QProcess>
#include <QtDebug>

#include <utility>

namespace tarvenix {

namespace {

QString &programPath()
{
    static QString path;
    return path;
}

} // namespace

DialogProcess::DialogProcess(QObject *parent)
    : SaveNamePrompt(parent),
      // No parent: QProcess's destructor kills a running process and waits for it.
      process_(new QProcess)
{
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(process_, &QProcess::readyReadStandardOutput, this, &DialogProcess::readLines);
    connect(process_, &QProcess::finished, this, [this] {
        readLines();
        closedItself_ = true;
        answer(std::nullopt);
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        refuse(WorkerProcess::unusableSentence(
            {NativePathText::fromText(process_->program()), HelperProgram::Problem::None}));
    });
}

DialogProcess::~DialogProcess()
{
    // Its grab goes while the dialog's window is still there.
    qDeleteAll(findChildren<DialogEscapeWatcher *>());
    QProcess *process = std::exchange(process_, nullptr);
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // A dialog told to cancel is left to end by itself, so that it keeps what it remembers
    // (the folder last shown); its window is already off the screen.
    if (!toldToCancel_) {
        process->kill();
        // A process held in the kernel outlives SIGKILL, and so does its connection to the
        // display; a dialog that answered has closed its window itself.
        if (shownWindow_ != 0 && !closedItself_)
            DialogWindowRemover::remove(shownWindow_);
    }
    process->setParent(WorkerProcess::letGoHolder());
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    // The window must not wait on the dialog's window while the process may still be there.
    if (auto *keeper = findChild<DialogOwnerKeeper *>())
        keeper->setParent(process);
}

void DialogProcess::ask(const SaveDialogRequest &request)
{
    const HelperProgram::Found found = program();
    if (found.problem != HelperProgram::Problem::None)
        return refuse(WorkerProcess::unusableSentence(found));
    if (request.window != 0)
        new DialogOwnerKeeper(request.window, this);
    process_->start(NativePathText::toText(found.path), SaveDialogExchange::arguments(request));
}

void DialogProcess::refuse(const QString &sentence)
{
    if (std::exchange(answered_, true))
        return;
    // Queued: ask() and start() may report it before anyone listens.
    QMetaObject::invokeMethod(
        this, [this, sentence] { emit unusable(sentence); }, Qt::QueuedConnection);
}

void DialogProcess::setProgram(const QString &path)
{
    programPath() = path;
}

HelperProgram::Found DialogProcess::program()
{
    if (!programPath().isEmpty())
        return HelperProgram::check(NativePathText::fromText(programPath()));
    return HelperProgram::locate(TARVENIX_DIALOG_FILE);
}

void DialogProcess::readLines()
{
    while (process_->canReadLine()) {
        QByteArray line = process_->readLine();
        line.chop(1);
        const std::optional<SaveDialogAnswer> read = SaveDialogExchange::answer(line);
        if (!read)
            continue;
        switch (read->kind) {
        case SaveDialogAnswer::Kind::Shown:
            shownWindow_ = read->window;
            if (shownWindow_ != 0 && !answered_) {
                // Escape cancels even a dialog that takes no key any more: it is let go.
                auto *escape = new DialogEscapeWatcher(shownWindow_, this);
                connect(escape, &DialogEscapeWatcher::pressed, this, [this] {
                    process_->write(SaveDialogExchange::cancelRequest());
                    DialogWindowRemover::hide(shownWindow_);
                    toldToCancel_ = true;
                    answer(std::nullopt);
                });
            }
            break;
        case SaveDialogAnswer::Kind::Chosen:
            closedItself_ = true;
            answer(read->choice);
            break;
        case SaveDialogAnswer::Kind::Cancelled:
            closedItself_ = true;
            answer(std::nullopt);
            break;
        }
    }
}

void DialogProcess::answer(const std::optional<SaveDialogChoice> &choice)
{
    if (std::exchange(answered_, true))
        return;
    emit answered(choice);
}

} // namespace tarvenix
