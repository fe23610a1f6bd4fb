/*
 * Notes the active window and the focused widget when constructed and gives both back when
 * destroyed, so an instance has to exist before another window takes the focus.
 */
#include "ui/ModalReturn.h"

#include <QApplication>

namespace tarvenix {

ModalReturn::ModalReturn(QWidget *fallback)
{
    QWidget *active = QApplication::activeWindow();
    window_ = active != nullptr && active->isVisible() ? active : fallback;
    focus_ = QApplication::focusWidget();
}

ModalReturn::~ModalReturn()
{
    // Comes before the early return, so pop-ups are closed even when there is no visible window to
    // go back to.
    closePopups();
    if (!window_ || !window_->isVisible())
        return;
    if (QApplication::activeWindow() != window_)
        window_->activateWindow();
    // A widget that now belongs to another window does not get the focus.
    if (focus_ && focus_->window() == window_)
        focus_->setFocus(Qt::OtherFocusReason);
}

QWidget *ModalReturn::window() const
{
    return window_;
}

void ModalReturn::closePopups()
{
    // Bounded: a pop-up that refuses to close must not keep us here.
    for (int i = 0; i < 16 && QApplication::activePopupWidget() != nullptr; ++i)
        QApplication::activePopupWidget()->close();
}

} // namespace tarvenix
