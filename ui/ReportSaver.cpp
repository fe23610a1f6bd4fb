#include "ui/ReportSaver.h"

#include "report/ReportEncoder.h"
#include "ui/FileSystemName.h"
#include "ui/ModalReturn.h"
#include "ui/NativePathText.h"
#include "ui/WindowPlacement.h"
#include "ui/WorkerProcess.h"

#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cfenv>
#include <memory>
#include <string>
#include <utility>
#include <variant>

namespace tarvenix {

namespace {

// Places `box`, a top-level window about to be shown, on the monitor nearest `window` as
// WindowPlacement::centred says. Its frame is not known before it is shown; it is taken to be as
// thick as that of `window`, which the same window manager decorates.
void placeOnMonitor(QWidget *box, const QWidget *window, int aboveDivisor)
{
    QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center());
    if (screen == nullptr)
        screen = window->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QSize size = box->testAttribute(Qt::WA_Resized) ? box->size() : box->sizeHint();
    // The geometry without the frame: what QWidget::move() means differs before and after the
    // window has been created and shown once.
    if (const std::optional<QPoint> corner = WindowPlacement::centred(area, size.grownBy(frame),
                                                                      aboveDivisor))
        box->setGeometry(QRect(*corner + QPoint(frame.left(), frame.top()), size));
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
            placeOnMonitor(this, parentWidget(), 2);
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

// In save mode, picking another file type gives the typed name the extension of the type's
// first pattern; for "*.*" that is "*", so "datos.csv" would become "datos.*" and be saved
// under that name. The name as it was before the pick is put back in that one case.
void keepExtensionOnAllFilesType(QFileDialog *dialog, QLineEdit *nameEdit)
{
    auto texts = std::make_shared<std::pair<QString, QString>>(); // before, now
    QObject::connect(nameEdit, &QLineEdit::textChanged, dialog,
                     [texts](const QString &text) { texts->first = std::exchange(texts->second, text); });
    QObject::connect(dialog, &QFileDialog::filterSelected, nameEdit, [texts, nameEdit] {
        const auto &[before, now] = *texts;
        const qsizetype dot = before.lastIndexOf(u'.');
        if (dot >= 0 && now == nameEdit->text() && now == before.left(dot) + QStringLiteral(".*"))
            nameEdit->setText(before);
    });
}

const QString proposedName = QStringLiteral("Resultado conversión");

// A folder's path typed into the name box and confirmed opens that folder but stays in the box,
// where it keeps the completion list open over the file types and the save button disabled. Once
// the folder is open, the box holds the proposed name again.
void proposeNameAfterTypedFolder(QFileDialog *dialog, QLineEdit *nameEdit,
                                 std::shared_ptr<QString> shownFolder)
{
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (model == nullptr)
        return;
    // The model's root is the folder shown, however the dialog got there.
    QObject::connect(model, &QFileSystemModel::rootPathChanged, nameEdit,
                     [nameEdit, shownFolder](const QString &folder) {
                         const QString before = std::exchange(*shownFolder, folder);
                         const QString typed = nameEdit->text();
                         if (typed.isEmpty() || before.isEmpty())
                             return;
                         const QFileInfo named(QDir(before).filePath(typed));
                         if (!named.isDir() || QDir(named.absoluteFilePath()) != QDir(folder))
                             return;
                         if (QCompleter *completer = nameEdit->completer();
                             completer != nullptr && completer->popup() != nullptr)
                             completer->popup()->hide();
                         nameEdit->setText(proposedName);
                         nameEdit->selectAll();
                     });
}

// The detail view's Size, Type and Date columns are as wide as their texts in every folder shown,
// not cut to Qt's default widths ("449...tes"); the name column takes the rest of the view's
// width, as far as that leaves it a useful width. Fitted again once the rows or their texts
// change, at most once for each turn of the event loop: a large folder brings them in batches.
void fitColumnsToTheirTexts(QFileDialog *dialog)
{
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (view == nullptr || model == nullptr)
        return;
    auto *fit = new QTimer(view);
    fit->setSingleShot(true);
    fit->setInterval(0);
    QObject::connect(fit, &QTimer::timeout, view, [view] {
        QHeaderView *header = view->header();
        int others = 0;
        for (int column = 1; column < header->count(); ++column) {
            view->resizeColumnToContents(column);
            others += header->isSectionHidden(column) ? 0 : header->sectionSize(column);
        }
        const int minimumNameWidth = view->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 20;
        view->setColumnWidth(0, std::max(minimumNameWidth, view->viewport()->width() - others));
    });
    const auto later = [fit] { fit->start(); };
    QObject::connect(model, &QFileSystemModel::directoryLoaded, fit, later);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, fit, later);
    QObject::connect(model, &QAbstractItemModel::dataChanged, fit, later);
    QObject::connect(model, &QAbstractItemModel::modelReset, fit, later);
    QObject::connect(dialog, &QDialog::finished, fit, &QTimer::stop);
    later();
}

// Tells a file's icon and type by its name alone. Qt's own provider reads the first bytes of every
// file the dialog lists, on the window's thread too: a file whose save waits on a file system
// that stops answering (or any file of a slow share) would hold the window there.
class IconByNameProvider : public QFileIconProvider
{
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::icon(info);
        const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), icon(File)));
    }

    QString type(const QFileInfo &info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }
};

} // namespace

ReportSaver::ReportSaver(QWidget *window)
    : window_(window),
      shownFolder_(std::make_shared<QString>())
{
}

ReportSaver::~ReportSaver()
{
    if (worker_) {
        worker_->abandon();
        QGuiApplication::restoreOverrideCursor();
    }
}

QFileDialog *ReportSaver::dialog()
{
    if (dialog_)
        return dialog_;
    dialog_ = new QFileDialog(window_);
    dialog_->setObjectName(QStringLiteral("dlGuardar"));
    dialog_->setDefaultSuffix(QStringLiteral("txt"));
    // Qt's own dialog on every platform: the default suffix, the file types and the absent
    // overwrite question behave the same everywhere, and any path the system accepts comes back.
    dialog_->setOption(QFileDialog::DontUseNativeDialog, true);
    // Never deleted: the dialog's own thread may still ask it as the dialog goes.
    static QFileIconProvider *const iconProvider = new IconByNameProvider;
    dialog_->setIconProvider(iconProvider);
    // QFileDialog offers no public access to the name the user is typing, which these two need;
    // its widget dialog names the box "fileNameEdit".
    if (auto *nameEdit = dialog_->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        keepExtensionOnAllFilesType(dialog_, nameEdit);
        proposeNameAfterTypedFolder(dialog_, nameEdit, shownFolder_);
        fitColumnsToTheirTexts(dialog_);
    }
    dialog_->setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog_->setAcceptMode(QFileDialog::AcceptSave);
    dialog_->setFileMode(QFileDialog::AnyFile);
    dialog_->setSizeGripEnabled(true);
    dialog_->setWindowTitle(QStringLiteral("Guardar resultado en fichero..."));
    return dialog_;
}

void ReportSaver::save(const QPlainTextEdit *report)
{
    if (worker_)
        return;
    // The raw text keeps a no-break space as typed; toPlainText() would make it a blank.
    const QString text = report->document()->toRawText();
    if (text.isEmpty()) {
        showWarning(window_, QStringLiteral("No hay datos para guardar."));
        return;
    }
    const ReportEncoder::Outcome encoded = ReportEncoder::encode(text);
    if (const auto *unsavable = std::get_if<ReportEncoder::UnsavableCharacter>(&encoded)) {
        showWarning(window_, unsavableMessage(*unsavable));
        return;
    }

    QFileDialog *dialog = this->dialog();
    const QStringList types = {QStringLiteral("Fichero de texto (*.txt)"),
                               QStringLiteral("Todos los ficheros (*.*)")};
    dialog->setNameFilters(types);
    // setNameFilters() selects the first type; put back the one of the last confirmed save.
    dialog->selectNameFilter(types.value(filterIndex_, types.first()));
    dialog->selectFile(proposedName);
    *shownFolder_ = dialog->directory().absolutePath();
    // Code that runs in the dialog's event loop (styles, image and theme plug-ins) must not
    // leave its floating-point settings or raised flags behind for the next conversion.
    std::fenv_t environment;
    std::fegetenv(&environment);
    placeOnMonitor(dialog, window_, 3);
    const int result = execModal(dialog);
    std::fesetenv(&environment);
    std::feclearexcept(FE_ALL_EXCEPT);

    if (result != QDialog::Accepted)
        return;
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return;
    filterIndex_ = static_cast<int>(std::max<qsizetype>(0, types.indexOf(dialog->selectedNameFilter())));

    const QString chosen = files.first();
    const QString cannotCreate = QStringLiteral("Cannot create file ") + QDir::toNativeSeparators(chosen);
    // The dialog shows a name's bytes that are no UTF-8 as U+FFFD; encoded again, such a name
    // would name another file.
    if (chosen.contains(QChar::ReplacementCharacter)) {
        emit failed(cannotCreate);
        return;
    }
    NativePath path = NativePathText::fromText(chosen);
    const NativePath fileSystem = FileSystemName::of(path);
    const std::string input = WorkerProtocol::saveInput({std::move(path), std::get<std::string>(encoded)});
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
