/*
 * Builds the task pane's colour set from fixed tables, one per desktop scheme, and for themes 1 to
 * 5 puts a computed background in place of the table's and turns the chevrons off.
 */
#include "desk/shell/panes/task_pane_colours.h"

#include "common/ui/looks/theme_colours.h"

namespace {

// Colour values as the settings keep them (0x00BBGGRR).
TaskPaneColours SchemeColoursOf(int scheme) {
  // The values are positional: they fill TaskPaneColours in its field order, so a field moved
  // there shifts the colours here.
  if (scheme == 1)
    return {0xFFFFFF, 0xC65D21, 0xFF8E42, 0xF7DFD6, 0xFFF3EF, 0xFFFFFF, 0xFF8E42, 0xC65D21,
            0xB54900, 0xCE5D29, 0xFFFFFF, 0xFFD3C6, 0xE7A27B, 0xD67563, true};
  if (scheme == 3)
    return {0xFFFFFF, 0xC65D21, 0xFF8E42, 0xECF6F6, 0xFFF3EF, 0xFFFFFF, 0x61B4B4, 0xD7EC07,
            0x408C77, 0x66A795, 0xECFCFF, 0xB8E7FE, 0xE7F2F3, 0x75B3A8, true};
  return {0x84CCD9, 0x2D6656, 0x98CDB7, 0xF7F6F6, 0xECF6F6, 0xFFFFFF, 0x61B4B4, 0x2D6656,
          0x408C77, 0x66A795, 0xECFCFF, 0xB8E7E0, 0xE7F2F3, 0x75B3A8, true};
}

}  // namespace

TaskPaneColours TaskPaneColoursFor(int theme, int scheme, COLORREF face, COLORREF window) {
  if (theme < 1 || theme > 5) return SchemeColoursOf(scheme);
  // The dialog themes' hues: 1 olive, 2 blue, 3 silver; the button-face themes take blue.
  const int hue = theme == 1 ? 2 : theme == 3 ? 3 : 1;
  // Theme 4 gives hue 1 and thus the blue table; theme 1 gives 2, which falls through to the olive
  // one.
  TaskPaneColours colours = SchemeColoursOf(hue);
  const ThemeColours background = ComputeThemeColours(theme, scheme, face, window);
  colours.backgroundTop = background.start;
  colours.backgroundBottom = background.end;
  colours.chevrons = false;
  return colours;
}
