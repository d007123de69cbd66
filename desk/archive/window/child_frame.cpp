#include "desk/archive/window/child_frame.h"

#include <QAction>
#include <QDockWidget>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/progress/operation_progress_adapter.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "common/ui/widgets/gradient_dialog.h"
#include "common/ui/widgets/string_table.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/logic/pane_widths.h"
#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/properties_pane.h"
#include "desk/commands/desk_command_looks.h"
#include "platform/ui/docking_pane.h"
#include "platform/ui/tab_colours.h"

namespace {

QList<QPointer<CChildFrame>>& WindowList() {
  static QList<QPointer<CChildFrame>> windows;
  return windows;
}

}  // namespace

CChildFrame::CChildFrame(const ArchiveWindowServices& services, QWidget* parent)
    : QMdiSubWindow(parent),
      m_main(services.frame),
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

  auto* view = new CTabManagerListView(services, m_inner);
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
  SetListView(view);
  WindowList().append(this);
}

CChildFrame::~CChildFrame() { WindowList().removeAll(this); }

void CChildFrame::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  // The panes follow the window's width until the user sizes them; the member list keeps the rest.
  // Panes the user made wide still give way to a narrower window.
  const ArchivePaneWidths widths = ArchivePaneWidthsFor(width());
  if (!m_panesSizedByUser)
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

void CChildFrame::SetListView(CTabManagerListView* view) {
  m_listView = view;
  if (!view) return;
  view->SetLinks(m_treePane, this);
  m_treePane->SetListView(view);
}

// The buttons keep the archive window's own captions and pictures; when they can be pressed is the
// command's one action, shared with the menus and the context menu.
void CChildFrame::ShowCommands(const std::function<QAction*(DeskCommand)>& commandOf,
                               std::function<void(DeskCommand)> runHere) {
  for (const DeskCommandLook& look : kDeskCommandLooks) {
    QAction* command = look.inArchiveWindow ? commandOf(look.command) : nullptr;
    if (!command) continue;
    auto* button = new QToolButton(m_toolBar);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(ToolbarIcon(look, true));
    button->setText(ToolbarCaption(look, true));
    button->setToolTip(button->text());
    button->setIconSize(m_toolBar->iconSize());
    button->setToolButtonStyle(m_toolBar->toolButtonStyle());
    connect(m_toolBar, &QToolBar::toolButtonStyleChanged, button, &QToolButton::setToolButtonStyle);
    connect(button, &QToolButton::clicked, this, [runHere, id = look.command] { runHere(id); });
    // The toolbar's place of the button passes its enabled state on to the button.
    QAction* place = m_toolBar->addWidget(button);
    place->setData(CommandId(look.command));
    place->setEnabled(command->isEnabled());
    connect(command, &QAction::enabledChanged, place, &QAction::setEnabled);
  }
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
  const QString archivePath = m_listView ? m_listView->Controller().ArchivePath() : QString();
  const QString installer = m_listView ? m_listView->Controller().InstallerName() : QString();
  m_properties->SetCategories(archive_properties::Categories(info, archivePath, FileSize(archivePath), installer));
  return 0;
}

void CChildFrame::RefreshArchiveProperties() {
  if (!m_listView) return;
  CArchiveWindowController& archive = m_listView->Controller();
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
  const QString archivePath = m_listView ? m_listView->Controller().ArchivePath() : QString();
  const QString installer = m_listView ? m_listView->Controller().InstallerName() : QString();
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
  const bool loaded = m_listView && !m_listView->Controller().ArchivePath().isEmpty();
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
