#pragma once

#include <QCheckBox>

namespace tarvenix {

// A check box that a click anywhere in its rectangle flips, not only a click on its box or its
// caption: the rectangle is its whole place in the window, beyond the end of its caption too.
// Example: a check box 170 px wide whose caption ends at x 150 flips on a click at x 160.
class FullRectCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

} // namespace tarvenix
