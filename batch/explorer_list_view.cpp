/*
 * Fills the explorer list with the ZIP files of the folder chosen in the tree. OnFolderSelected
 * checks that the frame has started, brings the tab forward, empties the list and starts a scan,
 * whose hooks add rows and write the status line while it runs.
 */
#include <QCoreApplication>

#include "batch/batch_frame_services.h"
#include "batch/batch_texts.h"
#include "batch/folder_panel.h"
#include "batch/zip_list_view.h"
#include "batch/zip_scan.h"
#include "common/ui/widgets/string_table.h"

void CExplorerListViewReport::OnFolderSelected(const QString& path) {
  if (!m_frame || !m_frame->IsStartupComplete()) return;
  m_frame->ShowListTab(0);
  if (path.isEmpty()) return;
  if (m_combo) m_combo->SetPath(path);
  ClearItems();
  ScanFolderForZips(path.endsWith('/') ? path : path + '/', false, QStringLiteral("*.zip"));
}

int CExplorerListViewReport::ScanFolderForZips(const QString& folder, bool recurse, const QString& pattern) {
  // A newer scan, started from inside this one's event processing, makes this one end.
  const int generation = ++m_generation;
  ZipScanHooks hooks;
  hooks.found = [&](const _ZIP_SEARCH_VECTOR_ITEM& record) {
    if (m_frame) AddZipItemRow(record, QString(), false);
  };
  hooks.entering = [&](const std::string& child, int count) {
    if (!m_frame) return;
    QString text = CStringTable::Load(count ? batch_text::SearchingFound : batch_text::SearchingNone);
    text.replace(QStringLiteral("%s"), QString::fromStdString(child));
    text.replace(QStringLiteral("%ld"), QString::number(count));
    m_frame->SetStatusText(text);
  };
  hooks.stop = [&] {
    // Keeps the window responsive and is where a newer scan can start: if scan 5 is running and a
    // click handled here starts 6, then 5 != 6 and the older one stops.
    QCoreApplication::processEvents();
    return generation != m_generation;
  };
  return ::ScanFolderForZips(folder.toStdString(), recurse, pattern.toStdString(), hooks);
}
