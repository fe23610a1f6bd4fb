#include "ui/AccessibleFactory.h"

#include "ui/LinkLabel.h"

#include <QAccessibleWidget>

namespace tarvenix {

namespace {

// A LinkLabel's interface: role Link, state linked, named by its text. The label never takes
// the focus, so the focus action that other widgets offer is left out.
//
// Example: for a label showing "https://www.velmorin.example/tarvenix", text(Name) is that
// address, actionNames() is {pressAction()}, and doAction(pressAction()) emits clicked() once;
// any other action name does nothing.
class LinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit LinkLabelAccessible(LinkLabel *label)
        : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // A plain widget would take its name from a buddy label; a link is named by what it shows.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            emit label()->clicked();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    LinkLabel *label() const { return static_cast<LinkLabel *>(widget()); }
};

const QMetaObject *g_windowClass = nullptr;

QAccessibleInterface *create(const QString &className, QObject *object)
{
    // Qt asks with each class name from the object's own class up to QObject.
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new LinkLabelAccessible(static_cast<LinkLabel *>(object));
    if (g_windowClass && className == QLatin1String(g_windowClass->className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void AccessibleFactory::install(const QMetaObject &window)
{
    g_windowClass = &window;
    QAccessible::installFactory(create);
}

} // namespace tarvenix
