/*
 * Picks text colours by contrast: channels are made linear and weighted into a luminance, and two
 * luminances give the ratio that judges each candidate.
 */
#include "ui/TextContrast.h"

#include <algorithm>
#include <cmath>

namespace tarvenix {

namespace {

double linear(int channel)
{
    const double c = channel / 255.0;
    // Channels up to 10 (10 / 255 = 0.039) take the straight part, 11 and above the power curve.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    // Colours held as HSV, say, become RGB first; alpha is ignored.
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.red()) + 0.7152 * linear(rgb.green()) + 0.0722 * linear(rgb.blue());
}

} // namespace

double TextContrast::ratio(const QColor &a, const QColor &b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor TextContrast::firstReadable(const QColor &background, std::initializer_list<QColor> candidates)
{
    const auto contrast = [&background](const QColor &candidate) { return ratio(candidate, background); };
    // List order decides: an early readable candidate beats a later one of higher contrast.
    const auto readable = std::find_if(candidates.begin(), candidates.end(), [&](const QColor &candidate) {
        return contrast(candidate) >= kReadable;
    });
    if (readable != candidates.end())
        return *readable;
    // max_element keeps the first of equals.
    return *std::max_element(candidates.begin(), candidates.end(),
                             [&](const QColor &a, const QColor &b) { return contrast(a) < contrast(b); });
}

} // namespace tarvenix
