/*
 * Measures contrast from the relative luminance of two colours, and finds a readable text colour
 * by trying mixes in sixteenths, starting from the wanted one.
 */
#include "platform/ui/readable_colour.h"

#include <algorithm>
#include <cmath>

namespace parvel_ui {

namespace {

// Undoes the sRGB encoding of a 0 to 1 channel, which is linear near black.
double Channel(double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); }

double Luminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) + 0.0722 * Channel(rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double first = Luminance(a), second = Luminance(b);
  // The 0.05 keeps the divisor above zero: white on black gives 1.05 / 0.05 = 21, in either
  // argument order.
  return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ReadableOn(const QColor& background, const QColor& wanted, const QColor& towards, double contrast) {
  constexpr int kSteps = 16;
  // Step 0 is the wanted colour itself; the last mix is 15/16 of the way.
  for (int step = 0; step < kSteps; ++step) {
    const double share = static_cast<double>(step) / kSteps;
    const QColor mixed =
        QColor::fromRgbF(static_cast<float>(wanted.redF() + (towards.redF() - wanted.redF()) * share),
                         static_cast<float>(wanted.greenF() + (towards.greenF() - wanted.greenF()) * share),
                         static_cast<float>(wanted.blueF() + (towards.blueF() - wanted.blueF()) * share));
    if (ContrastRatio(mixed, background) >= contrast) return mixed;
  }
  return towards;
}

}  // namespace parvel_ui
