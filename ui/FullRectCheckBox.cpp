/*
 * Makes a click anywhere in the check box's rectangle count as a hit.
 */
#include "ui/FullRectCheckBox.h"

namespace tarvenix {

FullRectCheckBox::FullRectCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}

bool FullRectCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

} // namespace tarvenix
