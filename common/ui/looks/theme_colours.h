// The background colours of the dialog themes (the option "CurrentWinXPThemeUsed"): 0 follow the desktop,
// 1 olive, 2 blue, 3 silver, 4 plain button face, 5 blended.
#pragma once

#include "platform/winbase/colorref.h"

struct ThemeColours {
  COLORREF start = 0;  // top of the gradient
  COLORREF end = 0;    // bottom of the gradient
  COLORREF third = 0;  // set by themes 4 and 5 only
};

// The colours of a theme. scheme is the desktop's colour scheme code (1 blue, 3 silver, anything else
// olive); face and window are the button-face and window system colours. previous supplies the third
// colour that themes 0 to 3 leave unchanged. A number outside 0 to 5 (a damaged setting) is theme 0.
ThemeColours ComputeThemeColours(int theme, int scheme, COLORREF face, COLORREF window,
                                 const ThemeColours& previous = {});

// The theme-0 pair alone, as the docked panes use it.
ThemeColours SchemeColours(int scheme);
