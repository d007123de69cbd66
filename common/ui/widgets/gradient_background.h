// The themed background shared by the gradient dialogs and panes: the colours of the option
// "CurrentWinXPThemeUsed" and the vertical gradient painted from them.
#pragma once

#include "common/settings/options_store.h"
#include "common/settings/settings_binding.h"
#include "common/ui/looks/theme_colours.h"

class QPainter;
class QRect;

class CGradientBackground {
 public:
  // Reads the theme number from the program's settings and takes its colours.
  void LoadThemeColours();
  // The desktop scheme's pair alone, without reading the settings (docked panes).
  void LoadSchemeColours();
  void Paint(QPainter& painter, const QRect& rect) const;

  int ThemeNumber() const { return m_theme; }
  const ThemeColours& Colours() const { return m_colours; }

 private:
  int m_theme = 0;
  ThemeColours m_colours;
};

// Where the theme number is kept.
inline constexpr NumberSetting kThemeSetting{"Settings\\OptionsPanels", COptionsStore::kThemeValue, 0};
