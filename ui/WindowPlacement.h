#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace tarvenix {

// Where a window first opens on a screen.
namespace WindowPlacement {

// The top left corner that centres a window of outer size `outer` across `area` (a screen's
// geometry) with 1/`aboveDivisor` of the free height above it (2 centres it); a window larger
// than the area keeps its top or left edge on the area's. Nothing
// when the area cannot be true: empty, or reaching beyond ±16,777,215 (QWIDGETSIZE_MAX), as
// a screen does whose geometry a broken scale setting has turned into nonsense; the window is
// then left where the system puts it. Computed without overflow for any QRect.
//
//   centred(QRect(0, 0, 1024, 768), QSize(475, 402))       -> QPoint(274, 183)
//   centred(QRect(1024, 0, 300, 200), QSize(475, 402))     -> QPoint(1024, 0)
//   centred(QRect(0, 0, 1024, 768), QSize(475, 402), 3)    -> QPoint(274, 122)
//   centred(QRect(0, 0, 0, 0), QSize(475, 402))            -> nothing
std::optional<QPoint> centred(const QRect &area, const QSize &outer, int aboveDivisor = 2);

// Places `box`, a top-level window about to be shown, by centred() on the monitor nearest a
// window whose client area is `geometry` and whose frame reaches `frameGeometry` (the box's own
// process need not own that window). The box's frame is not known before it is shown; it is
// taken to be as thick as the window's, which the same window manager decorates. Nothing moves
// when no monitor is known.
void placeOver(QWidget *box, const QRect &geometry, const QRect &frameGeometry, int aboveDivisor);

} // namespace WindowPlacement

} // namespace tarvenix
