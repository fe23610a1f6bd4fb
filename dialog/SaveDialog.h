#pragma once

#include "dialog/SaveDialogExchange.h"

#include <QFileDialog>
#include <QString>

#include <memory>
#include <optional>

namespace tarvenix {

// The save dialog as the user meets it, made with Qt's own file dialog on every system where it
// is shown (tarvenix-dialog shows it; Windows has the system's): the title "Guardar resultado en
// fichero...", the types "Fichero de texto (*.txt)" and "Todos los ficheros (*.*)", the proposed
// name "Resultado conversión", no overwrite question, ".txt" added to a name without an
// extension, a size grip. On top of Qt's dialog:
// - picking "Todos los ficheros" keeps the typed name's extension (Qt would make it ".*");
// - a folder's path typed and confirmed opens that folder and proposes the name again;
// - the detail view's columns are as wide as their texts;
// - icons and types are told by the file name alone, never by reading a file.
// It lists and looks at folders as Qt's dialog does, on its own thread and on this one: a
// file system that stops answering holds its process. Its object name is "dlGuardar".
//
//   SaveDialog dialog;
//   dialog.prepare(1);                            // "Todos los ficheros" selected
//   dialog.placeOver(window.geometry(), window.frameGeometry());
//   dialog.exec();                                // "datos" typed in /tmp, Enter
//   dialog.choice() -> {"/tmp/datos.txt", 1}
class SaveDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit SaveDialog(QWidget *parent = nullptr);

    // The two file types, in their order (their indexes are SaveDialogChoice::type).
    static QStringList types();

    // Sets up the next showing: the file type `type` selected, the name box holding the proposed
    // name. The folder is kept from the last showing.
    void prepare(int type);

    // Centred across the monitor nearest the window with these geometries, a third of the free
    // height above it.
    void placeOver(const QRect &geometry, const QRect &frameGeometry);

    // The name confirmed and the type picked once the dialog has been accepted; nothing after a
    // cancel. A name shown with U+FFFD comes back with it, encoded as UTF-8: the bytes the
    // dialog could not show are not known here.
    std::optional<SaveDialogChoice> choice() const;

private:
    std::shared_ptr<QString> shownFolder_; // the folder shown, before the dialog opens another
};

} // namespace tarvenix
