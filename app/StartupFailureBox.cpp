/*
 * Turns an exception leaving the start-up callable into an exit code: guard() catches it, show()
 * adds the executable's name and blocks in a modal box, and text() builds the wording.
 */
#include "app/StartupFailureBox.h"

#include "app/Failure.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <exception>

namespace tarvenix {

int StartupFailureBox::guard(const std::function<int()> &startUp)
{
    try {
        return startUp();
    } catch (...) {
        show(Failure::from(std::current_exception()));
        return 1;
    }
}

QString StartupFailureBox::text(const Failure &failure, const QString &moduleFileName)
{
    const QString fullStop = failure.message.endsWith(QLatin1Char('.')) ? QString()
                                                                         : QStringLiteral(".");
    // This arg() overload fills all markers in one pass, so a "%1" inside the message stays
    // literal; chained calls could substitute into it.
    return QStringLiteral("Excepción %1 en el módulo %2 en %3. \n%4%5")
        .arg(failure.kind, moduleFileName, QStringLiteral("00000000"), failure.message, fullStop);
}

void StartupFailureBox::show(const Failure &failure)
{
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error de la aplicación"),
                    text(failure, module), QMessageBox::Ok);
    // Otherwise Qt guesses the format and could render markup-like text in a message.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace tarvenix
