#include "desk/shell/frame/desk_command_table.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <memory>
#include <set>

#include "desk/archive/testing/archive_fixtures.h"
#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/shell/frame/main_frame.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using DeskCommands = parvel_ui_test::QtTest;

// The entries of a menu as it shows them: text and key, separators as "-".
QStringList Entries(const QMenu& menu) {
  QStringList entries;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) {
      entries << "-";
    } else {
      entries << action->text() + (action->shortcut().isEmpty() ? QString() : "|" + action->shortcut().toString());
    }
  }
  return entries;
}

QMenu* MenuBarMenu(CMainFrame& frame, const QString& title) {
  for (QAction* action : frame.menuBar()->actions())
    if (action->text() == title) return action->menu();
  return nullptr;
}

QMenu* SubMenu(const QMenu& menu, const QString& title) {
  for (QAction* action : menu.actions())
    if (action->menu() && action->text() == title) return action->menu();
  return nullptr;
}

struct OpenFrame {
  OpenFrame() {
    const std::string sample = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "keys");
    EXPECT_TRUE(frame.Create());
    frame.SetFileChooser([](const QString&) { return QString(); });
    frame.resize(1000, 700);
    frame.show();
    QApplication::setActiveWindow(&frame);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_EQ(frame.OpenArchive(QString::fromStdString(sample), nullptr, true), 0);
    window = frame.ActiveArchiveWindow();
    // Offscreen, a window that closes hands the activation to nobody: take it back, as a person's click would.
    QApplication::setActiveWindow(&frame);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
  }
  CMainFrame frame;
  CChildFrame* window = nullptr;
};

TEST_F(DeskCommands, EveryKeyShownRunsItsCommandWhereverTheFocusIs) {
  OpenFrame open;
  CMainFrame& frame = open.frame;
  ASSERT_NE(open.window, nullptr);
  // Every command of the table, with each of its keys: the keys stand apart from the texts and no two
  // commands share one.
  std::map<QString, int> owners;
  std::map<int, QAction*> actions;
  for (const DeskCommandRow& row : DeskCommandRows()) {
    const int id = CommandId(row.command);
    QAction* action = frame.Command(id);
    ASSERT_NE(action, nullptr) << id;
    EXPECT_FALSE(action->text().contains('\t')) << id;
    actions[id] = action;
    for (const QKeySequence& key : action->shortcuts()) owners.emplace(key.toString(), id);
  }
  // No action of the window, a command or not, takes a key that another one has.
  std::map<QString, std::set<QAction*>> holders;
  for (QAction* action : frame.findChildren<QAction*>())
    for (const QKeySequence& key : action->shortcuts()) holders[key.toString()].insert(action);
  for (const auto& [key, held] : holders) EXPECT_EQ(held.size(), 1u) << key.toStdString() << " has several commands";
  EXPECT_GE(owners.size(), 30u);

  // The keys reach their commands from the member list and from the folder tree; the commands do not
  // run here (their dialogs would wait), only their triggers are counted.
  std::map<int, std::unique_ptr<QSignalSpy>> spies;
  for (const auto& [id, action] : actions) {
    QObject::disconnect(action, &QAction::triggered, &frame, nullptr);
    spies[id] = std::make_unique<QSignalSpy>(action, &QAction::triggered);
  }
  QWidget* places[] = {open.window->ListView(), open.window->TreePane()->TreeCtrl()};
  for (QWidget* place : places) {
    place->setFocus();
    for (const auto& [key, id] : owners) {
      if (!actions[id]->isEnabled() || !actions[id]->isVisible()) continue;
      for (auto& [other, spy] : spies) spy->clear();
      const QKeySequence sequence(key);
      // Through the window, as the keyboard's keys come: the focus widget first, then the shortcuts.
      QTest::keyClick(frame.windowHandle(), sequence[0].key(), sequence[0].keyboardModifiers());
      EXPECT_EQ(spies[id]->count(), 1) << key.toStdString() << " did not run " << id;
      for (auto& [other, spy] : spies)
        if (other != id) {
          EXPECT_EQ(spy->count(), 0) << key.toStdString() << " also ran " << other;
        }
    }
  }
  // The keys of the archive commands count: they are enabled with the sample archive open.
  using C = DeskCommand;
  for (C command : {C::AddFiles, C::ExtractFiles, C::TestZip, C::Information, C::FolderPane, C::FastExtractAllHere,
                    C::FastExtractAllToDesktop, C::CloseZip, C::Quit})
    EXPECT_TRUE(actions[CommandId(command)]->isEnabled()) << CommandId(command);
}

TEST_F(DeskCommands, MenusShowTheirOwnWordsForTheSameCommands) {
  OpenFrame open;
  CMainFrame& frame = open.frame;
  QMenu* tools = MenuBarMenu(frame, "&Tools");
  ASSERT_NE(tools, nullptr);
  tools->popup(QPoint(10, 10));
  QTRY_VERIFY(tools->isVisible());
  const QStringList shownTools = Entries(*tools);
  tools->hide();
  EXPECT_EQ(shownTools.mid(3, 4),
            (QStringList{"FTP &Upload ZIP File", "FTP &Download ZIP File", "-", "&HTTP Download ZIP File"}));
  QMenu* file = MenuBarMenu(frame, "&File");
  QMenu* ftp = SubMenu(*file, "ZIP &Ftp");
  ASSERT_NE(ftp, nullptr);
  EXPECT_EQ(Entries(*ftp), (QStringList{"&Upload ZIP File", "&Download ZIP File"}));

  // The list's context menu, read while it is open.
  QStringList context, checkOut;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    context = Entries(*menu);
    if (QMenu* sub = SubMenu(*menu, "Check Out...")) {
      sub->popup(QPoint(20, 20));
      checkOut = Entries(*sub);
      sub->hide();
    }
    menu->hide();
  });
  frame.ShowContextMenu(open.window->ListView(), IMainFrameWidgets::kArchiveListMenu,
                        CommandId(DeskCommand::ExtractFiles));
  EXPECT_EQ(context.value(0), "&UnZIP Files to...|Ctrl+E");
  for (const char* entry : {"&Add Files|Ctrl+F", "&Test Files|Ctrl+T", "&View File|Ctrl+V", "&Delete Files|Ctrl+D",
                            "Insta&ll Files|Ctrl+L", "ZIP File &Info|Ctrl+I", "&Settings|Ctrl+S", "&Make OstrelSFX"})
    EXPECT_TRUE(context.contains(entry)) << entry << " in " << context.join(", ").toStdString();
  // Select All marks one key, and one no other entry of the menu takes.
  EXPECT_TRUE(context.contains("S&elect All")) << context.join(", ").toStdString();
  for (const QString& entry : context)
    if (entry != "S&elect All") {
      EXPECT_FALSE(entry.contains("&e", Qt::CaseInsensitive)) << entry.toStdString();
    }
  EXPECT_EQ(checkOut,
            (QStringList{"&Mark File(s) for CheckOut|Ctrl+Shift+M", "Remove All files from Checkout queue|Ctrl+Alt+R",
                         "Remove All Selected files from Checkout Queue|Ctrl+Shift+R", "-",
                         "&Check Out File(s)|Ctrl+Shift+C"}));
  // Closed, the commands show their menu texts and keys again.
  EXPECT_EQ(frame.Command(DeskCommand::AllSettings)->text(), "All &Settings");
  EXPECT_EQ(frame.Command(DeskCommand::ViewFile)->shortcut().toString(), "Ctrl+Shift+V");
  EXPECT_EQ(frame.Command(DeskCommand::AddFiles)->text(), "&Add File(s)");
}

// One action per command: the menu bar, the toolbars and the list's context menu hold the same one,
// so it is enabled and checked alike wherever it shows.
TEST_F(DeskCommands, MenusToolbarsAndContextMenuHoldTheSameAction) {
  OpenFrame open;
  CMainFrame& frame = open.frame;
  for (const DeskCommandRow& row : DeskCommandRows()) EXPECT_NE(row.run, nullptr) << CommandId(row.command);
  using C = DeskCommand;
  QMenu* zip = MenuBarMenu(frame, "&ZIP");
  ASSERT_NE(zip, nullptr);
  QAction* add = frame.Command(C::AddFiles);
  EXPECT_TRUE(zip->actions().contains(add));
  bool onToolbar = false;
  for (int which = 0; which < 3; ++which) onToolbar |= frame.Toolbar(which)->actions().contains(add);
  EXPECT_TRUE(onToolbar);
  QList<QAction*> context;
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      context = menu->actions();
      menu->hide();
    }
  });
  frame.ShowContextMenu(open.window->ListView(), IMainFrameWidgets::kArchiveListMenu, 0);
  EXPECT_TRUE(context.contains(add));
  // A closed archive window takes the enabling from every place at once.
  frame.CloseActiveArchive();
  QApplication::processEvents();
  EXPECT_FALSE(add->isEnabled());
  EXPECT_FALSE(frame.Command(C::CloseZip)->isEnabled());
}

// Each command's caption and picture come from one row: the main toolbar's own buttons are named by
// their captions and pictured as the menu commands they stand for, and the archive window's toolbar
// shows the archive commands under its own captions.
TEST_F(DeskCommands, ACommandLooksAlikeWhereverItShows) {
  OpenFrame open;
  CMainFrame& frame = open.frame;
  using C = DeskCommand;
  const auto image = [](QAction* action) { return action->icon().pixmap(16, 16).toImage(); };
  const struct {
    C button;
    const char* caption;
    C menuCommand;
  } kButtons[] = {{C::ToolbarNew, "New", C::NewZip},
                  {C::ToolbarOpen, "Open", C::OpenZip},
                  {C::ToolbarHelp, "Help", C::HelpTopics},
                  {C::Favorites, "Favorites", C::None}};
  for (const auto& b : kButtons) {
    QAction* button = frame.Command(b.button);
    EXPECT_EQ(button->text(), b.caption);
    EXPECT_FALSE(button->icon().isNull()) << b.caption;
    if (b.menuCommand != C::None) {
      EXPECT_EQ(image(button), image(frame.Command(b.menuCommand))) << b.caption;
    }
  }
  QStringList windowCaptions;
  QToolBar* windowBar = open.window->ToolBar();
  for (QAction* place : windowBar->actions())
    if (auto* button = qobject_cast<QToolButton*>(windowBar->widgetForAction(place))) windowCaptions << button->text();
  EXPECT_EQ(windowCaptions, (QStringList{"Add", "UnZIP", "Test", "View", "Delete", "Info"}));
  // The frame's own toolbars keep the commands' captions: the window's words are its alone.
  QStringList frameCaptions;
  for (int which = 0; which < 3; ++which) {
    QToolBar* bar = frame.Toolbar(which);
    for (QAction* place : bar->actions())
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(place))) frameCaptions << button->text();
  }
  for (const char* caption : {"Add", "Extract", "Test", "View", "Delete", "Info"})
    EXPECT_TRUE(frameCaptions.contains(caption)) << caption << " in " << frameCaptions.join(", ").toStdString();
  EXPECT_FALSE(frameCaptions.contains("UnZIP")) << frameCaptions.join(", ").toStdString();
}

TEST_F(DeskCommands, TheTreeViewCommandShowsAndHidesTheFolderPane) {
  OpenFrame open;
  ASSERT_TRUE(open.window->FolderPaneShown());
  open.frame.Command(DeskCommand::FolderPane)->trigger();
  EXPECT_FALSE(open.window->FolderPaneShown());
  open.frame.Command(DeskCommand::FolderPane)->trigger();
  EXPECT_TRUE(open.window->FolderPaneShown());
}

}  // namespace
