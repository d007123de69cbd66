#include "desk/archive/window/archive_folder_tree.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "common/ui/widgets/string_table.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/controller/main_frame_services.h"
#include "platform/ui/theme_icons.h"

namespace {

QIcon FolderIcon() {
  QIcon icon = ThemeIcon("folder", QStyle::SP_DirClosedIcon);
  const QIcon open = ThemeIcon("folder-open", QStyle::SP_DirOpenIcon);
  icon.addPixmap(open.pixmap(16, 16), QIcon::Selected);
  return icon;
}

QIcon RootIcon() { return ThemeIcon("package-x-generic", QStyle::SP_DriveHDIcon); }

}  // namespace

// A folder's item keeps only its node: its text, tip and icon are read from the folder tree when the
// view asks, so an archive of many folders holds no copy of their names and paths in the items.
class CArchiveFolderTreeCtrl::FolderItem : public QTreeWidgetItem {
 public:
  explicit FolderItem(int node) : QTreeWidgetItem(UserType), m_node(node) {}

  QVariant data(int column, int role) const override {
    const auto* tree = static_cast<const CArchiveFolderTreeCtrl*>(treeWidget());
    const CFolderTree* folders = tree ? tree->m_folders : nullptr;
    if (column != 0 || !folders || m_node >= folders->Size()) return QTreeWidgetItem::data(column, role);
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole:
        return folders->Text(m_node).toString();
      case Qt::ToolTipRole:
        return folders->ItemPath(m_node);
      case Qt::DecorationRole:
        return tree->m_folderIcon;
      case kNodeRole:
        return m_node;
      case kKindRole:
        return Folder;
      default:
        return QTreeWidgetItem::data(column, role);
    }
  }

 private:
  int m_node;
};

CArchiveFolderTreeCtrl::CArchiveFolderTreeCtrl(CParvelOstrelTreeView* pane, QWidget* parent)
    : QTreeWidget(parent), m_pane(pane) {
  AddArchiveWindowTexts();
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragEnabled(false);
  setMouseTracking(true);
  setFrameShape(QFrame::StyledPanel);
  // The "Click to Open" item becomes current whenever focus enters the tree (Qt makes the first item
  // current), so only the user's own click or key on it opens the dialog, never its becoming current.
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (m_selecting || m_arrowKey || !item || IsClickToOpen(item)) return;
    OnSelectItem(item, true);
  });
  connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    if (IsClickToOpen(item)) OpenWithDialog();
  });
  connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { ShowChildren(item); });
}

bool CArchiveFolderTreeCtrl::IsClickToOpen(const QTreeWidgetItem* item) {
  return item && item->data(0, kKindRole).toInt() == ClickToOpen;
}

void CArchiveFolderTreeCtrl::OpenWithDialog() {
  if (IMainFrameServices* main = m_pane->MainFrame()) main->OpenArchiveWithDialog();
}

void CArchiveFolderTreeCtrl::ResetRoot(const QString& archiveFileName) {
  const QSignalBlocker quiet(this);
  clear();
  m_itemOfNode.clear();
  m_folders = nullptr;
  m_root = new QTreeWidgetItem(this);
  m_root->setIcon(0, RootIcon());
  QFont bold = font();
  bold.setBold(true);
  m_root->setFont(0, bold);
  m_root->setData(0, kNodeRole, CFolderTree::kRoot);
  if (archiveFileName.isEmpty()) {
    m_root->setText(0, CStringTable::Load(archive_text::ClickToOpen));
    m_root->setData(0, kKindRole, ClickToOpen);
    setRootIsDecorated(false);
  } else {
    m_root->setText(0, archiveFileName);
    m_root->setToolTip(0, archiveFileName);
    m_root->setData(0, kKindRole, Folder);
    setRootIsDecorated(true);
    m_itemOfNode.insert(CFolderTree::kRoot, m_root);
  }
}

void CArchiveFolderTreeCtrl::ShowFolders(const CFolderTree& folders) {
  if (!m_root || !m_itemOfNode.contains(CFolderTree::kRoot)) return;
  const QSignalBlocker quiet(this);
  m_folders = &folders;
  m_folderIcon = FolderIcon();
  // Only the top folders get items now; the items of a folder's children are made when it is expanded
  // or one of them is selected, so an archive of many folders holds items only for what was shown.
  m_root->addChildren(MakeChildItems(CFolderTree::kRoot));
  if (m_root->childCount() == 0) {
    auto* none = new QTreeWidgetItem(m_root);
    none->setText(0, CStringTable::Load(archive_text::NoFoldersInZip));
    none->setIcon(0, m_folderIcon);
    none->setData(0, kKindRole, NoFolders);
  }
  m_root->setExpanded(true);
}

QList<QTreeWidgetItem*> CArchiveFolderTreeCtrl::MakeChildItems(int node) {
  QList<QTreeWidgetItem*> items;
  for (const int child : m_folders->ChildrenOf(node)) {
    auto* item = new FolderItem(child);
    // The arrow of a folder whose children have no items yet.
    if (m_folders->FirstChild(child) != CFolderTree::kNone)
      item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    m_itemOfNode.insert(child, item);
    items.append(item);
  }
  return items;
}

void CArchiveFolderTreeCtrl::ShowChildren(QTreeWidgetItem* item) {
  if (!m_folders || !item || item->data(0, kKindRole).toInt() != Folder) return;
  const int node = item->data(0, kNodeRole).toInt();
  if (node <= CFolderTree::kRoot || node >= m_folders->Size()) return;
  const int first = m_folders->FirstChild(node);
  // In one insertion, as the top folders are.
  if (first != CFolderTree::kNone && !m_itemOfNode.contains(first)) item->addChildren(MakeChildItems(node));
}

QTreeWidgetItem* CArchiveFolderTreeCtrl::ItemOfNode(int node) {
  if (QTreeWidgetItem* item = m_itemOfNode.value(node)) return item;
  if (!m_folders || node <= CFolderTree::kRoot || node >= m_folders->Size()) return nullptr;
  ShowChildren(ItemOfNode(m_folders->Parent(node)));
  return m_itemOfNode.value(node);
}

void CArchiveFolderTreeCtrl::SelectFolderPath(const QString& folderPath) {
  if (m_selecting) return;
  if (folderPath.isEmpty()) {
    if (m_root) setCurrentItem(m_root);
    return;
  }
  QString path = folderPath;
  if (!path.endsWith(u'\\') && !path.endsWith(u'/')) path += u'\\';
  const int node = m_pane->Folders().FindFolderPath(CFolderTree::kRoot, path);
  QTreeWidgetItem* item = ItemOfNode(node);
  if (!item || item == currentItem()) return;
  m_selecting = true;
  if (item->parent()) item->parent()->setExpanded(true);
  setCurrentItem(item);
  scrollToItem(item);
  m_selecting = false;
}

void CArchiveFolderTreeCtrl::OnSelectItem(QTreeWidgetItem* item, bool expand) {
  if (!item) return;
  switch (item->data(0, kKindRole).toInt()) {
    case NoFolders:
      return;
    case ClickToOpen:
      OpenWithDialog();
      return;
    default:
      break;
  }
  m_pane->SelectFolder(m_pane->Folders().ItemPath(item->data(0, kNodeRole).toInt()));
  if (!expand) return;
  ShowChildren(item);
  if (item->childCount() > 0) item->setExpanded(true);
}

void CArchiveFolderTreeCtrl::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && IsClickToOpen(currentItem())) {
    event->accept();
    OpenWithDialog();
    return;
  }
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) m_arrowKey = true;
  QTreeWidget::keyPressEvent(event);
}

// X11 repeats a held key as press and release pairs; only the real release ends the hold.
void CArchiveFolderTreeCtrl::keyReleaseEvent(QKeyEvent* event) {
  if (m_arrowKey && !event->isAutoRepeat()) {
    m_arrowKey = false;
    if (QTreeWidgetItem* item = currentItem()) OnSelectItem(item, false);
  }
  QTreeWidget::keyReleaseEvent(event);
}

void CArchiveFolderTreeCtrl::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  IMainFrameServices* main = m_pane->MainFrame();
  if (!main) return;
  if (main->DroppedForRunningOperation(StopPolicy::kGoesOnWhenStopped)) return;
  emit m_pane->membersMenuRequested(this);
}

CParvelOstrelTreeView::CParvelOstrelTreeView(IMainFrameServices* frame, QWidget* parent)
    : CPaneView(parent), m_frame(frame) {}

QWidget* CParvelOstrelTreeView::CreateContent() {
  m_tree = new CArchiveFolderTreeCtrl(this, this);
  layout()->setContentsMargins(1, 1, 1, 1);
  ResetRoot();
  return m_tree;
}

void CParvelOstrelTreeView::ResetRoot() {
  m_folders.Clear();
  if (m_tree) m_tree->ResetRoot(m_archivePath.isEmpty() ? QString() : QFileInfo(m_archivePath).fileName());
}

void CParvelOstrelTreeView::BuildFolderTree(const ArchiveItemVector& members) {
  m_folders.Build(members);
  if (m_tree) m_tree->ShowFolders(m_folders);
}

void CParvelOstrelTreeView::SelectFolder(const QString& folderPath) {
  if (m_controller) {
    m_controller->Browser().SetCurrentFolder(folderPath);
    m_controller->ShowFolder(&folderPath);
  }
  // Folders are kept with a backslash inside the archive window; the user reads them with "/".
  if (m_frame)
    m_frame->ShowStatusText(QFileInfo(m_archivePath).fileName() + QStringLiteral(" - /") +
                            QString(folderPath).replace(u'\\', u'/'));
}
