#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tarvenix {

std::optional<QPoint> WindowPlacement::centred(const QRect &area, const QSize &outer, int aboveDivisor)
{
    // QRect::width() and height() overflow for rectangles that span most of the int range;
    // its edges never do.
    constexpr qint64 kLimit = QWIDGETSIZE_MAX;
    const qint64 left = area.left(), top = area.top();
    const qint64 right = area.right(), bottom = area.bottom();
    for (const qint64 edge : {left, top, right, bottom}) {
        if (edge < -kLimit || edge > kLimit)
            return std::nullopt;
    }
    const qint64 width = right - left + 1, height = bottom - top + 1;
    if (width <= 0 || height <= 0)
        return std::nullopt;
    const auto start = [](qint64 from, qint64 room, qint64 size, qint64 divisor) {
        return static_cast<int>(from + std::max<qint64>(0, (room - size) / divisor));
    };
    return QPoint(start(left, width, outer.width(), 2), start(top, height, outer.height(), aboveDivisor));
}

void WindowPlacement::placeOver(QWidget *box, const QRect &geometry, const QRect &frameGeometry,
                                int aboveDivisor)
{
    QScreen *screen = QGuiApplication::screenAt(frameGeometry.center());
    if (screen == nullptr)
        screen = box->screen();
    if (screen == nullptr)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame(geometry.left() - frameGeometry.left(), geometry.top() - frameGeometry.top(),
                         frameGeometry.right() - geometry.right(),
                         frameGeometry.bottom() - geometry.bottom());
    const QSize size = box->testAttribute(Qt::WA_Resized) ? box->size() : box->sizeHint();
    // The geometry without the frame: what QWidget::move() means differs before and after the
    // window has been created and shown once.
    if (const std::optional<QPoint> corner = centred(area, size.grownBy(frame), aboveDivisor))
        box->setGeometry(QRect(*corner + QPoint(frame.left(), frame.top()), size));
}

} // namespace tarvenix
