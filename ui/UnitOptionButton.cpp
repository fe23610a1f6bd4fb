/*
 * Makes sibling radio buttons act as one group whose tab stop follows the check mark. An arrow key
 * focuses and checks the next usable sibling; the toggled signals this causes, and each focus
 * gain, lead back to applyTabStop(), which derives the policy from isChecked() alone.
 */
#include "ui/UnitOptionButton.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace tarvenix {

UnitOptionButton::UnitOptionButton(QWidget *parent)
    : FullRectButton(parent)
{
    // toggled reports only changes, so the initial state has to be applied here.
    applyTabStop();
    connect(this, &QAbstractButton::toggled, this, &UnitOptionButton::applyTabStop);
}

void UnitOptionButton::focusInEvent(QFocusEvent *event)
{
    // Qt's handler hands the group's tab stop to the focused option; put it back on the checked one.
    QRadioButton::focusInEvent(event);
    for (UnitOptionButton *option : group())
        option->applyTabStop();
}

void UnitOptionButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }

    const QList<UnitOptionButton *> options = group();
    const auto count = options.size();
    const auto start = options.indexOf(this);
    for (qsizetype i = 1; start >= 0 && i < count; ++i) {
        // % keeps a negative index's sign, hence the added count: with 5 options, Left from 0
        // gives -1 % 5 = -1, then 4.
        UnitOptionButton *candidate = options.at(((start + step * i) % count + count) % count);
        if (!candidate->isEnabled() || candidate->isHidden())
            continue;
        candidate->setFocus(Qt::OtherFocusReason);
        candidate->setChecked(true);
        break;
    }
    // Taken even when no other option can be reached, so the arrow goes no further.
    event->accept();
}

QList<UnitOptionButton *> UnitOptionButton::group() const
{
    if (!parentWidget())
        return {const_cast<UnitOptionButton *>(this)};
    return parentWidget()->findChildren<UnitOptionButton *>(Qt::FindDirectChildrenOnly);
}

void UnitOptionButton::applyTabStop()
{
    const Qt::FocusPolicy policy = isChecked() ? Qt::StrongFocus : Qt::ClickFocus;
    if (focusPolicy() != policy)
        setFocusPolicy(policy);
}

} // namespace tarvenix
