/*
 * Checks that each system colour is read from its own palette role and group, and that conversion
 * to and from COLORREF keeps the byte order. The first test installs a palette with a distinct
 * colour for each case and compares the answers; the second converts fixed values in both
 * directions.
 */
#include "platform/ui/system_colours.h"

#include <QApplication>
#include <QPalette>

#include "platform/ui/testing/qt_test_app.h"

namespace parvel_ui {
namespace {

using SystemColoursTest = parvel_ui_test::QtTest;

TEST_F(SystemColoursTest, EachColourComesFromItsPaletteRoleInStoredByteOrder) {
  QPalette palette;
  // No two rows share a colour, so a mixed-up role or group shows as a mismatch. Text and
  // Highlight each appear twice with different groups, which tells GrayText from WindowText and
  // InactiveCaption from Highlight.
  const struct {
    SysColour which;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
    QColor colour;
  } cases[] = {
      {SysColour::BtnFace, QPalette::Active, QPalette::Button, QColor(0x10, 0x20, 0x30)},
      {SysColour::BtnText, QPalette::Active, QPalette::ButtonText, QColor(0x11, 0x21, 0x31)},
      {SysColour::Window, QPalette::Active, QPalette::Base, QColor(0x12, 0x22, 0x32)},
      {SysColour::WindowText, QPalette::Active, QPalette::Text, QColor(0x13, 0x23, 0x33)},
      {SysColour::BtnHighlight, QPalette::Active, QPalette::Light, QColor(0x14, 0x24, 0x34)},
      {SysColour::BtnShadow, QPalette::Active, QPalette::Dark, QColor(0x15, 0x25, 0x35)},
      {SysColour::DkShadow3D, QPalette::Active, QPalette::Shadow, QColor(0x16, 0x26, 0x36)},
      {SysColour::Light3D, QPalette::Active, QPalette::Midlight, QColor(0x17, 0x27, 0x37)},
      {SysColour::InfoBk, QPalette::Active, QPalette::ToolTipBase, QColor(0x18, 0x28, 0x38)},
      {SysColour::InfoText, QPalette::Active, QPalette::ToolTipText, QColor(0x19, 0x29, 0x39)},
      {SysColour::GrayText, QPalette::Disabled, QPalette::Text, QColor(0x1A, 0x2A, 0x3A)},
      {SysColour::Highlight, QPalette::Active, QPalette::Highlight, QColor(0x1B, 0x2B, 0x3B)},
      {SysColour::InactiveCaption, QPalette::Inactive, QPalette::Highlight, QColor(0x1C, 0x2C, 0x3C)},
  };
  for (const auto& c : cases) palette.setColor(c.group, c.role, c.colour);
  QApplication::setPalette(palette);
  for (const auto& c : cases) {
    // Built without ToColorRef, so an error there can't hide in the expected value. BtnFace, for
    // example, must give 0x302010.
    const COLORREF expected = RGB(c.colour.red(), c.colour.green(), c.colour.blue());
    // The enumerator's number is printed on failure because a scoped enum has no stream output of
    // its own.
    EXPECT_EQ(GetSysColour(c.which), expected) << static_cast<int>(c.which);
  }
}

TEST_F(SystemColoursTest, ConversionKeepsRedInTheLowByte) {
  EXPECT_EQ(ToColorRef(QColor(0x01, 0x02, 0x03)), 0x030201u);
  // Green sits in the middle byte and would pass even with red and blue swapped; the 0xE00000
  // below is what tells those two apart.
  const QColor green = ToQColor(0x00B400);
  EXPECT_EQ(green, QColor(0x00, 0xB4, 0x00));
  const QColor blue = ToQColor(0xE00000);
  EXPECT_EQ(blue, QColor(0x00, 0x00, 0xE0));
}

}  // namespace
}  // namespace parvel_ui
