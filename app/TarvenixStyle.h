#pragma once

#include <QProxyStyle>

#include <map>
#include <tuple>

class QStyleOptionFrame;

namespace tarvenix {

// The program's one style: the style named `baseStyleKey` (the one Qt chose for the platform,
// or the user's choice) with these changes, everything else drawn by the base style:
//
// - Tooltips appear after the pointer has rested 500 ms over their control (Qt's own default is
//   700 ms); how long one stays is each control's (QWidget::setToolTipDuration), and moving
//   straight to another control while one shows brings the other at once (Qt's own behaviour).
// - Message boxes centre their row of buttons below the text (a single "Aceptar" sits in the
//   middle, not at the right).
// - A group box with a caption and no check box has its caption set into the frame's top edge,
//   interrupting the line: the frame's top edge runs through the middle of the caption's text
//   height, and the caption starts kCaptionIndent px from the frame's left end (from the right
//   end in a right-to-left layout; centred or right-aligned captions keep their alignment).
//   The frame itself is the base style's. Example: the caption "Unidad " in an 11 px font of
//   text height 13 in a box at (0, 0) of width 453: caption box (8, 0) to (8 + text width, 13),
//   the frame's top edge at y = 6, the line broken where the caption stands.
class TarvenixStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int kWakeUpDelayMs = 500;
    static constexpr int kCaptionIndent = 8;

    explicit TarvenixStyle(const QString &baseStyleKey)
        : QProxyStyle(baseStyleKey)
    {
    }

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

private:
    // Everything of a group box frame's option that the base style's drawing can depend on; the
    // widget is always a box with a caption and no check box.
    using FrameKey = std::tuple<int, int, int, qreal, int, int, int, int, qint64>;

    int frameDrop(const QStyleOptionFrame &frame, const QWidget *widget) const;

    mutable std::map<FrameKey, int> frameDrops_;
};

} // namespace tarvenix
