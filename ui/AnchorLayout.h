#pragma once

#include <QLayout>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace tarvenix {

// A layout that keeps each widget at fixed distances from the edges of its parent it is
// anchored to, as the parent changes size. Qt calls it on every resize of the parent.
//
// Each widget is added with its anchors; its geometry at that moment is taken as laid out for
// the reference size. setGeometry(rect) then sets, from that stored geometry and the difference
// d = visible size - reference:
//   anchored left and right:  width  = stored width + d.width
//   anchored right only:      left   = stored left + d.width
//   anchored top and bottom:  height = stored height + d.height
//   anchored bottom only:     top    = stored top + d.height
// A widget anchored left and top only is never touched, so it may move or size itself; call
// invalidate() afterwards, since the minimum size depends on it. Widths and heights never go
// below 0.
//
// The visible size is rect.size(), except on the widget of a QScrollArea: there it is the size
// of the scroll area's viewport, the part the user sees, so the anchors follow the visible
// client and not the scrolled range (ClientScrollArea lays the widget out again whenever its
// viewport changes size).
//
// minimumSize() is the area the parent must show for nothing fixed to be cut off: the largest
// right edge of the visible widgets anchored left but not right, and the largest bottom edge of
// the visible widgets anchored top but not bottom, taken from their current geometry. Inside a
// resizable QScrollArea, the scroll bars appear exactly while the viewport is smaller than that.
//
// Example: with the reference 467 x 368, a widget stored at (8, 104, 450, 227) and anchored on
// all four sides is placed at (8, 104, 550, 277) when the parent becomes 567 x 418.
class AnchorLayout : public QLayout
{
    Q_OBJECT

public:
    using Anchors = Qt::Edges;

    // "left,top,right" and the like; an empty or missing text means left and top.
    static Anchors parse(const QString &text);

    explicit AnchorLayout(QSize referenceSize, QWidget *parent = nullptr);
    ~AnchorLayout() override;

    void addAnchoredWidget(QWidget *widget, Anchors anchors);

    // An item added without anchors is anchored left and top.
    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    QSize visibleSize(const QRect &rect) const;

    struct Entry {
        QLayoutItem *item = nullptr;
        Anchors anchors;
        QRect stored;
    };

    QSize reference_;
    QList<Entry> entries_;
};

} // namespace tarvenix
