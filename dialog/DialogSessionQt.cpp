#include "dialog/DialogSession.h"

#include "dialog/SaveDialog.h"

#include <QApplication>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace tarvenix {

int DialogSession::run(const SaveDialogRequest &request, const Output &output)
{
    SaveDialog dialog;
    dialog.prepare(request.type);
    dialog.setWindowModality(Qt::ApplicationModal);
    // Transient for the window that asked: the window manager keeps the dialog above it and
    // takes the two as one. A platform that cannot name another process's window (Wayland)
    // gives no foreign window; the dialog is then a window of its own.
    if (request.window != 0) {
        dialog.winId();
        if (QWindow *owner = QWindow::fromWinId(static_cast<WId>(request.window)); owner != nullptr)
            dialog.windowHandle()->setTransientParent(owner);
    }
    dialog.placeOver(request.geometry, request.frameGeometry);
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&dialog, &output] {
        // The answer is taken as the dialog closes: a key typed after the one that closed it
        // (meant for the window) can change nothing.
        const std::optional<SaveDialogChoice> choice = dialog.choice();
        output(choice ? SaveDialogExchange::chosenLine(*choice) : SaveDialogExchange::cancelledLine());
        QCoreApplication::exit(0);
    });
    // On a thread of its own: a dialog held by the file system must not hold the reading.
    std::thread([&dialog] {
        std::string line;
        for (int c = std::fgetc(stdin); c != EOF; c = std::fgetc(stdin)) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            if (SaveDialogExchange::isCancelRequest(QByteArray::fromStdString(line)))
                QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
            line.clear();
        }
        std::_Exit(0);
    }).detach();
    dialog.show();
    output(SaveDialogExchange::shownLine(dialog.winId()));
    return QApplication::exec();
}

} // namespace tarvenix
