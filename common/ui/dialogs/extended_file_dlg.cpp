/*
 * Runs Qt's own file dialog for opening or saving and reports 1 for a chosen file, else 2.
 * PromptFileName fills the members from its arguments and calls DoModal, which can also be called
 * directly after the setters. The members hold both input and result: a choice made in the dialog
 * replaces the file name and the filter index, and the next run starts from them.
 */
#include "common/ui/dialogs/extended_file_dlg.h"

#include <QFileDialog>
#include <QTreeView>
#include <QLocale>
#include <QHeaderView>
#include <QDateTime>
#include <QFileInfo>

#include "common/ui/widgets/string_table.h"
#include "platform/ui/recent_file_list.h"

namespace {
// Shared by all instances, so it stays in force until it is set back to null.
void (*g_showHook)(QFileDialog&) = nullptr;
}

void CXTendedFileDlg::SetShowHook(void (*hook)(QFileDialog& dialog)) { g_showHook = hook; }

CXTendedFileDlg::CXTendedFileDlg(bool open, const QString& defaultExtension, const QString& fileName,
                                 std::uint32_t flags, const QString& filter, QWidget* parent)
    : m_open(open),
      m_defaultExtension(defaultExtension),
      m_fileName(fileName),
      m_filter(filter),
      m_flags(flags),
      m_parent(parent) {}

bool CXTendedFileDlg::PromptFileName(QWidget* parent, QString& fileName, const QString& filter,
                                     std::uint32_t extraFlags, int titleId, bool addToRecent) {
  if (!m_application) return false;
  m_flags |= extraFlags;
  m_title = CStringTable::Load(titleId);
  m_filter = filter;
  m_fileName = fileName;
  m_parent = parent ? parent : m_application->MainWindow();
  // Masking after the OR also strips flags given to the constructor: OFN_HIDEREADONLY |
  // OFN_OVERWRITEPROMPT, 0x6, becomes 0x2.
  m_flags &= kPromptFileNameFlags;
  const bool chosen = DoModal() == 1;
  // After a cancel the member still holds the name passed in, so the caller's string comes back
  // unchanged.
  fileName = m_fileName;
  if (chosen && addToRecent) {
    if (parvel_ui::RecentFileList* recent = m_application->RecentFiles()) recent->Add(m_fileName.toStdString());
  }
  return chosen;
}

namespace {

// The details view's columns as wide as what they show (a type's name, a date and time at its longest),
// the name taking the rest of a dialog wide enough for all four.
void FitColumns(QFileDialog& dialog) {
  dialog.resize(dialog.sizeHint().expandedTo(QSize(820, 480)));
  // This is the object name inside Qt's own dialog; when it is not found, the columns keep their
  // default widths.
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (!details) return;
  const QFontMetrics metrics(details->font());
  const QString longestDate =
      QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat);
  const int pad = 3 * metrics.averageCharWidth();
  QHeaderView* header = details->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  header->resizeSection(1, metrics.horizontalAdvance(QStringLiteral("1,023.9 KiB")) + pad);
  header->resizeSection(2, metrics.averageCharWidth() * 22 + pad);
  header->resizeSection(3, metrics.horizontalAdvance(longestDate) + pad);
}

}  // namespace

int CXTendedFileDlg::DoModal() {
  // A chooser replaces the dialog altogether: flags and filters play no part, the show hook is not
  // called and the filter index stays as it was.
  if (m_chooser) {
    const QString chosen = m_chooser(m_initialFolder);
    if (chosen.isEmpty()) return 2;
    m_fileName = chosen;
    return 1;
  }
  QFileDialog dialog(m_parent, m_title);
  // FitColumns and the show hook look for Qt child widgets, which the desktop's dialog would not
  // have.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(m_open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(m_open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The save dialog asks before replacing a file only when the caller asked for it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, (m_flags & OFN_OVERWRITEPROMPT) == 0);
  const QStringList filters = ConvertFilterText(m_filter);
  // The callers' filter names already show their patterns ("ZIP Files (*.zip)").
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    if (m_filterIndex >= 1 && m_filterIndex <= filters.size()) dialog.selectNameFilter(filters[m_filterIndex - 1]);
  }
  if (!m_defaultExtension.isEmpty()) dialog.setDefaultSuffix(m_defaultExtension);
  const QFileInfo name(m_fileName);
  if (!m_initialFolder.isEmpty()) dialog.setDirectory(m_initialFolder);
  if (!m_fileName.isEmpty()) {
    // An absolute file name wins over the initial folder, because its directory is set later.
    if (name.isAbsolute()) dialog.setDirectory(name.absolutePath());
    dialog.selectFile(name.fileName());
  }
  FitColumns(dialog);
  if (g_showHook) g_showHook(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return 2;
  m_fileName = dialog.selectedFiles().front();
  // indexOf gives -1 for no match, so without filters the index becomes 0.
  m_filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
  return 1;
}
