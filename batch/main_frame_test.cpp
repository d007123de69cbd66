/*
 * Drives a real CMainFrame, and in two tests a bare CBatchPaneManager, through the things a user
 * does: choosing commands, pressing keys, resizing and restarting. A restart is played by letting
 * one frame go and making a second, which reads what the first left in the settings store. Events
 * are processed after each change that has to settle, because Qt delivers layout and queued
 * signals through the event loop. The tests therefore depend on that order: act, process events,
 * then look.
 */
#include "batch/main_frame.h"
#include "batch/search_pane.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTreeView>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QSet>
#include <QToolBar>
#include <QMenuBar>

#include <functional>
#include <memory>

#include "batch/batch_frame_rules.h"
#include "batch/batch_pane_manager.h"
#include "batch/zip_list_view.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "common/utility/maker_links.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/paint_manager.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

// Gives the tests a frame that is already shown and a way to look into the stored settings behind
// it.
class BatchFrameTest : public parvel_ui_test::QtTest {
 protected:
  // Hands over a frame that is created, shown and laid out. The caller owns it, and letting it go
  // is what ends a session in the restart tests.
  std::unique_ptr<CMainFrame> MakeFrame() {
    auto frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->Create());
    frame->show();
    // Without this pass the docks would not have their final sizes and visibility yet.
    QApplication::processEvents();
    return frame;
  }
  // A missing value comes back as 0xFFFFFFFF, which none of the tests expects, so a setting that
  // was never written fails the comparison instead of passing for 0.
  static std::uint32_t Stored(const char* name) {
    registry::Value value;
    if (registry::Store().GetValue(kBatchSettingsKey, name, &value) != registry::kOk) return 0xFFFFFFFF;
    return value.number;
  }
};

// Needs a store without earlier settings. The inner block ends the frame before the stored values
// are read, so what is checked is what a finished session leaves behind.
TEST_F(BatchFrameTest, FirstStartTakesTheDefaultsAndWritesThemBack) {
  {
    auto frame = MakeFrame();
    EXPECT_EQ(frame->CurrentSkin(), kSkinOffice2003);
    EXPECT_TRUE(frame->Command(BatchCommand::SkinOffice2003)->isChecked());
    EXPECT_EQ(frame->Settings().searchNoticeFlag, 0);
    // The id serves twice: to find the pane and, cast to BatchCommand, to find the command that
    // toggles it.
    const struct {
      int id;
      Qt::DockWidgetArea area;
      const char* title;
    } panes[] = {{kPaneFilesExplorer, Qt::LeftDockWidgetArea, "Files Explorer"},
                 {kPaneSearch, Qt::RightDockWidgetArea, "Search Dialog"},
                 {kPaneZipOperation, Qt::BottomDockWidgetArea, "ZIP Batch Operation"}};
    for (const auto& pane : panes) {
      // Asserted because the next lines use the dock; the other checks let the loop go on to the
      // remaining panes.
      QDockWidget* dock = frame->Panes()->Pane(pane.id);
      ASSERT_NE(dock, nullptr) << pane.id;
      EXPECT_EQ(frame->dockWidgetArea(dock), pane.area) << pane.id;
      EXPECT_EQ(dock->windowTitle(), pane.title);
      EXPECT_TRUE(dock->isVisible()) << pane.id;
      EXPECT_TRUE(frame->Command(static_cast<BatchCommand>(pane.id))->isChecked()) << pane.id;
    }
    EXPECT_EQ(frame->TabView()->tabText(0), "Explorer List");
    EXPECT_EQ(frame->TabView()->tabText(1), "Search Result");
    // The status line's lock panes, greyed: the offscreen platform cannot tell the lock state.
    for (const char* name : {"CAP", "NUM", "SCRL"}) {
      // The labels are found by object name, the prefix lockPane with the key's name after it,
      // such as lockPaneCAP.
      auto* pane = frame->statusBar()->findChild<QLabel*>(QStringLiteral("lockPane") + name);
      ASSERT_NE(pane, nullptr) << name;
      EXPECT_EQ(pane->text(), name);
      EXPECT_TRUE(pane->isVisible() && !pane->isEnabled()) << name;
    }
  }
  // The number the store holds for kSkinOffice2003, the skin checked above. Saved settings carry
  // it, so renumbering the skins would change what existing users get.
  EXPECT_EQ(Stored("GUILooks"), 4136u);
  EXPECT_EQ(Stored("bHiDeSeaRchPane"), 1u);
  EXPECT_EQ(Stored("RuntimesSearchVenmoor"), 1u);
  EXPECT_EQ(Stored("ColumnXY_Y"), 100u);
  EXPECT_EQ(Stored("bXPMode"), 1u);
}

// Help Topics shows a page of the help, never the help file itself handed to the desktop's opener.
TEST_F(BatchFrameTest, HelpTopicsShowsAPageOfTheHelp) {
  // Made before the command is triggered, so the start is recorded here and can be examined.
  shell::RecordingLauncher launcher;
  auto frame = MakeFrame();
  frame->Command(BatchCommand::HelpTopics)->trigger();
  ASSERT_EQ(launcher.started.size(), 1u);
  // The page to open is the last argument of the recorded start.
  const std::string target = launcher.started[0].back();
  // Beside the test there is no help file: its pages online stand for it.
  EXPECT_TRUE(target.rfind(kMakerOnlineHelpBase, 0) == 0 ||
              (target.rfind("file://", 0) == 0 && target.find(".htm") != std::string::npos))
      << target;
}

// Toggles one pane through OnCommand and another through its action, since both ways must leave
// the check marks right. A second frame then has to bring back the layout the first one closed
// with.
TEST_F(BatchFrameTest, PaneCommandsToggleAndTheLayoutComesBack) {
  {
    auto frame = MakeFrame();
    frame->OnCommand(BatchCommand::SearchPane);
    QApplication::processEvents();
    EXPECT_TRUE(frame->Panes()->Pane(kPaneSearch)->isHidden());
    EXPECT_FALSE(frame->Command(BatchCommand::SearchPane)->isChecked());
    // Opening a search, or starting one, brings the search pane back.
    frame->OnCommand(BatchCommand::StartSearch);
    // StartSearch went through the handler that shows a hidden search pane before it uses it, so
    // the pane is back without its own command.
    EXPECT_FALSE(frame->Panes()->Pane(kPaneSearch)->isHidden());
    frame->Command(BatchCommand::OperationPane)->trigger();
    EXPECT_TRUE(frame->Panes()->Pane(kPaneZipOperation)->isHidden());
    // Closed as a user would do it, before the frame is destroyed, so that the layout is there for
    // the next one.
    frame->close();
  }
  auto again = MakeFrame();
  // One pane was left hidden and the other was brought back, so neither "all shown" nor "all
  // hidden" could pass here.
  EXPECT_TRUE(again->Panes()->Pane(kPaneZipOperation)->isHidden());
  EXPECT_FALSE(again->Panes()->Pane(kPaneSearch)->isHidden());
  EXPECT_FALSE(again->Command(BatchCommand::OperationPane)->isChecked());
}

// Walks the command table itself, so a new row is covered without a change here. The sets gathered
// in the first loop are what the menus and toolbars are then measured against.
TEST_F(BatchFrameTest, EveryEntryIsTheActionOfItsCommandWithTheKeyItShows) {
  auto frame = MakeFrame();
  QSet<QAction*> commands;
  QSet<QString> keys;
  for (const BatchCommandRow& row : CMainFrame::CommandRows()) {
    QAction* action = frame->Command(row.command);
    ASSERT_NE(action, nullptr) << CommandId(row.command);
    commands << action;
    EXPECT_FALSE(action->text().contains('\t')) << row.text << ": the menu shows the action's own key";
    // A row without a key must give an empty sequence, hence the empty string in place of the null
    // pointer.
    EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(row.key ? row.key : ""))) << row.text;
    if (row.key) {
      // Qt treats a shortcut shared by two enabled actions as ambiguous and triggers neither, so
      // each key may appear once in the table.
      EXPECT_FALSE(keys.contains(QString::fromLatin1(row.key))) << row.key << " runs two commands";
      keys << QString::fromLatin1(row.key);
    }
    // A row is checkable exactly when it has a checked rule.
    EXPECT_EQ(action->isCheckable(), row.checked != nullptr) << row.text;
    EXPECT_FALSE(action->statusTip().isEmpty()) << row.text;
  }
  // The menus, the toolbars and the command bars' menu offer those actions and no others.
  std::function<void(const QList<QAction*>&, const QString&)> offered = [&](const QList<QAction*>& actions,
                                                                            const QString& where) {
    for (QAction* action : actions) {
      // Goes down into submenus. The entry that opens a menu is not a command itself and is not
      // looked up.
      if (action->menu()) {
        offered(action->menu()->actions(), where);
      } else if (!action->isSeparator()) {
        // Compares the action objects and not their texts, so a second action with the same
        // caption would be caught.
        EXPECT_TRUE(commands.contains(action)) << where.toStdString() << ": " << action->text().toStdString();
      }
    }
  };
  offered(frame->menuBar()->actions(), "menu bar");
  offered(frame->Toolbar()->actions(), "toolbar");
  // createPopupMenu gives the menu to its caller, so the pointer is held here to delete it.
  std::unique_ptr<QMenu> bars(frame->createPopupMenu());
  offered(bars->actions(), "command bars' menu");
  QToolBar* operations = frame->OperationPane()->Toolbar();
  ASSERT_NE(operations, nullptr);
  offered(operations->actions(), "operations pane");
  EXPECT_TRUE(operations->actions().contains(frame->Command(BatchCommand::UnZip)));
  // The button shows the row's short buttonText, while the same action reads "UnZIP Selected
  // Files..." in a menu.
  EXPECT_EQ(operations->widgetForAction(frame->Command(BatchCommand::UnZip))->property("text").toString(), "UnZIP");

  // A key the menu shows runs its command.
  frame->activateWindow();
  // Shortcuts are delivered to the active window only, so the key press below would mean nothing
  // before this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
  // Ctrl+2 is the key of the search pane's row. The pane is shown on a first start, so one press
  // hides it.
  QTest::keyClick(frame.get(), Qt::Key_2, Qt::ControlModifier);
  EXPECT_TRUE(frame->Panes()->Pane(kPaneSearch)->isHidden());
  EXPECT_FALSE(frame->Command(BatchCommand::SearchPane)->isChecked());
}

// The first block checks how a first start lays out the window, then gives it another size and
// closes it. The second frame must come back at that size.
TEST_F(BatchFrameTest, TheFirstWindowTakesMostOfTheScreenAndTheLogHasRows) {
  QRect placed;
  {
    auto frame = MakeFrame();
    const QRect screen = frame->screen()->availableGeometry();
    // Eight tenths in whole numbers: an available width of 800 asks for at least 640.
    EXPECT_GE(frame->width(), screen.width() * 8 / 10);
    EXPECT_GE(frame->height(), screen.height() * 8 / 10);
    EXPECT_LE(frame->frameGeometry().width(), screen.width());
    EXPECT_LE(frame->frameGeometry().height(), screen.height());
    QTreeView* log = frame->OperationPane()->LogView();
    ASSERT_NE(log, nullptr);
    // An estimate of the rows in sight, taking the font height plus 2 pixels for each. With a font
    // 16 pixels high a row counts 18, so five rows need a viewport of 90 pixels.
    const int rows = log->viewport()->height() / (log->fontMetrics().height() + 2);
    EXPECT_GE(rows, 5) << log->viewport()->height();
    // The search form and the lists share what the folder panel leaves: on this 800x600 screen the
    // list keeps a third of the width, the form shows whole and Search Now stands in sight.
    EXPECT_GE(frame->Panes()->Pane(kPaneSearch)->width(), frame->width() / 4);
    // For a frame 800 pixels wide the lists must keep at least 266.
    EXPECT_GE(frame->TabView()->width(), frame->width() / 3);
    CQuorlixSearchZipsPane* search = frame->SearchPane();
    ASSERT_NE(search, nullptr);
    auto* fields = search->findChild<QScrollArea*>("searchFields");
    ASSERT_NE(fields, nullptr);
    // The form's least width fits the scroll area, so no field has to be scrolled to sideways.
    EXPECT_LE(fields->widget()->minimumSizeHint().width(), fields->viewport()->width());
    QPushButton* now = search->SearchButton();
    // The button's corner is mapped into the pane's coordinates, because its own position is
    // relative to its direct parent. The whole rectangle must then lie inside the pane.
    const QRect shown(now->mapTo(search, QPoint(0, 0)), now->size());
    EXPECT_TRUE(now->isVisible());
    EXPECT_TRUE(search->rect().contains(shown))
        << shown.x() << "," << shown.y() << " in " << search->width() << "x" << search->height();
    // Six tenths differ clearly from the eight tenths or more of a first start, so a frame that
    // ignored the saved size would fail below.
    frame->resize(screen.width() * 6 / 10, screen.height() * 6 / 10);
    frame->move(screen.topLeft() + QPoint(30, 20));
    QApplication::processEvents();
    // Taken after the events have run, so it holds the size the window really got.
    placed = frame->geometry();
    frame->close();
  }
  // Later starts keep what the user made of it.
  auto again = MakeFrame();
  // MakeFrame has already shown the frame, so it is hidden and then shown again by the call that
  // restores the placement.
  again->hide();
  again->RestorePlacementAndShow();
  QApplication::processEvents();
  EXPECT_EQ(again->size(), placed.size());
}

// A window made smaller by hand: the panes give way as a first start lays them at that size, so the
// lists keep their room and both their tabs stay in sight; a pane the user made narrower stays so.
TEST_F(BatchFrameTest, PanesGiveWayToTheListsInASmallerWindow) {
  // Goes through three stages: shrinking from a large window, growing back, and shrinking again
  // after the user has made a pane narrower. The expected extents come from BatchPaneExtentsFor,
  // the same rule the test holds the frame to.
  auto frame = MakeFrame();
  QDockWidget* explorer = frame->Panes()->Pane(kPaneFilesExplorer);
  QDockWidget* search = frame->Panes()->Pane(kPaneSearch);
  QDockWidget* operations = frame->Panes()->Pane(kPaneZipOperation);
  frame->resize(1400, 900);
  QApplication::processEvents();
  const BatchPaneExtents large = BatchPaneExtentsFor(frame->width(), frame->height());
  // Sets the panes to the extents a first start would give at this size, so the shrinking that
  // follows begins from a known layout.
  frame->resizeDocks({explorer, search}, {large.explorer, large.search}, Qt::Horizontal);
  frame->resizeDocks({operations}, {large.operations}, Qt::Vertical);
  QApplication::processEvents();
  // Asserted because the later checks mean nothing if the layout did not grant the large width.
  // The 8 pixels here and below are slack for sizes the layout does not meet exactly.
  ASSERT_GE(search->width(), large.search - 8);

  frame->resize(800, 600);
  QApplication::processEvents();
  // Worked out from the size the frame really has, which need not be the one asked for.
  const BatchPaneExtents small = BatchPaneExtentsFor(frame->width(), frame->height());
  EXPECT_LE(explorer->width(), small.explorer + 8);
  EXPECT_LE(search->width(), small.search + 8);
  EXPECT_LE(operations->height(), small.operations + 8);
  EXPECT_GE(frame->TabView()->width(), frame->width() / 3);
  auto* tabs = frame->TabView()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  // The whole rectangle of each tab must lie within the bar, so a tab that is cut off or scrolled
  // away fails.
  for (int i = 0; i < tabs->count(); ++i)
    EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->tabText(i).toStdString();

  // Grown back, the window gives the panes the extents they had.
  frame->resize(1400, 900);
  QApplication::processEvents();
  // The extents from before the shrinking must be back, so the frame may not forget them while the
  // window is small.
  EXPECT_GE(explorer->width(), large.explorer - 8);
  EXPECT_GE(search->width(), large.search - 8);
  EXPECT_GE(operations->height(), large.operations - 8);
  frame->resize(800, 600);
  QApplication::processEvents();

  // Narrower than its share by the user's hand: it keeps its width when the window shrinks again.
  frame->resizeDocks({search}, {small.search - 80}, Qt::Horizontal);
  QApplication::processEvents();
  // Read back instead of taken as small.search - 80, because the layout may grant a slightly
  // different width.
  const int chosen = search->width();
  frame->resize(780, 590);
  QApplication::processEvents();
  // Compared without slack: a pane already below its share must not move at all.
  EXPECT_EQ(search->width(), chosen);
}

// Uses the manager on a plain window, so no frame takes part. The counter shows how often the
// factory that makes the contents is called.
TEST_F(BatchFrameTest, PanesMakeTheirContentsWhenFirstShown) {
  QMainWindow window;
  CBatchPaneManager panes(&window);
  int made = 0;
  QDockWidget* dock = panes.CreatePane(1, "One", Qt::LeftDockWidgetArea, 100, [&] {
    ++made;
    return new QWidget;
  });
  // Hidden before the window appears; otherwise showing the window would show the pane and make
  // its contents at once.
  dock->hide();
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(made, 0);
  panes.TogglePane(1);
  QApplication::processEvents();
  EXPECT_EQ(made, 1);
  // Hides the pane and the next line shows it again. The contents must be kept, so the counter
  // stays at 1.
  panes.TogglePane(1);
  panes.TogglePane(1);
  EXPECT_EQ(made, 1);
  EXPECT_NE(dock->widget(), nullptr);
}

TEST_F(BatchFrameTest, TheInformationButtonAsksForAboutAndHidesWhileFloating) {
  QMainWindow window;
  CBatchPaneManager panes(&window);
  // Three panes, so that one can float and one can be closed while the menu still has to name them
  // all.
  for (int id : {1, 2, 3})
    panes.CreatePane(id, QStringLiteral("Pane %1").arg(id), Qt::LeftDockWidgetArea, 100, [] { return new QWidget; });
  window.show();
  QApplication::processEvents();
  QSignalSpy about(&panes, &CBatchPaneManager::aboutRequested);
  // The pane's title bar is the manager's own caption widget, and the information button sits in
  // it.
  auto* caption = qobject_cast<CBatchPaneCaption*>(panes.Pane(2)->titleBarWidget());
  ASSERT_NE(caption, nullptr);
  QTest::mouseClick(caption->InfoButton(), Qt::LeftButton);
  EXPECT_EQ(about.count(), 1);

  // Closed on purpose, so that the menu further down has a closed pane to bring back.
  panes.Pane(2)->close();
  panes.Pane(1)->setFloating(true);
  QApplication::processEvents();
  auto* floating = qobject_cast<CBatchPaneCaption*>(panes.Pane(1)->titleBarWidget());
  EXPECT_TRUE(floating->InfoButton()->isHidden());
  // The floating caption's menu names every pane; choosing one shows it, also a closed one.
  QMenu menu;
  panes.FillPaneMenu(&menu);
  QStringList titles;
  for (QAction* action : menu.actions()) titles << action->text();
  EXPECT_EQ(titles, (QStringList{"Pane 1", "Pane 2", "Pane 3"}));
  // Index 1 is Pane 2, the one closed above.
  menu.actions().at(1)->trigger();
  EXPECT_FALSE(panes.Pane(2)->isHidden());
  panes.Pane(1)->setFloating(false);
  QApplication::processEvents();
  // The caption checked while floating is the same object, so its button must return once the pane
  // is docked again.
  EXPECT_FALSE(floating->InfoButton()->isHidden());
}

// Starts from a stored number that is no skin, then changes the skin and the bars and looks at the
// store and at a second frame.
TEST_F(BatchFrameTest, SkinsKeepTheirMarkAndAnUnknownValueFallsBack) {
  // Written before the frame is made, because the frame takes its skin from the settings when it
  // starts.
  ASSERT_EQ(registry::Store().SetDword(kBatchSettingsKey, "GUILooks", 4132), registry::kOk);
  {
    auto frame = MakeFrame();
    EXPECT_EQ(frame->CurrentSkin(), kSkinOffice2003);
    frame->Command(BatchCommand::SkinGray)->trigger();
    EXPECT_EQ(frame->CurrentSkin(), kSkinGray);
    int checked = 0;
    // Goes through the whole range of skin ids and passes over those without a command. The sum
    // must be 1: the new skin is marked and the earlier one has lost its mark.
    for (int id = kSkinDefault; id <= kSkinFancy; ++id)
      if (QAction* entry = frame->Command(static_cast<BatchCommand>(id))) checked += entry->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(frame->Command(BatchCommand::SkinGray)->isChecked());
    // The application's style is the paint manager ApplySkin installed. The cast gives null if
    // some other style is in place.
    const auto* look = qobject_cast<const parvel_ui::PaintManager*>(QApplication::style());
    ASSERT_NE(look, nullptr);
    // ApplySkin gives a docking theme to the skins from kSkinIcy to kSkinFancy, and kSkinGray is
    // one of them.
    EXPECT_NE(look->Docking(), nullptr) << "the More Skins looks draw the panes too";

    const QTabWidget::TabShape before = frame->tabShape();
    frame->Command(BatchCommand::VisioBars)->trigger();
    EXPECT_TRUE(frame->Command(BatchCommand::VisioBars)->isChecked());
    EXPECT_NE(frame->tabShape(), before);
    // Switching the bars applies the skin again, which must not change the choice itself.
    EXPECT_EQ(frame->CurrentSkin(), kSkinGray);
  }
  // The store holds 4140 for kSkinGray in place of the 4132 it began with.
  EXPECT_EQ(Stored("GUILooks"), 4140u);
  EXPECT_EQ(Stored("VisioStyleBars"), 1u);
  auto again = MakeFrame();
  EXPECT_TRUE(again->Command(BatchCommand::SkinGray)->isChecked());
}

// First sends reports while no operation is open, then opens one and follows the texts into the
// status line and the numbers into the total bar.
TEST_F(BatchFrameTest, TheCallbackAnswersWithoutAProgressWindowAndPostsTextsByValue) {
  auto frame = MakeFrame();
  // Nobody can answer a question: it is answered Keep, so an existing file stays.
  for (const std::uint32_t code : {OperationCode::RenameQuestion, OperationCode::EngineOverwrite,
                                   OperationCode::PasswordRequest, OperationCode::ItemStatus}) {
    // Starts as Yes, so Keep can only come from the callback.
    std::int32_t answer = OperationAnswer::Yes;
    std::string out;
    EXPECT_EQ(BatchOperationCallback(code, "a.txt", 0, nullptr, nullptr, 0, 0, &out, &out, &answer), 0);
    EXPECT_EQ(answer, OperationAnswer::Keep) << code;
  }

  // From here on a progress window is published, and the same callback reaches it. The scope is
  // held until Close below.
  COperationScope operation = frame->OpenOperation();
  ASSERT_NE(frame->ProgressDialog(), nullptr);
  std::string text = "Testing a.txt";
  std::int32_t answer = 0;
  BatchOperationCallback(OperationCode::ItemStatus, text.c_str(), 10, nullptr, nullptr, 0, 0, nullptr, nullptr,
                         &answer);
  text = "overwritten";  // the sender's buffer changes before the frame shows the text
  QApplication::processEvents();
  // The part before the dash is empty because no overall text has been reported yet. That text is
  // kept for the whole process, so a test that reports one earlier in the same run would change
  // this line.
  EXPECT_EQ(frame->statusBar()->currentMessage(), "  - Testing a.txt");
  // Changes nothing on the status line by itself. Its text appears with the next item report.
  BatchOperationCallback(OperationCode::OverallStatus, "Testing", 10, nullptr, nullptr, 0, 0, nullptr, nullptr,
                         &answer);
  BatchOperationCallback(OperationCode::ItemStatus, "b.txt", 10, nullptr, nullptr, 0, 0, nullptr, nullptr, &answer);
  QApplication::processEvents();
  EXPECT_EQ(frame->statusBar()->currentMessage(), " Testing - b.txt");

  frame->SetTotalProgressRange(0, 3);
  frame->SetTotalProgress(2);
  // Position 0 steps on from 2, so the bar reaches 3, the top of its range.
  frame->SetTotalProgress(0);
  EXPECT_EQ(frame->ProgressDialog()->TotalBar()->value(), 3);
  operation.Close();
  // Closing the scope withdraws the window at once, although the dialog object itself is deleted
  // later.
  EXPECT_EQ(frame->ProgressDialog(), nullptr);
}

}  // namespace
