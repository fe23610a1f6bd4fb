#include "ui/ReportSaver.h"

#include "report/ReportEncoder.h"
#include "ui/DialogProcess.h"
#include "ui/FileSystemName.h"
#include "ui/ModalReturn.h"
#include "ui/NativePathText.h"
#include "ui/WindowInputBlock.h"
#include "ui/WindowPlacement.h"
#include "ui/WorkerProcess.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextDocument>

#include <utility>
#include <variant>

namespace tarvenix {

namespace {

ReportSaver::PromptMaker &promptMaker()
{
    static ReportSaver::PromptMaker maker;
    return maker;
}

int execModal(QDialog *dialog)
{
    const ModalReturn back;
    return dialog->exec();
}

// A message box finds its size only as it is shown (the width its wrapped text takes), so it is
// placed then, before it reaches the screen.
class WarningBox : public QMessageBox
{
public:
    WarningBox(const QString &text, QWidget *window)
        : QMessageBox(QMessageBox::Warning, QStringLiteral("Aviso"), text, QMessageBox::NoButton, window)
    {
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (!event->spontaneous())
            WindowPlacement::placeOver(this, parentWidget()->geometry(), parentWidget()->frameGeometry(), 2);
    }
};

void showWarning(QWidget *window, const QString &text)
{
    WarningBox box(text, window);
    QPushButton *accept = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    box.setDefaultButton(accept);
    box.setEscapeButton(accept);
    execModal(&box);
}

QString unsavableMessage(const ReportEncoder::UnsavableCharacter &unsavable)
{
    const char32_t codePoint = unsavable.codePoint;
    // An invisible character (a zero-width space, a control) is named by its code alone.
    const QString glyph = QChar::isPrint(codePoint) && !QChar::isSurrogate(codePoint)
                              ? QStringLiteral(" «%1»").arg(QString::fromUcs4(&codePoint, 1))
                              : QString();
    return QStringLiteral("El informe contiene el carácter%1 (U+%2, línea %3, columna %4), que "
                          "no se puede guardar en un fichero de texto Windows-1252.\n\n"
                          "Cámbielo o bórrelo y vuelva a guardar.")
        .arg(glyph, QString::number(static_cast<uint>(codePoint), 16).toUpper().rightJustified(4, u'0'),
             QString::number(unsavable.line), QString::number(unsavable.column));
}

} // namespace

ReportSaver::ReportSaver(QWidget *window)
    : window_(window),
      makePrompt_(promptMaker())
{
    if (!makePrompt_)
        makePrompt_ = [](QWidget *owner) { return new DialogProcess(owner); };
}

ReportSaver::~ReportSaver()
{
    delete prompt_;
    if (worker_) {
        worker_->abandon();
        QGuiApplication::restoreOverrideCursor();
    }
}

void ReportSaver::setPromptMaker(PromptMaker maker)
{
    promptMaker() = std::move(maker);
}

void ReportSaver::save(const QPlainTextEdit *report)
{
    if (isSaving())
        return;
    std::optional<std::string> bytes = encodeOrWarn(report);
    if (!bytes)
        return;
    bytes_ = std::move(*bytes);
    askForName();
}

std::optional<std::string> ReportSaver::encodeOrWarn(const QPlainTextEdit *report)
{
    // The raw text keeps a no-break space as typed; toPlainText() would make it a blank.
    const QString text = report->document()->toRawText();
    if (text.isEmpty()) {
        showWarning(window_, QStringLiteral("No hay datos para guardar."));
        return std::nullopt;
    }
    ReportEncoder::Outcome encoded = ReportEncoder::encode(text);
    if (const auto *unsavable = std::get_if<ReportEncoder::UnsavableCharacter>(&encoded)) {
        showWarning(window_, unsavableMessage(*unsavable));
        return std::nullopt;
    }
    return std::get<std::string>(std::move(encoded));
}

void ReportSaver::askForName()
{
    back_ = std::make_unique<ModalReturn>(window_);
    block_ = std::make_unique<WindowInputBlock>(window_);
    // Only where another process can name the window: X and Windows.
    const QString platform = QGuiApplication::platformName();
    const bool named = platform == QLatin1String("xcb") || platform == QLatin1String("windows");
    const SaveDialogRequest request{named ? static_cast<quint64>(window_->winId()) : 0, window_->geometry(),
                                    window_->frameGeometry(), type_};
    prompt_ = makePrompt_(window_);
    connect(prompt_, &SaveNamePrompt::answered, this, &ReportSaver::nameAnswered);
    connect(prompt_, &SaveNamePrompt::unusable, this, [this](const QString &sentence) {
        nameAnswered(std::nullopt);
        emit failed(sentence);
    });
    prompt_->ask(request);
}

void ReportSaver::nameAnswered(const std::optional<SaveDialogChoice> &choice)
{
    std::exchange(prompt_, nullptr)->deleteLater();
    block_.reset();
    back_.reset();
    if (choice) {
        type_ = choice->type;
        startSave(choice->path);
    }
    bytes_.clear();
}

void ReportSaver::startSave(const NativePath &path)
{
    const QString shown = NativePathText::toText(path);
    const QString cannotCreate = QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(shown);
    // The dialog shows a name's bytes that are no UTF-8 as U+FFFD; encoded again, such a name
    // would name another file.
    if (shown.contains(QChar::ReplacementCharacter)) {
        emit failed(cannotCreate);
        return;
    }
    const NativePath fileSystem = FileSystemName::of(path);
    const std::string input = WorkerProtocol::saveInput({path, bytes_});
    worker_ = new WorkerProcess(WorkerProcess::Job::Save, input, {fileSystem}, this);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString streamWriteError = QStringLiteral("Stream write error");
    connect(worker_, &WorkerProcess::lineRead, this,
            [this, cannotCreate, streamWriteError](const QByteArray &line) {
                const std::optional<WorkerProtocol::SaveAnswer> answer = WorkerProtocol::saveAnswer(
                    line.toStdString());
                if (answer && answer->outcome == WorkerProtocol::SaveOutcome::Written)
                    return finish(std::nullopt);
                QString failure = answer && answer->outcome == WorkerProtocol::SaveOutcome::CannotCreate
                                      ? cannotCreate
                                      : streamWriteError;
                if (answer && !answer->keptCopy.empty()) {
                    failure += QStringLiteral(". El contenido anterior del fichero queda en %1")
                                   .arg(QDir::toNativeSeparators(NativePathText::toText(answer->keptCopy)));
                }
                finish(failure);
            });
    // Without its outcome, a save that ran may have written anything: not all is the safe word.
    connect(worker_, &WorkerProcess::ended, this, [this, streamWriteError] { finish(streamWriteError); });
    connect(worker_, &WorkerProcess::unusable, this, [this](const QString &sentence) { finish(sentence); });
}

void ReportSaver::finish(const std::optional<QString> &failure)
{
    std::exchange(worker_, nullptr)->abandon();
    QGuiApplication::restoreOverrideCursor();
    if (failure)
        emit failed(*failure);
}

} // namespace tarvenix
