/*
 * Shows one folder at a time in a small file browser, with a folder box, a tool bar and two views
 * over one file system model. Changes of folder all pass through BrowseTo, which updates the
 * history, the Back button, both views and the folder box together. Tool bar and outside commands
 * arrive at OnCommand by number, while the view menu calls SetViewStyle, which applies a style and
 * stores it. OnInitDialog has to run after construction to choose the first folder and the stored
 * style.
 */
#include "desk/shell/panes/file_browser_bar.h"

#include <QActionGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QAbstractFileIconProvider>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "platform/ui/html_view.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/theme_icons.h"

namespace {

// Makes the path absolute and removes dots and doubled separators, so /a/b/../c becomes /a/c.
// Different spellings of one folder then compare equal; symbolic links are not resolved.
QString Clean(const QString& folder) { return QDir::cleanPath(QDir(folder).absolutePath()); }

}  // namespace

// Builds the widgets and their connections but opens no folder. The children belong to this widget
// through Qt's parent links and are deleted with it.
CFileBrowserBar::CFileBrowserBar(QWidget* parent)
    : QWidget(parent),
      m_folders(new QComboBox(this)),
      m_toolBar(new QToolBar(this)),
      m_viewMenu(new QMenu(this)),
      m_model(new QFileSystemModel(this)),
      m_views(new QStackedWidget(this)),
      m_list(new QListView(this)),
      m_details(new QTreeView(this)) {
  setObjectName(QStringLiteral("fileBrowser"));
  m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
  // The model is read-only by default, which would stop names from being edited in the views.
  m_model->setReadOnly(false);

  auto* look = new QLabel(QStringLiteral("Look &in:"), this);
  look->setBuddy(m_folders);
  m_folders->setObjectName(QStringLiteral("lookIn"));
  m_folders->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  m_folders->setMinimumContentsLength(12);
  // Activated is emitted for the user's choices only. FillFolderBox rebuilds the list on each
  // change of folder, and a signal for every index change would send that back into BrowseTo.
  connect(m_folders, &QComboBox::activated, this,
          [this](int index) { BrowseTo(m_folders->itemData(index).toString(), true); });

  m_toolBar->setIconSize(QSize(16, 16));
  const struct {
    int id;
    const char* icon;
    QStyle::StandardPixmap fallback;
    const char* tip;
  } buttons[] = {
      {kBack, "go-previous", QStyle::SP_ArrowBack, "Go To Last Folder Visited"},
      {kUp, "go-up", QStyle::SP_FileDialogToParent, "Up One Level"},
      {kNewFolder, "folder-new", QStyle::SP_FileDialogNewFolder, "Create New Folder"},
      {kViewMenu, "view-list-details", QStyle::SP_FileDialogDetailedView, "View Menu"},
  };
  for (const auto& button : buttons) {
    QAction* action = m_toolBar->addAction(ThemeIcon(button.icon, button.fallback), QString::fromLatin1(button.tip));
    action->setToolTip(QString::fromLatin1(button.tip));
    // The id in the action's data is what Action later searches for.
    action->setData(button.id);
    // The view button opens its menu on a click and has no command of its own; the others send
    // their id to OnCommand.
    if (button.id == kViewMenu) {
      action->setMenu(m_viewMenu);
      if (auto* tool = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action)))
        tool->setPopupMode(QToolButton::InstantPopup);
    } else {
      connect(action, &QAction::triggered, this, [this, id = button.id] { OnCommand(id); });
    }
  }
  Action(kBack)->setEnabled(false);
  auto* styles = new QActionGroup(this);
  // The names are numbered consecutively from the first style command, so their order must match
  // the command order that ViewStyleOf expects. The lambda copies the number because the counter
  // moves on.
  int command = kFirstViewStyleCommand;
  for (const char* name : {"Thumbnails", "Tiles", "Icons", "List", "Details"}) {
    QAction* style = m_viewMenu->addAction(QString::fromLatin1(name));
    style->setCheckable(true);
    style->setData(command);
    styles->addAction(style);
    connect(style, &QAction::triggered, this, [this, command] { SetViewStyle(command); });
    ++command;
  }

  for (QAbstractItemView* view :
       {static_cast<QAbstractItemView*>(m_list), static_cast<QAbstractItemView*>(m_details)}) {
    view->setModel(m_model);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    connect(view, &QAbstractItemView::activated, this, &CFileBrowserBar::OpenItem);
  }
  // Without expansion the tree acts as a flat table, and a folder is entered by activating it.
  m_details->setRootIsDecorated(false);
  m_details->setItemsExpandable(false);
  m_details->header()->setStretchLastSection(false);
  // This sets every column, so the separate mode for the name column has to come after it. The
  // columns exist only once the model has been set on the view.
  m_details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // The name keeps room of its own in a narrow pane; the other columns follow their contents.
  m_details->header()->setSectionResizeMode(0, QHeaderView::Interactive);
  m_details->header()->resizeSection(0, 150);
  m_views->addWidget(m_list);
  m_views->addWidget(m_details);

  // Keeps all buttons in sight: a tool bar squeezed below its size hint would move some into its
  // extension menu. The folder box gives way instead.
  m_toolBar->setMinimumWidth(m_toolBar->sizeHint().width());
  auto* top = new QHBoxLayout;
  top->setSpacing(4);
  top->addWidget(look);
  top->addWidget(m_folders, 1);
  top->addWidget(m_toolBar);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(3);
  layout->addLayout(top);
  layout->addWidget(m_views, 1);
}

// Returns null for an id that has no button. The uses for Back rely on the constructor having
// added it.
QAction* CFileBrowserBar::Action(int id) const {
  for (QAction* action : m_toolBar->actions())
    if (action->data().toInt() == id) return action;
  return nullptr;
}

// Decides by the style and not by the page showing; ApplyViewStyle keeps the two in step.
QAbstractItemView* CFileBrowserBar::CurrentView() const {
  return m_style == BrowserViewStyle::kDetails ? static_cast<QAbstractItemView*>(m_details) : m_list;
}

// Home is opened first so that there is a valid current folder even if the requested one is
// refused. Neither step enters the history.
void CFileBrowserBar::OnInitDialog() {
  BrowseTo(QDir::homePath(), false);
  if (!m_initialFolder.isEmpty()) BrowseTo(m_initialFolder, false);
  // A stored value outside the styles shows details and is kept as it was.
  const int stored = kBrowserStyleSetting.Read(parvel_ui::ProfileKey());
  // The raw number is written back, not the style it was turned into, which is how an unknown
  // value survives.
  SetViewStyle(stored);
}

// Returns false and changes nothing when the folder is empty, missing or not a directory. Callers
// can therefore pass locations that may not exist.
bool CFileBrowserBar::BrowseTo(const QString& folder, bool withHistory) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
  const QString next = Clean(folder);
  // The history needs the folder being left, so this must come before m_current is replaced.
  m_history.Leave(m_current, next, withHistory);
  Action(kBack)->setEnabled(m_history.CanGoBack());
  m_current = next;
  // Both views get the new root, including the hidden one, so a change of style shows the same
  // folder.
  const QModelIndex root = m_model->setRootPath(next);
  m_list->setRootIndex(root);
  m_details->setRootIndex(root);
  FillFolderBox();
  return true;
}

void CFileBrowserBar::FillFolderBox() {
  m_folders->clear();
  const auto add = [this](const QString& path, const QString& text, int depth) {
    m_folders->addItem(m_model->iconProvider() ? m_model->iconProvider()->icon(QFileInfo(path)) : QIcon(),
                       QString(depth * 2, QLatin1Char(' ')) + text, path);
  };
  // The places first, then the current folder below its ancestors, each a step further in.
  const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  add(QDir::homePath(), QStringLiteral("Home"), 0);
  // Qt can return the home folder as the desktop's location, and home is already listed.
  if (QFileInfo(desktop).isDir() && Clean(desktop) != Clean(QDir::homePath()))
    add(desktop, QStringLiteral("Desktop"), 0);
  QStringList chain;
  // Walks up until cdUp fails at the root, putting each parent in front. For /srv/data this gives
  // /, /srv and /srv/data, indented by 0, 2 and 4 spaces.
  for (QDir dir(m_current);;) {
    chain.prepend(dir.absolutePath());
    if (!dir.cdUp()) break;
  }
  for (int depth = 0; depth < chain.size(); ++depth) {
    // The root has no file name, so its path is shown instead.
    const QString name = depth == 0 ? chain[depth] : QFileInfo(chain[depth]).fileName();
    add(chain[depth], name, depth);
  }
  // The chain was added last and ends with the current folder, so the last row is the one to
  // select.
  m_folders->setCurrentIndex(m_folders->count() - 1);
}

// Folders open in this browser and enter the history; files go to the desktop's own program for
// them.
void CFileBrowserBar::OpenItem(const QModelIndex& index) {
  const QString path = m_model->filePath(index);
  if (m_model->isDir(index))
    BrowseTo(path, true);
  else
    parvel_ui::OpenOnDesktop(QUrl::fromLocalFile(path));
}

void CFileBrowserBar::OnCommand(int id) {
  switch (id) {
    case kBack: {
      const QString back = m_history.Back();
      // Going back is not recorded as a new step.
      if (!back.isEmpty()) BrowseTo(back, false);
      // Repeated here because BrowseTo returns before updating the button if the folder has since
      // disappeared, although the history has been asked to step back.
      Action(kBack)->setEnabled(m_history.CanGoBack());
      break;
    }
    case kUp: {
      QDir dir(m_current);
      if (dir.cdUp()) BrowseTo(dir.absolutePath(), true);
      break;
    }
    case kNewFolder: {
      // The new folder goes straight into name editing. If it could not be made, the index is
      // invalid and nothing is edited.
      const QModelIndex made = m_model->mkdir(m_model->index(m_current), NewFolderName(m_current));
      if (made.isValid()) CurrentView()->edit(made);
      break;
    }
    case kDesktop:
      BrowseTo(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), true);
      break;
    case kDocuments:
      BrowseTo(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), true);
      break;
    case kComputer:
      BrowseTo(QDir::rootPath(), true);
      break;
    default:
      // Recent files and the network have no folder of their own here.
      if (id >= kFirstViewStyleCommand && id <= kDetailsCommand) SetViewStyle(id);
      break;
  }
}

// Stores the command number as given, while the display uses the style derived from it.
void CFileBrowserBar::SetViewStyle(int command) {
  ApplyViewStyle(ViewStyleOf(command));
  kBrowserStyleSetting.Write(parvel_ui::ProfileKey(), command);
}

void CFileBrowserBar::ApplyViewStyle(BrowserViewStyle style) {
  m_style = style;
  const int checked = CommandOfViewStyle(style);
  for (QAction* action : m_viewMenu->actions()) action->setChecked(action->data().toInt() == checked);
  // The settings further down concern the list view alone, so the table needs none of them.
  if (style == BrowserViewStyle::kDetails) {
    m_views->setCurrentWidget(m_details);
    return;
  }
  const bool icons = style != BrowserViewStyle::kList;
  m_list->setViewMode(icons ? QListView::IconMode : QListView::ListMode);
  m_list->setFlow(style == BrowserViewStyle::kList ? QListView::TopToBottom : QListView::LeftToRight);
  m_list->setWrapping(true);
  m_list->setResizeMode(QListView::Adjust);
  // Icon mode by itself lets items be dragged to free positions; this keeps them in the layout.
  m_list->setMovement(QListView::Static);
  const int size = style == BrowserViewStyle::kThumbnails ? 64
                   : style == BrowserViewStyle::kTiles    ? 48
                   : style == BrowserViewStyle::kIcons    ? 32
                                                          : 16;
  m_list->setIconSize(QSize(size, size));
  // The grid leaves room for the name beside the picture's size: 64 gives cells of 120 by 100, and
  // 32 gives 88 by 68. An empty size turns the grid off for the plain list.
  m_list->setGridSize(icons ? QSize(size + 56, size + 36) : QSize());
  m_views->setCurrentWidget(m_list);
}

// The browser does not act on these entries itself. It emits the chosen id through contextCommand
// and leaves the work to whoever is connected.
void CFileBrowserBar::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const struct {
    int id;
    const char* text;
  } entries[] = {{kGotoLocalFolder, "Goto local folder"},
                 {kGotoDownloadFolder, "Goto default download folder"},
                 {kUpdateLocalFolder, "Update local folder"}};
  for (const auto& entry : entries)
    menu.addAction(QString::fromLatin1(entry.text), this, [this, id = entry.id] { emit contextCommand(id); });
  menu.exec(event->globalPos());
}
