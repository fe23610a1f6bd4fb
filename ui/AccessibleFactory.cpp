#include "ui/AccessibleFactory.h"

#include "ui/LinkLabel.h"
#include "ui/LinkLabelAccessible.h"
#include "ui/UnidadMenuPrincipal.h"

#include <QAccessibleWidget>

namespace tarvenix::AccessibleFactory {

namespace {

QAccessibleInterface *create(const QString &className, QObject *object)
{
    // Qt asks with each class name from the object's own class up to QObject.
    if (className == QLatin1String(LinkLabel::staticMetaObject.className()))
        return new LinkLabelAccessible(static_cast<LinkLabel *>(object));
    if (className == QLatin1String(TformMenuPrincipal::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void install()
{
    QAccessible::installFactory(create);
}

} // namespace tarvenix::AccessibleFactory
