#include "desk/archive/logic/pane_widths.h"

#include <algorithm>

namespace {

constexpr int kFolders = 200;
constexpr int kProperties = 260;
// Below these, a pane shows nothing useful; the window's minimum width still fits both and a list.
constexpr int kLeastFolders = 90;
constexpr int kLeastProperties = 120;

}  // namespace

ArchivePaneWidths ArchivePaneWidthsFor(int windowWidth) {
  // Together the panes take at most two fifths of the window, in the proportion of their full widths.
  const int room = std::max(0, windowWidth) * 2 / 5;
  const int folders = room * kFolders / (kFolders + kProperties);
  return {std::clamp(folders, kLeastFolders, kFolders), std::clamp(room - folders, kLeastProperties, kProperties)};
}
