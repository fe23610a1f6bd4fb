#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

namespace tarvenix {

// Keeps a parent's controls at fixed distances from the edges of the parent's client area they
// are anchored to, as the client area changes size.
//
// Each control is added with its anchors and its geometry as laid out for the reference client
// size. place(clientSize) then sets, from that stored geometry and the difference
// d = clientSize - reference:
//   anchored left and right:  width  = stored width + d.width
//   anchored right only:      left   = stored left + d.width
//   anchored top and bottom:  height = stored height + d.height
//   anchored bottom only:     top    = stored top + d.height
// A control anchored left and top only is never touched, so it may move or size itself.
// Widths and heights never go below 0.
//
// scrollRange() is the area the client must show for nothing fixed to be cut off: the largest
// right edge of the visible controls anchored left but not right, and the largest bottom edge of
// the visible controls anchored top but not bottom, taken from their current geometry.
//
// Example: with the reference 467 x 368, a control stored at (8, 104, 450, 227) and anchored on
// all four sides is placed at (8, 104, 550, 277) for the client size 567 x 418.
class AnchorLayout
{
public:
    struct Anchors
    {
        bool left = true;
        bool top = true;
        bool right = false;
        bool bottom = false;
    };

    // "left,top,right" and the like; an empty or missing text means left and top.
    static Anchors parse(const QString &text);

    explicit AnchorLayout(QSize referenceClientSize);

    void add(QWidget *control, Anchors anchors);
    void place(QSize clientSize) const;
    QSize scrollRange() const;

private:
    struct Entry
    {
        QPointer<QWidget> control;
        Anchors anchors;
        QRect stored;
    };

    QSize reference_;
    QList<Entry> entries_;
};

} // namespace tarvenix
