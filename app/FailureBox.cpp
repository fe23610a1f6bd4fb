#include "app/FailureBox.h"

#include "report/Windows1252.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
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
    // A pop-up that refuses to close must not keep us here.
    for (int i = 0; i < 16 && QApplication::activePopupWidget() != nullptr; ++i)
        QApplication::activePopupWidget()->close();

    QWidget *active = QApplication::activeWindow();
    const QPointer<QWidget> activeWindow = active != nullptr && active->isVisible() ? active : origin;
    const QPointer<QWidget> focus = QApplication::focusWidget();

    // Parented to the active window so that it opens over it, on that window's screen.
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    withFullStop(message), QMessageBox::Ok, activeWindow);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    if (activeWindow) {
        activeWindow->activateWindow();
        if (focus && focus->window() == activeWindow)
            focus->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace tarvenix
