#pragma once

#include "ui/FullRectButton.h"

#include <QList>
#include <QRadioButton>

namespace tarvenix {

// A unit option: one of the exclusive options that share a parent (a group box), behaving as a
// Windows dialog's radio group rather than as Qt's.
//
// - Only the checked option is a tab stop: becoming checked adds it, becoming unchecked takes it
//   away. (Qt moves the tab stop to whichever option was focused last, checked or not.)
// - Right and Down move the focus to the next option, Left and Up to the previous one, in the
//   parent's creation order, wrapping at both ends, and the option reached becomes checked.
//   (Qt follows the geometry, stops at the ends, and checks only when leaving a checked option.)
// - A click anywhere in the option's rectangle counts (FullRectButton).
//
// Example: with Bytes, Kilobytes, ... Terabytes created in that order and Bytes checked and
// focused, Left focuses and checks Terabytes: Bytes loses the tab stop and Terabytes gains it,
// before the options' QButtonGroup tells of the change.
class UnitOptionButton : public FullRectButton<QRadioButton>
{
    Q_OBJECT

public:
    explicit UnitOptionButton(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<UnitOptionButton *> group() const;
    void applyTabStop();
};

} // namespace tarvenix
