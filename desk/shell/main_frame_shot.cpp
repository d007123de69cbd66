// parvel_main_frame_shot ARCHIVE PNG [--theme ID] [--menu TITLE[/SUBMENU]] [--size WxH] [--pane help|tips]: the main
// frame with one archive open, under the offscreen platform, written to a PNG so that it can be looked at. Settings go
// to a scratch folder. With "-" for the archive the frame shows its start page and its panes instead;
// with "file-browser" the picture is the file-browser pane alone, on the suite folder. "--menu" opens a
// menu of the menu bar (and one of its submenus) over the frame, the sample archive and ARCHIVE in the
// history of opened archives. "--options PAGE PNG" renders the Options dialog on a page (0-7) over the
// main frame. "--size" gives the frame's size (1100x680 unless given), as on a small screen; "--pane" opens
// a pane a first start keeps closed (given twice, both).
#include <QApplication>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "common/engine/engine_loader.h"
#include "common/settings/options_store.h"
#include "desk/shell/panes/file_browser_bar.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/options/options_dialog.h"
#include "platform/ui/settings_store.h"

namespace {

void Settle(int milliseconds) {
  QEventLoop settle;
  QTimer::singleShot(milliseconds, &settle, &QEventLoop::quit);
  settle.exec();
}

QAction* ActionTitled(const QList<QAction*>& actions, const QString& title) {
  for (QAction* action : actions)
    if (action->isVisible() && action->text() == title) return action;
  return nullptr;
}

// Opens the menu of the path ("&File/ZIP History"); false when a part of it is not there.
bool OpenMenu(CMainFrame& frame, const QString& path) {
  const QStringList titles = path.split('/');
  QAction* action = ActionTitled(frame.menuBar()->actions(), titles.front());
  if (!action || !action->menu()) return false;
  frame.menuBar()->setActiveAction(action);
  QMenu* menu = action->menu();
  for (const QString& title : titles.mid(1)) {
    Settle(100);
    QAction* entry = ActionTitled(menu->actions(), title);
    if (!entry || !entry->menu()) return false;
    menu->setActiveAction(entry);
    menu = entry->menu();
  }
  return true;
}

// The window with the pop-up menus open over it (they are windows of their own).
QPixmap GrabWithMenus(QWidget& window) {
  QPixmap picture = window.grab();
  QPainter painter(&picture);
  QList<QMenu*> menus;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible()) menus.append(menu);
  // A submenu lies over the menu that opened it.
  std::sort(menus.begin(), menus.end(), [](QMenu* a, QMenu* b) { return a->isAncestorOf(b) || a->x() < b->x(); });
  for (QMenu* menu : menus) painter.drawPixmap(window.mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab());
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "parvel-frame-shot-XXXXXX";
  std::string config = scratch.string();
  if (!mkdtemp(config.data())) return 1;
  setenv("PARVEL_CONFIG_DIR", config.c_str(), 1);
  QApplication app(argc, argv);
  QApplication::setApplicationName("Parvel Quendar v10");
  parvel_ui::SetProgramKey(COptionsStore::kProgramKey);
  const QStringList args = QApplication::arguments().mid(1);
  const bool options = args.size() == 3 && args[0] == "--options";
  QString theme, menuPath;
  QList<int> panes;
  QSize size(1100, 680);
  bool usable = options || args.size() >= 2;
  for (int i = 2; !options && i < args.size(); i += 2) {
    if (i + 1 >= args.size())
      usable = false;
    else if (args[i] == "--theme")
      theme = args[i + 1];
    else if (args[i] == "--menu")
      menuPath = args[i + 1];
    else if (args[i] == "--pane" && (args[i + 1] == "help" || args[i + 1] == "tips"))
      panes.append(args[i + 1] == "help" ? CMainFrame::kHelpPaneId : CMainFrame::kTipsPaneId);
    else if (const QStringList wh = args[i + 1].split('x'); args[i] == "--size" && wh.size() == 2)
      size = QSize(wh[0].toInt(), wh[1].toInt());
    else
      usable = false;
  }
  if (!usable) {
    std::fprintf(stderr,
                 "usage: parvel_main_frame_shot ARCHIVE PNG [--theme ID] [--menu TITLE[/SUBMENU]] [--size WxH] [--pane "
                 "help|tips] "
                 "| --options PAGE PNG\n");
    return 2;
  }
  const EngineBinding engine = LoadArchiveEngine(PARVEL_SUITE_DIR "/libParvelEngine.so", nullptr);
  int result = 0;
  if (args[0] == "file-browser") {
    CFileBrowserBar bar;
    bar.SetInitialFolder(PARVEL_SUITE_DIR);
    bar.resize(300, 420);
    bar.show();
    bar.OnInitDialog();
    QEventLoop settle;
    QTimer::singleShot(500, &settle, &QEventLoop::quit);
    settle.exec();
    result = bar.grab().save(args[1], "PNG") ? 0 : 1;
  } else {
    CMainFrame frame(engine.engine);
    frame.SetProgramFolder(PARVEL_SUITE_DIR);
    frame.Create();
    if (!theme.isEmpty()) frame.ApplyTheme(theme.toInt());
    frame.show();
    for (int pane : panes) frame.Pane(pane)->show();
    // Shown first at the first start's size, then made the size asked for, as a person would.
    Settle(100);
    frame.resize(size);
    QWidget* shown = &frame;
    std::unique_ptr<COptionsDialog> dialog;
    if (options) {
      dialog = frame.MakeOptionsDialog(args[1].toInt());
      dialog->show();
      shown = dialog.get();
    } else if (args[0] == "-") {
      for (int pane : {CMainFrame::kHelpPaneId, CMainFrame::kTipsPaneId, CMainFrame::kTaskPaneId})
        frame.Pane(pane)->show();
      frame.OpenStartPage();
    } else {
      if (!menuPath.isEmpty())
        frame.OpenArchive(QStringLiteral(PARVEL_SUITE_DIR "/Pictures Preview.zip"), nullptr, true);
      if (frame.OpenArchive(QFileInfo(args[0]).absoluteFilePath(), nullptr, !menuPath.isEmpty()) != 0)
        std::fprintf(stderr, "parvel_main_frame_shot: the archive was not opened\n");
    }
    Settle(300);
    if (!menuPath.isEmpty() && !OpenMenu(frame, menuPath)) {
      std::fprintf(stderr, "parvel_main_frame_shot: no menu %s\n", qPrintable(menuPath));
      result = 1;
    }
    Settle(300);
    if (!GrabWithMenus(*shown).save(options ? args[2] : args[1], "PNG")) result = 1;
    dialog.reset();
    frame.ResetSettings(false);
  }
  std::error_code ignored;
  std::filesystem::remove_all(config, ignored);
  return result;
}
