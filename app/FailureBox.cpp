#include "app/FailureBox.h"

#include "codepage/Windows1252.h"
#include "ui/ModalReturn.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <optional>

namespace tarvenix {

QString FailureBox::withFullStop(const QString &message)
{
    if (message.isEmpty())
        return message;
    const std::optional<char> last = Windows1252::fromUnicode(message.back().unicode());
    if (last && static_cast<unsigned char>(*last) <= 0x2E)
        return message;
    return message + QLatin1Char('.');
}

void FailureBox::show(const QString &message, QWidget *origin)
{
    if (QWidget *grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWidget *grabber = QWidget::keyboardGrabber())
        grabber->releaseKeyboard();
    ModalReturn::closePopups();

    ModalReturn back(origin);
    // Parented to the active window so that it opens over it, on that window's screen.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    withFullStop(message), QMessageBox::Ok, back.window());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace tarvenix
