// The enabling of the archive commands in the main window's menus and toolbars. The active archive
// window's list view decides, with the rules its context menu follows; without an archive window
// none of them can be chosen.
#include <QAction>

#include "desk/archive/archive_list_view.h"
#include "desk/archive/child_frame.h"
#include "desk/shell/main_frame.h"

void CMainFrame::UpdateArchiveCommands() {
  const CChildFrame* frame = ActiveArchiveWindow();
  CTabManagerListView* view = frame ? frame->ListView() : nullptr;
  for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it) {
    if (!IsArchiveCommand(it.key())) continue;
    it.value()->setEnabled(view && view->IsCommandEnabled(static_cast<DeskCommand>(it.key())));
  }
}
