/*
 * Checks the highlight rules, the scheme colours and the mapping from theme number to look, each
 * with a table of cases. The highlight test needs no window, as HighlightOf is static and works on
 * plain state. The colour test changes the application's palette, and the mapping test inspects
 * the docking and the class of what MakeThemeLook returns.
 */
#include "desk/shell/looks/skin_paint_manager.h"

#include "desk/shell/looks/frame_looks.h"
#include "desk/shell/start/main_frame_rules.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include "platform/ui/system_colours.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using parvel_ui::ControlState;
using H = CSkinPaintManager::Highlight;

// Rows that leave enabled out rely on its default being true, since a disabled control would give
// Base before the other flags are looked at.
TEST(SkinPaintManager, ControlStateChoosesTheHighlight) {
  const struct {
    const char* label;
    ControlState state;
    bool fallback;
    H expected;
  } cases[] = {
      {"checked and hot", {.selected = true, .checked = true}, false, H::First},
      {"checked only", {.checked = true}, false, H::Checked},
      {"idle", {}, false, H::None},
      {"hot", {.selected = true}, false, H::Second},
      {"pressed only", {.pressed = true}, false, H::Second},
      {"hot and pressed", {.selected = true, .pressed = true}, false, H::First},
      {"by keyboard", {.selected = true, .keyboard = true}, false, H::First},
      {"pop-up open", {.selected = true, .popupOpen = true}, false, H::Base},
      {"disabled", {.selected = true, .enabled = false}, false, H::Base},
      {"fallback colours", {.selected = true}, true, H::Base},
  };
  for (const auto& c : cases) EXPECT_EQ(CSkinPaintManager::HighlightOf(c.state, c.fallback), c.expected) << c.label;
}

class SkinLooks : public parvel_ui_test::QtTest {};

TEST_F(SkinLooks, WindowsXP2005TakesTheDesktopSchemesColours) {
  const struct {
    QColor highlight;
    COLORREF c3;
  } cases[] = {
      {QColor(0x31, 0x6A, 0xC5), 0xB0C6C7},  // blue
      {QColor(0xB2, 0xB4, 0xBF), 0xC4ACAD},  // silver
  };
  for (const auto& c : cases) {
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, c.highlight);
    // The palette must be in place before the themes are built, as their colours are worked out
    // during construction.
    QApplication::setPalette(palette);
    CWindowsXP2005CommandBarsTheme theme;
    // With the flag off, c3 stays the darkened face colour, so the inequality shows that the
    // expected value comes from the scheme and not from the derivation.
    CWindowsXP2005CommandBarsTheme plain(false);
    EXPECT_EQ(theme.SchemeColour(3), c.c3);
    EXPECT_NE(plain.SchemeColour(3), c.c3);
  }
}

// Each theme of the menu gives its own look; the skins and the two themed kits dock in the skin's
// panes, the plain kit looks in their own, and a number no theme has falls back to the native look.
TEST(FrameLooks, EachThemeMakesItsLookAndDocking) {
  // kThemeIcy and kThemeFancy are the two ends of the docking range. kThemeCustomOffice2000 has
  // the skin's paint manager without its docking, so the two flags need separate columns.
  const struct {
    int theme;
    bool skinDocking;
    bool skinPaint;
  } cases[] = {
      {kThemeDefault, false, false},
      {kThemeOfficeXP, false, false},
      {kThemeWindowsXP, false, false},
      {kThemeOffice2003, true, true},
      {kThemeCustomOffice2000, false, true},
      {kThemeWindowsXP2005, true, true},
      {kThemeIcy, true, false},
      {kThemeFancy, true, false},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<parvel_ui::PaintManager> look = MakeThemeLook(c.theme);
    // Ends the test on null, since the next lines use the pointer.
    ASSERT_NE(look, nullptr) << c.theme;
    EXPECT_EQ(look->Docking() != nullptr, c.skinDocking) << c.theme;
    // The cast also accepts subclasses, which is why kThemeWindowsXP2005 counts as skin paint.
    EXPECT_EQ(dynamic_cast<CSkinPaintManager*>(look.get()) != nullptr, c.skinPaint) << c.theme;
  }
  EXPECT_EQ(MakeThemeLook(kThemeDefault)->Look(), parvel_ui::kLookNative);
  EXPECT_EQ(MakeThemeLook(99999)->Look(), parvel_ui::kLookNative);
  EXPECT_EQ(MakeThemeLook(kThemeOfficeXP)->Look(), parvel_ui::kLookFlat);
}

}  // namespace
