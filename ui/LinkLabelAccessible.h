#pragma once

#include <QAccessibleWidget>

namespace tarvenix {

class LinkLabel;

// What assistive technologies see of a LinkLabel: a link (role Link, state linked) named by its
// text, with one action, press, which clicks it exactly as the mouse does (LinkLabel::clicked).
// The label never takes the focus, so the focus action that other widgets offer is left out.
//
// Example: for a label showing "https://www.velmorin.example/tarvenix", text(Name) is that
// address, actionNames() is {pressAction()}, and doAction(pressAction()) emits clicked() once;
// any other action name does nothing.
class LinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit LinkLabelAccessible(LinkLabel *label);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    LinkLabel *label() const;
};

} // namespace tarvenix
