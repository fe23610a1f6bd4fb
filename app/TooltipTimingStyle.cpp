/*
 * Answers one style hint, the tooltip wake-up delay, with its own constant and passes other
 * queries on to the base style unchanged.
 */
#include "app/TooltipTimingStyle.h"

namespace tarvenix {

TooltipTimingStyle::TooltipTimingStyle(const QString &baseStyleKey) : QProxyStyle(baseStyleKey) {}

int TooltipTimingStyle::styleHint(StyleHint hint, const QStyleOption *option,
                                  const QWidget *widget, QStyleHintReturn *returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return kWakeUpDelayMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

} // namespace tarvenix
