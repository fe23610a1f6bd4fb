/*
 * Keeps the inner widget's layout in step with the viewport and leaves keys to the parent widgets.
 */
#include "ui/ClientScrollArea.h"

#include <QKeyEvent>
#include <QLayout>
#include <QScrollBar>

namespace tarvenix {

ClientScrollArea::ClientScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
}

bool ClientScrollArea::viewportEvent(QEvent *event)
{
    const bool handled = QScrollArea::viewportEvent(event);
    // After the base class has handled the resize: a widget that keeps its size gets no resize
    // event, so its layout must be invalidated here.
    if (event->type() == QEvent::Resize && widget() && widget()->layout())
        widget()->layout()->invalidate();
    return handled;
}

void ClientScrollArea::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}

} // namespace tarvenix
