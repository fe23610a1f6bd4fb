/*
 * Filters events application-wide from construction to destruction, discarding user input aimed at
 * one window. eventFilter() returns true to drop an event; paint and close events are not among
 * isInput()'s types, so they pass.
 */
#include "ui/WindowInputBlock.h"

#include <QCoreApplication>
#include <QEvent>

namespace tarvenix {

namespace {

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

} // namespace

WindowInputBlock::WindowInputBlock(QWidget *window)
    : window_(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

WindowInputBlock::~WindowInputBlock()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool WindowInputBlock::eventFilter(QObject *watched, QEvent *event)
{
    // window_ turns null if the window is destroyed before the block; from then on nothing is held
    // back.
    if (!window_ || !isInput(event->type()))
        return false;
    // A shortcut's event goes to the QShortcut object, a child of the widget it belongs to.
    QObject *target = watched->isWidgetType() ? watched : watched->parent();
    // window() stops at the nearest ancestor that is itself a window, so a dialog opened over the
    // blocked one still takes input.
    return target != nullptr && target->isWidgetType() && static_cast<QWidget *>(target)->window() == window_;
}

} // namespace tarvenix
