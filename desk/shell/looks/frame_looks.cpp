/*
 * Turns a theme number into an application style and paints the dock area with it. The number
 * picks a paint manager, some looks then receive a docking theme built from them, and the result
 * can be handed to Qt as the style. Dock painting reads that style back from QApplication, so no
 * look is stored here.
 */
#include "desk/shell/looks/frame_looks.h"

#include <QApplication>
#include <QPainter>

#include "common/ui/looks/command_bar_themes.h"
#include "common/ui/looks/skin_docking_theme.h"
#include "desk/shell/start/main_frame_rules.h"
#include "desk/shell/looks/skin_paint_manager.h"

// kThemeCustomOffice2000 has a look below but no row here.
const ThemeMenuEntry kThemeMenuEntries[11] = {
    {kThemeDefault, "&Default", false},
    {kThemeOfficeXP, "&Office XP", false},
    {kThemeOffice2003, "Office 200&3", false},
    {kThemeWindowsXP, "&WindowsXP", false},
    {kThemeWindowsXP2005, "WindowsXP 200&5", false},
    {kThemeIcy, "&Icy Skin", true},
    {kThemeMacintosh, "&Macintosh Skin", true},
    {kThemeGray, "Gray &Skin", true},
    {kThemeGradient, "&Gradient Skin", true},
    {kThemeBevel, "&Bevel Skin", true},
    {kThemeFancy, "&Fancy Skin", true},
};

namespace {

std::unique_ptr<parvel_ui::PaintManager> MakePaintManager(int id) {
  switch (id) {
    case kThemeWindowsXP2005:
      return std::make_unique<CWindowsXP2005CommandBarsTheme>();
    case kThemeWindowsXP:
      return std::make_unique<parvel_ui::PaintManager>(parvel_ui::kLookRaised);
    case kThemeOfficeXP:
      return std::make_unique<parvel_ui::PaintManager>(parvel_ui::kLookFlat);
    case kThemeOffice2003:
    // Shares the paint manager of kThemeOffice2003, but TakesSkinDocking turns this number down,
    // so no docking theme is set on it.
    case kThemeCustomOffice2000:
      return std::make_unique<CSkinPaintManager>();
    case kThemeIcy:
      return std::make_unique<CIcyCommandBarsTheme>();
    case kThemeMacintosh:
      return std::make_unique<CMacCommandBarsTheme>();
    case kThemeGray:
      return std::make_unique<CGrayCommandBarsTheme>();
    case kThemeGradient:
      return std::make_unique<CGradientCommandBarsTheme>();
    case kThemeBevel:
      return std::make_unique<CBevelCommandBarsTheme>();
    case kThemeFancy:
      return std::make_unique<CFancyCommandBarsTheme>();
    default:
      return std::make_unique<parvel_ui::PaintManager>(parvel_ui::kLookNative);
  }
}

// The range test accepts each number from kThemeIcy to kThemeFancy, so the skins' numbers must
// stay together between those two.
bool TakesSkinDocking(int id) {
  return id == kThemeWindowsXP2005 || id == kThemeOffice2003 || (id >= kThemeIcy && id <= kThemeFancy);
}

}  // namespace

std::unique_ptr<parvel_ui::PaintManager> MakeThemeLook(int themeCommand) {
  std::unique_ptr<parvel_ui::PaintManager> look = MakePaintManager(themeCommand);
  if (TakesSkinDocking(themeCommand)) look->SetDockingTheme(std::make_unique<CSkinDockingTheme>(*look));
  return look;
}

// QApplication takes ownership of the raw pointer, hence release(); a unique_ptr kept here would
// delete the style in use.
void ApplyThemeLook(int themeCommand) { QApplication::setStyle(MakeThemeLook(themeCommand).release()); }

void PaintDockRows(QPainter& painter, const QRect& rows, const QWidget* window) {
  const auto* look = qobject_cast<const parvel_ui::PaintManager*>(QApplication::style());
  if (!look || rows.isEmpty()) return;
  // A look that draws no dock background of its own returns false and gets a flat fill.
  if (!look->DrawDockBackground(painter, rows, window)) painter.fillRect(rows, look->EntryColour(15));
}
