#include "app/TarvenixStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleOptionGroupBox>

#include <algorithm>

namespace tarvenix {

namespace {

const QStyleOptionGroupBox *captionInEdge(const QStyleOptionComplex *option)
{
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (box == nullptr || box->text.isEmpty() || (box->subControls & QStyle::SC_GroupBoxCheckBox) ||
        (box->features & QStyleOptionFrame::Flat))
        return nullptr;
    return box;
}

} // namespace

// How far below the top of the rectangle it is given the base style draws a group box's frame.
// Some styles (Fusion) leave room for a caption above the line; drawing the frame once on a
// transparent image shows how much. No style reports it otherwise, so the answer is kept per
// frame rather than drawn again on every paint.
int TarvenixStyle::frameDrop(const QStyleOptionFrame &frame, const QWidget *widget) const
{
    const FrameKey key{frame.rect.width(),
                       frame.rect.height(),
                       frame.fontMetrics.height(),
                       frame.fontMetrics.fontDpi(),
                       frame.lineWidth,
                       frame.midLineWidth,
                       static_cast<int>(frame.features.toInt()),
                       static_cast<int>(frame.state.toInt()),
                       frame.palette.cacheKey()};
    if (const auto found = frameDrops_.find(key); found != frameDrops_.end())
        return found->second;
    // A window has a few boxes in a few sizes; a resize drag or a palette change makes new ones.
    if (frameDrops_.size() >= 64)
        frameDrops_.clear();

    QImage image(frame.rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return 0;
    image.fill(Qt::transparent);
    QStyleOptionFrame probe = frame;
    probe.rect = image.rect();
    {
        QPainter painter(&image);
        baseStyle()->drawPrimitive(PE_FrameGroupBox, &probe, &painter, widget);
    }
    // The topmost row drawn on; 0 when the style draws nothing.
    int drop = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (std::any_of(row, row + image.width(), [](QRgb pixel) { return qAlpha(pixel) != 0; })) {
            drop = y;
            break;
        }
    }
    frameDrops_.emplace(key, drop);
    return drop;
}

int TarvenixStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const
{
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return kWakeUpDelayMs;
    case SH_MessageBox_CenterButtons:
        return 1;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QRect TarvenixStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                    SubControl subControl, const QWidget *widget) const
{
    if (control == CC_GroupBox) {
        if (const QStyleOptionGroupBox *box = captionInEdge(option)) {
            const QRect &all = box->rect;
            if (subControl == SC_GroupBoxLabel) {
                // Measured only here: the box asks for its contents' rectangle on every change of
                // its title, and measuring a text loads the glyphs of each of its letters.
                const QSize caption = box->fontMetrics.size(Qt::TextShowMnemonic, box->text);
                int left = kCaptionIndent;
                if (box->textAlignment & Qt::AlignHCenter)
                    left = (all.width() - caption.width()) / 2;
                else if (box->textAlignment & Qt::AlignRight)
                    left = all.width() - caption.width() - kCaptionIndent;
                return visualRect(box->direction, all,
                                  QRect(all.x() + left, all.y(), caption.width(), box->fontMetrics.height()));
            }
            if (subControl == SC_GroupBoxFrame)
                return all.adjusted(0, box->fontMetrics.height() / 2, 0, 0);
        }
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

void TarvenixStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                       QPainter *painter, const QWidget *widget) const
{
    const QStyleOptionGroupBox *box = control == CC_GroupBox ? captionInEdge(option) : nullptr;
    if (box == nullptr) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }

    const QRect caption = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
    if (box->subControls & SC_GroupBoxFrame) {
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(*box);
        frame.features = box->features;
        frame.lineWidth = box->lineWidth;
        frame.midLineWidth = box->midLineWidth;
        frame.rect = subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
        frame.rect.setTop(frame.rect.top() - frameDrop(frame, widget));
        painter->save();
        painter->setClipRegion(QRegion(box->rect).subtracted(caption), Qt::IntersectClip);
        baseStyle()->drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
        painter->restore();
    }
    if (box->subControls & SC_GroupBoxLabel) {
        int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (!proxy()->styleHint(SH_UnderlineShortcut, box, widget))
            alignment |= Qt::TextHideMnemonic;
        painter->save();
        if (box->textColor.isValid())
            painter->setPen(box->textColor);
        proxy()->drawItemText(painter, caption, alignment, box->palette, (box->state & State_Enabled) != 0,
                              box->text, box->textColor.isValid() ? QPalette::NoRole : QPalette::WindowText);
        painter->restore();
    }
}

} // namespace tarvenix
