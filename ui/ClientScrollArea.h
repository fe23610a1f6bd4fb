#pragma once

#include <QScrollArea>

namespace tarvenix {

// The window's scrolled client area: no frame, never focused, its widget resized with it. Its
// widget is laid out for the part of it the user sees, the viewport, while the widget itself may
// be larger (the scrolled range); so a change of the viewport's size lays the widget out again
// even when the widget keeps its size. Only the mouse scrolls it: keys that the controls leave
// alone (arrows, Page Up, Home, ...) are passed on unused, never taken for scrolling.
class ClientScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit ClientScrollArea(QWidget *parent = nullptr);

protected:
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace tarvenix
