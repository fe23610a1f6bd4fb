#include "ui/AnchorLayout.h"

#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace tarvenix {

AnchorLayout::Anchors AnchorLayout::parse(const QString &text)
{
    const QStringList names = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return {};
    Anchors anchors{false, false, false, false};
    for (const QString &name : names) {
        const QString edge = name.trimmed();
        anchors.left = anchors.left || edge == QLatin1String("left");
        anchors.top = anchors.top || edge == QLatin1String("top");
        anchors.right = anchors.right || edge == QLatin1String("right");
        anchors.bottom = anchors.bottom || edge == QLatin1String("bottom");
    }
    return anchors;
}

AnchorLayout::AnchorLayout(QSize referenceSize, QWidget *parent)
    : QLayout(parent), reference_(referenceSize)
{
    setContentsMargins(0, 0, 0, 0);
}

AnchorLayout::~AnchorLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void AnchorLayout::addAnchoredWidget(QWidget *widget, Anchors anchors)
{
    const QRect stored = widget->geometry();
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), anchors, stored});
    invalidate();
}

void AnchorLayout::addItem(QLayoutItem *item)
{
    entries_.append({item, Anchors{}, item->geometry()});
    invalidate();
}

int AnchorLayout::count() const
{
    return static_cast<int>(entries_.size());
}

QLayoutItem *AnchorLayout::itemAt(int index) const
{
    return index >= 0 && index < entries_.size() ? entries_.at(index).item : nullptr;
}

QLayoutItem *AnchorLayout::takeAt(int index)
{
    if (index < 0 || index >= entries_.size())
        return nullptr;
    QLayoutItem *item = entries_.takeAt(index).item;
    invalidate();
    return item;
}

QSize AnchorLayout::sizeHint() const
{
    return reference_.expandedTo(minimumSize());
}

QSize AnchorLayout::minimumSize() const
{
    QSize range(0, 0);
    for (const Entry &entry : entries_) {
        if (entry.item->isEmpty()) // a hidden widget
            continue;
        const QRect geometry = entry.item->widget() ? entry.item->widget()->geometry() : entry.item->geometry();
        if (entry.anchors.left && !entry.anchors.right)
            range.setWidth(std::max(range.width(), geometry.x() + geometry.width()));
        if (entry.anchors.top && !entry.anchors.bottom)
            range.setHeight(std::max(range.height(), geometry.y() + geometry.height()));
    }
    return range;
}

QSize AnchorLayout::visibleSize(const QRect &rect) const
{
    const QWidget *parent = parentWidget();
    const QWidget *viewport = parent ? parent->parentWidget() : nullptr;
    const auto *scrollArea = viewport ? qobject_cast<const QScrollArea *>(viewport->parentWidget()) : nullptr;
    if (scrollArea && scrollArea->widget() == parent)
        return viewport->size();
    return rect.size();
}

void AnchorLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QSize visible = visibleSize(rect);
    const int dx = visible.width() - reference_.width();
    const int dy = visible.height() - reference_.height();
    for (const Entry &entry : entries_) {
        const Anchors &a = entry.anchors;
        if (a.left && !a.right && a.top && !a.bottom)
            continue;
        QRect geometry = entry.stored;
        if (a.right) {
            if (a.left)
                geometry.setWidth(std::max(0, entry.stored.width() + dx));
            else
                geometry.moveLeft(entry.stored.left() + dx);
        }
        if (a.bottom) {
            if (a.top)
                geometry.setHeight(std::max(0, entry.stored.height() + dy));
            else
                geometry.moveTop(entry.stored.top() + dy);
        }
        // Through the widget itself: a QWidgetItem would bend the rectangle to the widget's
        // size hints and alignment, and the anchors must hold exactly.
        if (QWidget *widget = entry.item->widget())
            widget->setGeometry(geometry);
        else
            entry.item->setGeometry(geometry);
    }
}

} // namespace tarvenix
