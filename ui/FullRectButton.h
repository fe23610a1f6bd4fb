#pragma once

#include <QCheckBox>

namespace tarvenix {

// A button (check box or option) that a click anywhere in its rectangle presses, not only a
// click on its box, circle or caption: the rectangle is its whole place in the window, beyond
// the end of its caption too.
// Example: a check box 170 px wide whose caption ends at x 150 flips on a click at x 160.
template <class Button>
class FullRectButton : public Button
{
public:
    using Button::Button;

protected:
    bool hitButton(const QPoint &pos) const override { return this->rect().contains(pos); }
};

using FullRectCheckBox = FullRectButton<QCheckBox>;

} // namespace tarvenix
