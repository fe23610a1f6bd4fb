#pragma once

#include <QProxyStyle>

namespace tarvenix {

// The style named `baseStyleKey` (the one Qt chose for the platform, or the user's choice) with
// the program's tooltip timing: a tooltip appears after the pointer has rested 500 ms over its
// control (Qt's own default is 700 ms). How long it stays is set by each control
// (QWidget::setToolTipDuration); moving straight to another control while a tooltip shows
// brings the other one at once, which is Qt's own behaviour.
class TooltipTimingStyle : public QProxyStyle
{
    Q_OBJECT

public:
    static constexpr int kWakeUpDelayMs = 500;

    explicit TooltipTimingStyle(const QString &baseStyleKey);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

} // namespace tarvenix
