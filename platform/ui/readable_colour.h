// Text colours that stay readable on their background: the contrast of two colours as the web's
// accessibility guidelines measure it (1 to 21), and a colour moved towards another until it reaches a
// contrast.
#pragma once

#include <QColor>

namespace parvel_ui {

// Body text reads at this contrast or more.
inline constexpr double kReadableContrast = 4.5;

double ContrastRatio(const QColor& a, const QColor& b);
// The wanted colour when it reads on the background; else the first mix of it towards `towards` (the
// palette's own text colour) that does, or `towards` itself.
QColor ReadableOn(const QColor& background, const QColor& wanted, const QColor& towards,
                  double contrast = kReadableContrast);

}  // namespace parvel_ui
