// The task pane's fourteen colours and its chevrons, by the dialog theme ("CurrentWinXPThemeUsed").
// Theme 0 follows the desktop's colour scheme (blue, silver, or olive for any other) and draws
// chevrons; themes 1 to 5 take their background from the dialog themes, the rest from the scheme of the
// same hue (button-face themes from blue), and draw no chevrons. Any other number is theme 0.
#pragma once

#include "platform/winbase/colorref.h"

struct TaskPaneColours {
  COLORREF specialHeaderText = 0;
  COLORREF headerText = 0;
  COLORREF hoveredHeaderText = 0;
  COLORREF entryBackground = 0;
  COLORREF specialEntryBackground = 0;
  COLORREF entryBorder = 0;
  COLORREF hoveredLink = 0;
  COLORREF link = 0;
  COLORREF specialHeaderStart = 0;
  COLORREF specialHeaderEnd = 0;
  COLORREF headerStart = 0;
  COLORREF headerEnd = 0;
  COLORREF backgroundTop = 0;
  COLORREF backgroundBottom = 0;
  bool chevrons = false;
};

// scheme: the desktop's scheme code (1 blue, 3 silver, other olive); face and window: the button-face
// and window system colours.
TaskPaneColours TaskPaneColoursFor(int theme, int scheme, COLORREF face, COLORREF window);
