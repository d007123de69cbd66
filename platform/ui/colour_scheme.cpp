#include "platform/ui/colour_scheme.h"

#include <QApplication>
#include <QPalette>

namespace parvel_ui {

ColourScheme ColourSchemeOf(const QColor& highlight) {
  const QColor hsv = highlight.toHsv();
  // A nearly grey selection colour reads as the silver scheme.
  if (hsv.hsvSaturation() < 48) return kSchemeSilver;
  const int hue = hsv.hsvHue();
  if (hue >= 180 && hue <= 260) return kSchemeBlue;
  if (hue >= 50 && hue < 180) return kSchemeOlive;
  return kSchemeUnknown;
}

ColourScheme CurrentColourScheme() {
  return ColourSchemeOf(QApplication::palette().color(QPalette::Active, QPalette::Highlight));
}

}  // namespace parvel_ui
