#pragma once

#include <QColor>

#include <initializer_list>

namespace tarvenix {

// Contrast between a text colour and what lies behind it, as WCAG 2 measures it: the ratio
// (L1 + 0.05) / (L2 + 0.05) of the lighter colour's relative luminance L1 to the darker one's
// L2, from 1 (the same colour) to 21 (black on white). Text is readable at kReadable and above.
namespace TextContrast {

constexpr double kReadable = 4.5;

// Example: ratio(Qt::black, Qt::white) == 21, ratio(QColor(0, 0, 255), QColor(34, 32, 32)) < 2.
double ratio(const QColor &a, const QColor &b);

// The first of `candidates` readable on `background`; when none is, the one of the highest
// contrast (the first of those). `candidates` must not be empty.
// Example: firstReadable(sky blue (166, 202, 240), {white, black}) == black.
QColor firstReadable(const QColor &background, std::initializer_list<QColor> candidates);

} // namespace TextContrast

} // namespace tarvenix
