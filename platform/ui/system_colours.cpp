/*
 * Answers a system colour by picking a role and group of the application's palette and packing
 * that colour into a COLORREF. The palette is read on each call, so a changed one shows at the
 * next request, but a value a caller has kept does not follow.
 */
#include "platform/ui/system_colours.h"

#include <QApplication>
#include <QPalette>

namespace parvel_ui {

// Red goes into the low byte and alpha is dropped: QColor(1, 2, 3) gives 0x030201.
COLORREF ToColorRef(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return RGB(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
             static_cast<std::uint8_t>(rgb.blue()));
}

COLORREF GetSysColour(SysColour which) {
  const QPalette palette = QApplication::palette();
  auto active = [&](QPalette::ColorRole role) { return ToColorRef(palette.color(QPalette::Active, role)); };
  switch (which) {
    case SysColour::BtnFace:
      return active(QPalette::Button);
    case SysColour::BtnText:
      return active(QPalette::ButtonText);
    case SysColour::Window:
      return active(QPalette::Base);
    case SysColour::WindowText:
      return active(QPalette::Text);
    case SysColour::BtnHighlight:
      return active(QPalette::Light);
    case SysColour::BtnShadow:
      return active(QPalette::Dark);
    case SysColour::DkShadow3D:
      return active(QPalette::Shadow);
    case SysColour::Light3D:
      return active(QPalette::Midlight);
    case SysColour::InfoBk:
      return active(QPalette::ToolTipBase);
    case SysColour::InfoText:
      return active(QPalette::ToolTipText);
    case SysColour::GrayText:
      // Takes the same role as WindowText, but from the disabled group.
      return ToColorRef(palette.color(QPalette::Disabled, QPalette::Text));
    case SysColour::Highlight:
      return active(QPalette::Highlight);
    case SysColour::InactiveCaption:
      return ToColorRef(palette.color(QPalette::Inactive, QPalette::Highlight));
  }
  // Reached only by a number cast to SysColour that matches no enumerator; it gets the button
  // colour.
  return active(QPalette::Button);
}

}  // namespace parvel_ui
