#include "dialog/SaveDialog.h"

#include "ui/WindowPlacement.h"

#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace tarvenix {

namespace {

const QString kProposedName = QStringLiteral("Resultado conversión");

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
                         nameEdit->setText(kProposedName);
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
// file the dialog lists: a file whose save waits on a file system that stops answering (or any
// file of a slow share) would hold the dialog there.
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

SaveDialog::SaveDialog(QWidget *parent)
    : QFileDialog(parent),
      shownFolder_(std::make_shared<QString>())
{
    setObjectName(QStringLiteral("dlGuardar"));
    setDefaultSuffix(QStringLiteral("txt"));
    // Qt's own dialog: the default suffix, the file types and the absent overwrite question
    // behave the same everywhere, and any path the system accepts comes back.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // Never deleted: the dialog's own thread may still ask it as the dialog goes.
    static QFileIconProvider *const iconProvider = new IconByNameProvider;
    setIconProvider(iconProvider);
    // QFileDialog offers no public access to the name the user is typing, which these need; its
    // widget dialog names the box "fileNameEdit".
    if (auto *nameEdit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        keepExtensionOnAllFilesType(this, nameEdit);
        proposeNameAfterTypedFolder(this, nameEdit, shownFolder_);
        fitColumnsToTheirTexts(this);
    }
    setOption(QFileDialog::DontConfirmOverwrite, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setSizeGripEnabled(true);
    setWindowTitle(QStringLiteral("Guardar resultado en fichero..."));
}

QStringList SaveDialog::types()
{
    return {QStringLiteral("Fichero de texto (*.txt)"), QStringLiteral("Todos los ficheros (*.*)")};
}

void SaveDialog::prepare(int type)
{
    const QStringList types = SaveDialog::types();
    setNameFilters(types);
    // setNameFilters() selects the first type; put back the one asked for.
    selectNameFilter(types.value(type, types.first()));
    selectFile(kProposedName);
    *shownFolder_ = directory().absolutePath();
}

void SaveDialog::placeOver(const QRect &geometry, const QRect &frameGeometry)
{
    WindowPlacement::placeOver(this, geometry, frameGeometry, 3);
}

std::optional<SaveDialogChoice> SaveDialog::choice() const
{
    if (result() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    const int type = static_cast<int>(std::max<qsizetype>(0, types().indexOf(selectedNameFilter())));
    return SaveDialogChoice{QFile::encodeName(files.first()).toStdString(), type};
}

} // namespace tarvenix
