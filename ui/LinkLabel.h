#pragma once

#include <QLabel>

namespace tarvenix {

// A label that reports clicks: clicked() is emitted when the left mouse button is pressed over
// the label and released over it. A press released outside the label emits nothing, and a
// double-click emits once (for its first click): the second press of a double-click starts no
// click of its own. Assistive technologies click it through its press action
// (AccessibleFactory), which emits clicked() too.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    bool pressed_ = false;
};

} // namespace tarvenix
