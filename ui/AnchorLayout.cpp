/*
 * Turns a change of the visible size into new rectangles for the anchored widgets. Each entry
 * keeps the rectangle its item had when it was added, and setGeometry() shifts or stretches that
 * one by the difference from the reference size, so a width once cut to 0 comes back when the
 * parent grows again. minimumSize() reads the current rectangles instead, and sizeHint() builds on
 * it. Adding or taking an item invalidates the layout.
 */
#include "ui/AnchorLayout.h"

#include <QScrollArea>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace tarvenix {

AnchorLayout::Anchors AnchorLayout::parse(const QString &text)
{
    const QStringList names = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (names.isEmpty())
        return Qt::LeftEdge | Qt::TopEdge;
    // Words are compared exactly, in lower case, after trimming; one that matches no edge adds
    // nothing. "right, bottom" gives RightEdge | BottomEdge.
    Anchors anchors;
    for (const QString &name : names) {
        const QString given = name.trimmed();
        for (const auto &[word, edge] :
             {std::pair{"left", Qt::LeftEdge}, std::pair{"top", Qt::TopEdge},
              std::pair{"right", Qt::RightEdge}, std::pair{"bottom", Qt::BottomEdge}}) {
            if (given == QLatin1String(word))
                anchors |= edge;
        }
    }
    return anchors;
}

AnchorLayout::AnchorLayout(QSize referenceSize, QWidget *parent)
    : QLayout(parent),
      reference_(referenceSize)
{
    setContentsMargins(0, 0, 0, 0);
}

AnchorLayout::~AnchorLayout()
{
    // takeAt(0) gives null once the list is empty, which ends the loop. Deleting a QWidgetItem
    // leaves its widget alive.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void AnchorLayout::addAnchoredWidget(QWidget *widget, Anchors anchors)
{
    // Read before addChildWidget(), which may give the widget a new parent and so move it to (0,
    // 0).
    const QRect stored = widget->geometry();
    addChildWidget(widget);
    entries_.append({new QWidgetItem(widget), anchors, stored});
    invalidate();
}

void AnchorLayout::addItem(QLayoutItem *item)
{
    entries_.append({item, Qt::LeftEdge | Qt::TopEdge, item->geometry()});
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
        const QRect geometry = entry.item->widget() ? entry.item->widget()->geometry()
                                                    : entry.item->geometry();
        // QRect::right() is one less than x + width: a widget at x 8 with width 450 needs 458. One
        // also anchored right shrinks with the parent, so it asks for no width.
        if ((entry.anchors & (Qt::LeftEdge | Qt::RightEdge)) == Qt::LeftEdge)
            range.setWidth(std::max(range.width(), geometry.x() + geometry.width()));
        if ((entry.anchors & (Qt::TopEdge | Qt::BottomEdge)) == Qt::TopEdge)
            range.setHeight(std::max(range.height(), geometry.y() + geometry.height()));
    }
    return range;
}

QSize AnchorLayout::visibleSize(const QRect &rect) const
{
    const QWidget *parent = parentWidget();
    const QWidget *viewport = parent ? parent->parentWidget() : nullptr;
    const auto *scrollArea = viewport ? qobject_cast<const QScrollArea *>(viewport->parentWidget()) : nullptr;
    // A scroll area's widget is a child of the viewport, itself a child of the area. Comparing
    // with widget() leaves out other children of the viewport.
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
        const Anchors a = entry.anchors;
        if (a == (Qt::LeftEdge | Qt::TopEdge))
            continue;
        QRect geometry = entry.stored;
        // With 467 as the reference width and 567 visible, dx is 100: a widget stored at left 380
        // and anchored right only moves to 480, its width unchanged.
        if (a & Qt::RightEdge) {
            if (a & Qt::LeftEdge)
                geometry.setWidth(std::max(0, entry.stored.width() + dx));
            else
                geometry.moveLeft(entry.stored.left() + dx);
        }
        if (a & Qt::BottomEdge) {
            if (a & Qt::TopEdge)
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
