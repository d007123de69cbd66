#include "desk/archive/window/child_frame.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/progress/operation_progress_adapter.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "common/ui/widgets/gradient_dialog.h"
#include "common/ui/widgets/string_table.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/logic/pane_widths.h"
#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/archive_window_job_host.h"
#include "desk/archive/window/operation_progress_window.h"
#include "desk/archive/window/properties_pane.h"
#include "platform/ui/docking_pane.h"
#include "platform/ui/tab_colours.h"

namespace {

QList<QPointer<CChildFrame>>& WindowList() {
  static QList<QPointer<CChildFrame>> windows;
  return windows;
}

}  // namespace

CChildFrame::CChildFrame(const ArchiveWindowServices& services, IMainFrameWidgets* widgets, QWidget* parent)
    : QMdiSubWindow(parent),
      m_main(services.frame),
      m_widgets(widgets),
      // The host keeps the controller it is made for; it asks nothing of it before the window is made.
      m_controller(services, *this, &operation_progress::Forward,
                   std::make_unique<CArchiveWindowJobHost>(m_controller, *this)),
      m_model(&m_controller.Browser()),
      m_inner(new QMainWindow(nullptr, Qt::Widget)),
      m_treePane(new CParvelOstrelTreeView(services.frame)),
      m_properties(new CPropertiesPane) {
  AddArchiveWindowTexts();
  // An archive window takes a tab colour like the other children, so theirs stay in step; it shows none.
  tab_colours::TakeNext();
  setAttribute(Qt::WA_DeleteOnClose);
  // The program's own commands own their keys (Ctrl+F4 extracts); a tab closes from its button.
  if (systemMenu())
    for (QAction* action : systemMenu()->actions()) action->setShortcuts({});
  m_inner->setDockOptions(QMainWindow::AnimatedDocks);

  m_toolBar = new QToolBar(QStringLiteral("ZIP File Operations"), m_inner);
  m_toolBar->setObjectName(QStringLiteral("ZIP File Operations"));
  m_toolBar->setIconSize(QSize(17, 17));
  m_toolBar->setMovable(false);
  m_inner->addToolBar(Qt::TopToolBarArea, m_toolBar);

  auto* view = new CTabManagerListView(m_controller, m_model, m_inner);
  // Screen readers and the end-to-end tests find the list by this name.
  view->setAccessibleName(QStringLiteral("members"));
  m_inner->setCentralWidget(view);
  m_treePane->CreateOnce(m_inner);
  m_treePane->show();
  m_treeDock = AddDockingPane(m_inner, Qt::LeftDockWidgetArea, QStringLiteral("ZIP Folders"),
                              QStringLiteral("ZipFoldersPane"), m_treePane, ArchivePaneWidthsFor(0).folders);
  m_propertiesDock =
      AddDockingPane(m_inner, Qt::RightDockWidgetArea, QStringLiteral("ZIP Properties"),
                     QStringLiteral("ZipPropertiesPane"), m_properties, ArchivePaneWidthsFor(0).properties);
  // A press that reaches the inner window itself, not a pane or the list, is on a pane's edge.
  m_inner->installEventFilter(this);
  // The frame adopts the inner window only when it has no parent yet.
  setWidget(m_inner);
  m_listView = view;
  view->SetTree(m_treePane);
  m_treePane->SetController(&m_controller);
  connect(view, &CParvelOstrelQenListView::selectionTotalsChanged, this, &CChildFrame::UpdateSelectionProperties);
  connect(view, &CParvelOstrelQenListView::rowsRefilled, this, &CChildFrame::ShowSelectionProperties);
  connect(view, &CParvelOstrelQenListView::membersMenuRequested, this, &CChildFrame::ShowMembersMenu);
  connect(m_treePane, &CParvelOstrelTreeView::membersMenuRequested, this, &CChildFrame::ShowMembersMenu);
  WindowList().append(this);
}

CChildFrame::~CChildFrame() {
  WindowList().removeAll(this);
  // The list and the tree go before the controller and the model they show.
  m_listView = nullptr;
  delete m_inner;
}

void CChildFrame::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  // The panes follow the window's width until the user sizes them; the member list keeps the rest.
  // Panes the user made wide still give way to a narrower window.
  const ArchivePaneWidths widths = ArchivePaneWidthsFor(width());
  // A narrow window keeps the list's names in sight: the properties go under the folder tree.
  if (widths.stacked != m_panesStacked) {
    m_panesStacked = widths.stacked;
    if (m_panesStacked)
      m_inner->splitDockWidget(m_treeDock, m_propertiesDock, Qt::Vertical);
    else
      m_inner->addDockWidget(Qt::RightDockWidgetArea, m_propertiesDock);
  }
  if (m_panesStacked)
    m_inner->resizeDocks({m_treeDock}, {widths.folders}, Qt::Horizontal);
  else if (!m_panesSizedByUser)
    m_inner->resizeDocks({m_treeDock, m_propertiesDock}, {widths.folders, widths.properties}, Qt::Horizontal);
  else if (event->oldSize().isValid() && event->size().width() < event->oldSize().width())
    GiveWayToShares(*m_inner, {{m_treeDock, widths.folders}, {m_propertiesDock, widths.properties}});
}

bool CChildFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_inner && event->type() == QEvent::MouseButtonPress) m_panesSizedByUser = true;
  return QMdiSubWindow::eventFilter(watched, event);
}

QList<CChildFrame*> CChildFrame::ArchiveWindows() {
  QList<CChildFrame*> windows;
  for (const QPointer<CChildFrame>& window : WindowList())
    if (window) windows.append(window.data());
  return windows;
}

bool CChildFrame::AskStopQuestionBox() {
  CWarnMessageBoxOnOff box(archive_text::WarningCaption, archive_text::StopQuestion,
                           QStringLiteral("WarnOfCancellingCurrentOper"), this, QString(), -1, true, 0);
  box.SetDetailText(archive_text::StopDetail);
  box.SetIconKind(2);
  return box.DoModal() == IDOK;
}

int CChildFrame::AskStopCurrentOperation() {
  const bool stop = m_stopQuestion ? m_stopQuestion() : AskStopQuestionBox();
  if (!stop || !m_listView) return IDNO;
  // Closing the window or ending the bracket here would pull the progress window away under the
  // operation's own callback; the cancel flag stops the operation at its next report instead.
  if (COperationProgressDlg* progress = operation_progress::RunningDialog()) progress->reject();
  return IDYES;
}

namespace {

std::uint64_t FileSize(const QString& path) {
  return static_cast<std::uint64_t>(std::max<qint64>(QFileInfo(path).size(), 0));
}

}  // namespace

int CChildFrame::FillArchiveProperties(const ArchiveInfoRecord* info) {
  const QString& archivePath = m_controller.ArchivePath();
  const QString& installer = m_controller.InstallerName();
  m_properties->SetCategories(archive_properties::Categories(info, archivePath, FileSize(archivePath), installer));
  return 0;
}

void CChildFrame::RefreshArchiveProperties() {
  CArchiveWindowController& archive = m_controller;
  const QByteArray path = archive.ArchivePath().toUtf8();
  ArchiveInfoRecord info;
  info.type = archive.ArchiveType();
  info.path = BStr::FromUtf8(path.toStdString());
  if (archive.Dispatcher().GetArchiveInfo(archive.ArchiveType(), path.constData(), &info) != 0) return;
  UpdateArchiveProperties(&info);
}

int CChildFrame::UpdateArchiveProperties(const ArchiveInfoRecord* info) {
  if (!info) return 0;
  // A window made for a new archive had nothing to show until its first add.
  if (m_properties->RowValue(CStringTable::Load(archive_text::PropPath)).isNull()) return FillArchiveProperties(info);
  const QString& archivePath = m_controller.ArchivePath();
  const QString& installer = m_controller.InstallerName();
  for (const PropertyRow& row : archive_properties::ArchiveRows(*info, archivePath, FileSize(archivePath), installer))
    m_properties->SetRowValue(row.caption, row.value);
  return 0;
}

void CChildFrame::UpdateSelectionProperties(const SelectionTotals& totals) {
  const SelectionSummary summary = ShowSelection(totals);
  if (m_main) m_main->ShowStatusText(summary.status);
}

void CChildFrame::ShowSelectionProperties(const SelectionTotals& totals) { ShowSelection(totals); }

SelectionSummary CChildFrame::ShowSelection(const SelectionTotals& totals) {
  const bool loaded = !m_controller.ArchivePath().isEmpty();
  const SelectionSummary summary = archive_properties::Selection(totals, loaded);
  if (!m_properties->IsEmpty()) {
    using namespace archive_text;
    m_properties->SetRowValue(CStringTable::Load(PropFilesSelected), summary.files);
    m_properties->SetRowValue(CStringTable::Load(PropFoldersSelected), summary.folders);
    m_properties->SetRowValue(CStringTable::Load(PropSelectionOriginal), summary.original);
    m_properties->SetRowValue(CStringTable::Load(PropSelectionCompressed), summary.compressed);
    m_properties->SetRowValue(CStringTable::Load(PropSelectionRatio), summary.ratio);
  }
  return summary;
}

void CChildFrame::ToggleFolderPane() { m_treeDock->setVisible(m_treeDock->isHidden()); }

bool CChildFrame::FolderPaneShown() const { return !m_treeDock->isHidden(); }

void CChildFrame::SetArchiveReady(bool ready) {
  if (m_archiveReady == ready) return;
  m_archiveReady = ready;
  emit archiveReadyChanged(ready);
}

std::vector<int> CChildFrame::SelectedPositions() const {
  return m_listView ? m_listView->SelectedPositions() : std::vector<int>();
}

void CChildFrame::ShowBuiltFolder() {
  if (m_listView) m_listView->ShowBuiltFolder();
}

void CChildFrame::ShowFolderTree(bool withFolders) {
  if (m_listView) m_listView->ShowFolderTree(withFolders);
}

void CChildFrame::SelectFolderInTree(const QString& folder) {
  if (m_treePane->TreeCtrl()) m_treePane->TreeCtrl()->SelectFolderPath(folder);
}

void CChildFrame::ShowMembersMenu(QWidget* source) {
  if (m_widgets)
    m_widgets->ShowContextMenu(source, IMainFrameWidgets::kArchiveListMenu, CommandId(DeskCommand::ExtractFiles));
}

std::unique_ptr<COperationBracket::Display> CChildFrame::ShowProgress(archive_commands::MemberFailures& failures) {
  return std::make_unique<COperationProgressWindow>(
      m_widgets && m_widgets->Window() ? m_widgets->Window() : window(), m_main,
      [&failures](std::uint32_t code, const char* text) { NoteMemberFailure(failures, code, text); });
}

void CChildFrame::CommandStatesChanged() {
  if (m_listView) emit m_listView->commandStatesChanged();
}
