// The list's share of the archive window's commands: the selection they take, the lines under the
// rows whose check-out marks changed, the selection commands, and what the controller asks of the
// list.
#include <QApplication>

#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_view.h"

namespace {

// The lines a check-out command leaves under a row until the list is filled again.
constexpr char16_t kMarkedLine[] = u"  Marked for Check Out! Will prompt for (re)adding to ZIP if modified...";
constexpr char16_t kRemovedLine[] = u"  Item Removed from CheckOut Queue!";
constexpr char16_t kUnmarkedLine[] = u"  Item has been unMarked for Check Out!";

}  // namespace

archive_commands::CommandState CParvelOstrelQenListView::CommandStates() const {
  archive_commands::CommandState state;
  state.rowsSelected = selectionModel()->hasSelection();
  state.queueNotEmpty = !m_controller.CheckOutQueue().IsEmpty();
  state.installerFound = !m_controller.InstallerName().isEmpty();  // looked for after every listing
  state.readOnly = m_controller.ArchiveReadOnly();
  return state;
}

std::vector<int> CParvelOstrelQenListView::SelectedPositions() const {
  std::vector<int> positions;
  for (int row : SelectedReportRows()) positions.push_back(m_model.EntryPosition(row));
  return positions;
}

void CParvelOstrelQenListView::OnViewFile() {
  if (m_controller.DroppedForRunningOperation()) return;
  const std::vector<int> positions = SelectedPositions();
  if (positions.empty()) return;
  const std::vector<FolderEntry>& entries = m_controller.Browser().Entries();
  if (positions.front() < 0 || static_cast<std::size_t>(positions.front()) >= entries.size() ||
      entries[positions.front()].up)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_controller.ViewFile(-1);
  QApplication::restoreOverrideCursor();
}

void CParvelOstrelQenListView::ShowRowLines(const std::vector<int>& positions, const QString& line) {
  for (int position : positions) m_model.SetStatusText(position, line);
  m_model.RowStatesChanged();
}

void CParvelOstrelQenListView::OnMarkForCheckOut() {
  ShowRowLines(m_controller.MarkForCheckOut(), QString::fromUtf16(kMarkedLine));
  // Marking shows the lines even when nothing was marked; the rows stay where they are, selected.
  ShowPreviewLines(true);
}

void CParvelOstrelQenListView::OnRemoveSelectedFromQueue() {
  ShowRowLines(m_controller.RemoveSelectedFromQueue(), QString::fromUtf16(kRemovedLine));
  ShowPreviewLines(PreviewMode());
}

void CParvelOstrelQenListView::OnClearCheckOutQueue() {
  ShowRowLines(m_controller.ClearCheckOutQueue(), QString::fromUtf16(kUnmarkedLine));
  ShowPreviewLines(PreviewMode());
}

void CParvelOstrelQenListView::ChangeSelection(SelectionChange change) {
  QItemSelectionModel* selection = selectionModel();
  const int rows = model()->rowCount();
  if (rows == 0) return;
  const QItemSelection all(model()->index(0, 0), model()->index(rows - 1, model()->columnCount() - 1));
  switch (change) {
    case SelectionChange::DeselectAll:
      selection->clearSelection();
      break;
    case SelectionChange::SelectAll:
      selection->select(all, QItemSelectionModel::Select);
      break;
    case SelectionChange::Invert:
      selection->select(all, QItemSelectionModel::Toggle);
      break;
  }
  UpdateSelectionTotals();
}

void CParvelOstrelQenListView::ShowFolderTree(bool withFolders) {
  if (!m_tree) return;
  ResetTreeForArchive();
  if (withFolders) m_tree->BuildFolderTree(m_controller.Browser().Members());
}
