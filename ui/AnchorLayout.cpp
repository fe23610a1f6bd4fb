#include "ui/AnchorLayout.h"

#include <QStringList>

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

AnchorLayout::AnchorLayout(QSize referenceClientSize)
    : reference_(referenceClientSize)
{
}

void AnchorLayout::add(QWidget *control, Anchors anchors)
{
    entries_.append({control, anchors, control->geometry()});
}

void AnchorLayout::place(QSize clientSize) const
{
    const int dx = clientSize.width() - reference_.width();
    const int dy = clientSize.height() - reference_.height();
    for (const Entry &entry : entries_) {
        const Anchors &a = entry.anchors;
        if (!entry.control || ((a.left && !a.right) && (a.top && !a.bottom)))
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
        entry.control->setGeometry(geometry);
    }
}

QSize AnchorLayout::scrollRange() const
{
    QSize range(0, 0);
    for (const Entry &entry : entries_) {
        if (!entry.control || entry.control->isHidden())
            continue;
        const QRect geometry = entry.control->geometry();
        if (entry.anchors.left && !entry.anchors.right)
            range.setWidth(std::max(range.width(), geometry.x() + geometry.width()));
        if (entry.anchors.top && !entry.anchors.bottom)
            range.setHeight(std::max(range.height(), geometry.y() + geometry.height()));
    }
    return range;
}

} // namespace tarvenix
