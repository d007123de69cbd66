// The main frame's panes with their contents, the start page, and help shown in the help pane.
#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMdiArea>

#include "common/ui/widgets/help_topics.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/dialogs/tips_reader.h"
#include "common/utility/utility_kit_paths.h"
#include "common/shell/utility_kit_shell.h"
#include "common/utility/maker_links.h"
#include "desk/shell/panes/help_pane_view.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/frame/tab_succession.h"
#include "common/ui/dialogs/tip_of_the_day_dlg.h"
#include "desk/shell/panes/mdi_child_wnd_ex.h"
#include "desk/shell/panes/scrolling_tips_pane.h"
#include "desk/shell/panes/start_prj_view.h"
#include "desk/shell/start/start_sequence.h"
#include "desk/shell/panes/task_pane.h"
#include "platform/ui/chm_help_source.h"

// Gives the path of a file that comes with the program: beside the running module, or in the
// folder the frame was told. With /opt/suite set, "Pages" gives /opt/suite/Pages. Whether the file
// exists is not checked.
QString CMainFrame::ProgramFile(const char* name) const {
  if (m_programFolder.isEmpty()) return QString::fromStdString(CUtilityKit::GetModulePath(nullptr, name));
  return QDir(m_programFolder).filePath(QString::fromLatin1(name));
}

// Returns a host without a parent; BuildPanes hands it to its dock, which then owns it. An id with
// no contents of its own gets a plain CPaneView.
CPaneView* CMainFrame::MakePaneHost(int id) {
  if (id == kHelpPaneId) {
    m_helpPane = new CHelpPaneView(ProgramFile(kHelpFileName));
    // While this frame runs, the dialogs' Help buttons show their topics here.
    SetHelpTopicHandler([](const QString& topic) {
      // The frame is looked up at each call instead of being captured, and without one the request
      // does nothing.
      if (CMainFrame* frame = CMainFrame::Instance()) frame->ShowHelpTopicInPane(topic);
    });
    return m_helpPane;
  }
  if (id == kTipsPaneId)
    return new CTipsPaneHost(QString::fromStdString(LocateTipsFile(ProgramFile(kTipsFileName).toStdString())));
  if (id == kTaskPaneId) {
    TaskPaneServices services;
    services.runFrameCommand = [this](int command) { RunPaneCommand(command); };
    services.showHelpIndex = [this] { ShowHelpTopicInPane(QStringLiteral("index.html")); };
    return new CTaskPaneHost(std::move(services));
  }
  return new CPaneView;
}

// An id that is not in the map gives a null action, so an unknown number from a pane's page is
// ignored.
void CMainFrame::RunPaneCommand(int id) {
  // A command that is not ready (its handler missing, or no archive window) stays off here too.
  if (QAction* action = m_commands.value(id); action && action->isEnabled()) action->trigger();
}

// Both pointers are tested because the panes are made only in BuildPanes. raise() matters when the
// dock is tabbed behind another one, where show() alone would leave it hidden.
void CMainFrame::ShowHelpInPane(const QString& address) {
  if (QDockWidget* pane = m_panes.value(kHelpPaneId)) {
    pane->show();
    pane->raise();
  }
  if (m_helpPane) m_helpPane->ShowHelpUrl(address);
  UpdateCommands();
}

// Prefers the help file that the pane itself works with, and falls back to the default one while
// there is no pane.
void CMainFrame::ShowHelpTopicInPane(const QString& topic) {
  ShowHelpTopic(m_helpPane ? m_helpPane->Rules().HelpFile() : ProgramFile(kHelpFileName), topic,
                QString::fromLatin1(kMakerOnlineHelpBase));
}

void CMainFrame::RefreshStartPages() {
  // The search goes down through the area's windows. Start pages delete themselves on close, so
  // they are looked up each time and no pointer to them is kept.
  for (CStartPrjView* page : m_area->findChildren<CStartPrjView*>()) page->RefreshRecentArchives();
}

void CMainFrame::OpenStartPage() {
  auto* frame = new CStartPrjViewFrame;
  frame->setAttribute(Qt::WA_DeleteOnClose);
  frame->setWindowTitle(QStringLiteral("StartView"));
  StartPageServices services;
  services.runCommand = [this](int id) { RunPaneCommand(id); };
  // Reads the history at each call, so a refresh of the page lists what has been opened since.
  services.recentArchives = [this] {
    QStringList paths;
    for (const std::string& path : m_history.MenuEntries()) paths.append(QString::fromStdString(path));
    return paths;
  };
  services.openArchive = [this](const QString& path) { OpenRecentArchive(path.toStdString()); };
  services.showHelpTopic = [this](const QString& topic) { ShowHelpTopicInPane(topic); };
  auto* view = new CStartPrjView(ProgramFile("Pages"), std::move(services), frame);
  // Connected before OnInitialUpdate, so a title that the page sets while it loads reaches the
  // window and replaces "StartView".
  connect(view, &CStartPrjView::documentTitleChanged, frame, &QWidget::setWindowTitle);
  frame->setWidget(view);
  m_tabs->Adopt(frame);
  m_area->addSubWindow(frame);
  frame->showMaximized();
  view->OnInitialUpdate();
}

void CMainFrame::BuildPanes() {
  const struct {
    int id;
    Qt::DockWidgetArea area;
    int width;
  } panes[] = {{kHelpPaneId, Qt::RightDockWidgetArea, 410},
               {kTipsPaneId, Qt::BottomDockWidgetArea, 250},
               {kTaskPaneId, Qt::LeftDockWidgetArea, 160}};
  for (const auto& pane : panes) {
    auto* dock = new QDockWidget(CStringTable::Load(pane.id), this);
    // Qt's saveState and restoreState recognise a dock by its object name, so the name is built
    // from the id and must stay the same between runs.
    dock->setObjectName(QStringLiteral("pane%1").arg(pane.id));
    CPaneView* host = MakePaneHost(pane.id);
    host->CreateOnce(dock);
    host->show();
    dock->setWidget(host);
    addDockWidget(pane.area, dock);
    // A bottom dock is sized by its height, a side dock by its width: the help pane, for example,
    // starts 410 wide.
    if (pane.area == Qt::BottomDockWidgetArea)
      resizeDocks({dock}, {120}, Qt::Vertical);
    else
      resizeDocks({dock}, {pane.width}, Qt::Horizontal);
    m_panes.insert(pane.id, dock);
    // A dock can also be closed by its own button, without any command, so the commands are
    // refreshed on each change of visibility. Connecting last keeps the building of this dock from
    // setting that off.
    connect(dock, &QDockWidget::visibilityChanged, this, &CMainFrame::UpdateCommands);
  }
}
