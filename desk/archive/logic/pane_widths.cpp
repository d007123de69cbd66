#include "desk/archive/logic/pane_widths.h"

#include <algorithm>

namespace {

constexpr int kFolders = 200;
constexpr int kProperties = 300;
// Below these, a pane shows nothing useful; the window's minimum width still fits both and a list.
constexpr int kLeastFolders = 90;
constexpr int kLeastProperties = 120;
// The member list's icon columns and enough of its names to read them.
constexpr int kLeastList = 260;

}  // namespace

ArchivePaneWidths ArchivePaneWidthsFor(int windowWidth) {
  // Together the panes take at most two fifths of the window; the properties two thirds of that, since
  // their captions and values are read side by side, the folder tree the rest.
  const int room = std::max(0, windowWidth) * 2 / 5;
  const int properties = std::clamp(room * 2 / 3, kLeastProperties, kProperties);
  if (windowWidth < kLeastFolders + kLeastProperties + kLeastList) return {properties, properties, true};
  return {std::clamp(room - properties, kLeastFolders, kFolders), properties};
}
