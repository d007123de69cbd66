// The main frame's themes: the Themes menu's entries, the look each one gives the application, and
// the painting of the rows the toolbars dock in, which follows the look in force.
#pragma once

#include <memory>

#include "platform/ui/paint_manager.h"

class QPainter;
class QRect;
class QWidget;

struct ThemeMenuEntry {
  int command;  // the theme's number, as the menus and the stored "OstrelSkins" hold it
  const char* text;
  bool moreThemes;  // under "&More Themes" rather than the kit's own "&Themes"
};
extern const ThemeMenuEntry kThemeMenuEntries[11];

// The look of a theme, its docking theme included; the native look for a number without one.
std::unique_ptr<parvel_ui::PaintManager> MakeThemeLook(int themeCommand);
// Makes the theme's look the application's style (the application lets the previous one go).
void ApplyThemeLook(int themeCommand);

// The dock rows of a window in the look in force: beside and behind its toolbars. Nothing is painted
// while the style is no look of ours.
void PaintDockRows(QPainter& painter, const QRect& rows, const QWidget* window);
