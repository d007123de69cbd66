/*
 * Lets the user pick a folder in the left pane and passes it to the explorer list. A new current
 * row in the tree goes through Announce, which records the path and emits folderSelected; the
 * panel connects that signal to the list's OnFolderSelected, which scans the folder and shows its
 * path in the combo. Arrow keys set m_holdBack, which keeps the rows passed silent until the key
 * is let go. The panel asks the frame for the list in its constructor, so the list must exist by
 * then.
 */
#include "batch/folder_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "batch/batch_frame_services.h"
#include "batch/zip_list_view.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/theme_icons.h"

CShellFolderTree::CShellFolderTree(QWidget* parent) : QTreeView(parent), m_model(new QFileSystemModel(this)) {
  m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  m_model->setRootPath(QStringLiteral("/"));
  setModel(m_model);
  for (int column = 1; column < m_model->columnCount(); ++column) hideColumn(column);
  header()->hide();
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The home folder is opened out at start, without choosing it.
  for (QModelIndex up = m_model->index(QDir::homePath()); up.isValid(); up = up.parent()) expand(up);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    if (!m_holdBack) Announce(index);
  });
}

void CShellFolderTree::Announce(const QModelIndex& index) {
  const QString path = index.isValid() ? m_model->filePath(index) : QString();
  if (path.isEmpty()) return;
  // Stored before the signal: the scan it starts processes events, and a key release handled in
  // the meantime compares with m_current.
  m_current = path;
  emit folderSelected(path);
}

void CShellFolderTree::keyPressEvent(QKeyEvent* event) {
  // Set before the base class moves the row, as currentChanged fires inside that call.
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) m_holdBack = true;
  QTreeView::keyPressEvent(event);
}

void CShellFolderTree::keyReleaseEvent(QKeyEvent* event) {
  // Auto-repeat can send releases while the key is still down; the real one ends the hold.
  if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat()) {
    m_holdBack = false;
    // Stays silent when the selection ended where it began, such as Down at the last row, so the
    // folder is not scanned again.
    if (m_model->filePath(currentIndex()) != m_current) Announce(currentIndex());
  }
  QTreeView::keyReleaseEvent(event);
}

bool CShellFolderTree::SelectPath(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isDir()) return false;
  const QModelIndex index = m_model->index(info.absoluteFilePath());
  if (!index.isValid()) return false;
  for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) expand(up);
  // A changed row announces itself through currentChanged, so a successful call can also start a
  // scan in the connected list.
  setCurrentIndex(index);
  scrollTo(index);
  // Covers the cases with no announcement: the row was already current, or an arrow key is held.
  m_current = info.absoluteFilePath();
  return true;
}

CFolderTreeCombo::CFolderTreeCombo(QWidget* parent) : QComboBox(parent) {
  const auto add = [this](const char* icon, QStyle::StandardPixmap fallback, const QString& text, const QString& path) {
    // A path is entered once, under its first name: a volume mounted at the home folder stays
    // "Home". The path is the item's data, which SetPath searches.
    if (!path.isEmpty() && findData(path) < 0) addItem(ThemeIcon(icon, fallback), text, path);
  };
  add("user-home", QStyle::SP_DirHomeIcon, tr("Home"), QDir::homePath());
  add("user-desktop", QStyle::SP_DesktopIcon, tr("Desktop"),
      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
  add("folder-documents", QStyle::SP_DirIcon, tr("Documents"),
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    if (!volume.isValid() || !volume.isReady()) continue;
    const QString name = volume.displayName().isEmpty() ? volume.rootPath() : volume.displayName();
    add(volume.isReadOnly() ? "media-optical" : "drive-harddisk", QStyle::SP_DriveHDIcon, name, volume.rootPath());
  }
}

void CFolderTreeCombo::SetPath(const QString& path) {
  int row = findData(path);
  // A folder not yet in the box is appended, so its row is the last; choosing it again finds that
  // row.
  if (row < 0) {
    addItem(ThemeIcon("folder", QStyle::SP_DirIcon), path, path);
    row = count() - 1;
  }
  setCurrentIndex(row);
}

CLeftTreeAndComboFilterPanel::CLeftTreeAndComboFilterPanel(IBatchFrameServices* frame, QWidget* parent)
    : QWidget(parent),
      m_combo(new CFolderTreeCombo(this)),
      m_tree(new CShellFolderTree(this)),
      m_filter(new QComboBox(this)) {
  m_background.LoadSchemeColours();
  m_filter->addItems(
      {QStringLiteral("All Archive Files (*.zip, arc, arj, cab...)"), QStringLiteral("Only ZIP Files (*.zip)")});
  // The boxes take the pane's width rather than ask for their longest entry's, so the pane can be narrow.
  for (QComboBox* box : {static_cast<QComboBox*>(m_combo), m_filter}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(8);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(7, 6, 7, 6);
  layout->addWidget(new CTransparentStatic(QStringLiteral("Browse Local Disks:"), this));
  layout->addWidget(m_combo);
  layout->addSpacing(8);
  layout->addWidget(new CTransparentStatic(QStringLiteral("Browse Local Folders:"), this));
  layout->addWidget(m_tree, 1);
  layout->addWidget(new CTransparentStatic(QStringLiteral("Filter Files List"), this));
  layout->addWidget(m_filter);
  if (frame) {
    if (CExplorerListViewReport* list = frame->GetExplorerListView(false)) {
      list->SetTreeCombo(m_combo);
      connect(m_tree, &CShellFolderTree::folderSelected, list, &CExplorerListViewReport::OnFolderSelected);
    }
  }
}

void CLeftTreeAndComboFilterPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_background.Paint(painter, rect());
}
