/*
 * Drives the real main frame and its Customize sheet through their widgets, then builds a second
 * frame to see what was kept. RunSheet opens the sheet and runs a step inside it; Choose and Press
 * do in that step what a user would do on the page. The checks read the frame's own actions as
 * well as the page.
 */
#include "batch/customize_sheet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

#include "batch/main_frame.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

class BatchCustomizeTest : public parvel_ui_test::QtTest {
 protected:
  std::unique_ptr<CMainFrame> MakeFrame() {
    auto frame = std::make_unique<CMainFrame>();
    EXPECT_TRUE(frame->Create());
    frame->show();
    QApplication::processEvents();
    return frame;
  }
  // Opens the sheet from the command bars' menu, lets the step work on its keyboard page, then closes it.
  static void RunSheet(CMainFrame& frame, const std::function<void(CKeyboardPage&)>& step) {
    // Proves that the step ran: without it, a sheet that never opened would let the checks inside
    // the step go unmade and the test pass.
    bool ran = false;
    frame.SetCustomizeHook([&](CBatchCustomizeSheet& sheet) {
      // The step is queued, not called from the hook, so it runs from the event loop once the hook
      // has returned. With the sheet as context, a sheet destroyed first cancels the call.
      QTimer::singleShot(0, &sheet, [&] {
        step(*sheet.KeyboardPage());
        ran = true;
        sheet.findChild<QPushButton*>("closeSheet")->click();
      });
    });
    std::unique_ptr<QMenu> menu(frame.createPopupMenu());
    QAction* customize = nullptr;
    for (QAction* entry : menu->actions())
      if (entry->text() == "Customize...") customize = entry;
    ASSERT_NE(customize, nullptr);
    // Expected to return only after the sheet has been closed, so ran and step, captured by
    // reference, are still alive when the timer fires.
    customize->trigger();
    EXPECT_TRUE(ran);
  }
  static void Choose(CKeyboardPage& page, const QString& category, const QString& command) {
    page.Categories()->setCurrentText(category);
    // Exact and single: a missing or doubled command name fails here before front() is read.
    const auto found = page.CommandList()->findItems(command, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << command.toStdString();
    page.CommandList()->setCurrentItem(found.front());
  }
  static void Press(CKeyboardPage& page, const char* key, const char* button = "assignKey") {
    // Sets the key box directly; no key event is sent, so the window's own shortcuts cannot fire.
    page.NewKey()->setKeySequence(QKeySequence(QString::fromLatin1(key)));
    page.findChild<QPushButton*>(button)->click();
  }
};

TEST_F(BatchCustomizeTest, KeysGoToTheCommandsAtOnceAndComeBackAtTheNextStart) {
  {
    auto frame = MakeFrame();
    RunSheet(*frame, [&](CKeyboardPage& page) {
      // Every menu is a category, and all commands are listed once more.
      QStringList categories;
      for (int i = 0; i < page.Categories()->count(); ++i) categories << page.Categories()->itemText(i);
      EXPECT_EQ(categories, (QStringList{"File", "View", "Operations", "Action", "Skins", "Help", "All Commands"}));

      Choose(page, "View", "Toolbar");
      Press(page, "Ctrl+Shift+T");
      // Checked inside the step, with the sheet still open, so this proves that the change does
      // not wait for Close.
      EXPECT_EQ(frame->Command(BatchCommand::Toolbar)->shortcut(), QKeySequence("Ctrl+Shift+T"));
      EXPECT_EQ(page.findChild<QLabel*>("currentKey")->text(),
                QKeySequence("Ctrl+Shift+T").toString(QKeySequence::NativeText));

      // A key another command has, or one the window keeps, is refused with its holder's name.
      Choose(page, "Action", "Start Search");
      Press(page, "Ctrl+O");
      EXPECT_TRUE(page.Message()->text().contains("\"Open ZIP Search\"")) << page.Message()->text().toStdString();
      EXPECT_TRUE(frame->Command(BatchCommand::StartSearch)->shortcut().isEmpty());
      Press(page, "F6");
      EXPECT_TRUE(page.Message()->text().contains("\"Next Pane\"")) << page.Message()->text().toStdString();

      // Taking a key away frees it for another command, and the menu stops naming it.
      Choose(page, "File", "New ZIP Search");
      page.findChild<QPushButton*>("removeKey")->click();
      EXPECT_TRUE(frame->Command(BatchCommand::NewSearch)->shortcut().isEmpty());
      EXPECT_EQ(frame->Command(BatchCommand::NewSearch)->text(), "&New ZIP Search");
      Choose(page, "All Commands", "Start Search");
      // Free only because New ZIP Search gave it up above; otherwise it would be refused as Ctrl+O
      // was.
      Press(page, "Ctrl+N");
      EXPECT_EQ(frame->Command(BatchCommand::StartSearch)->shortcut(), QKeySequence("Ctrl+N"));
    });
    // The new key works in the window.
    frame->activateWindow();
    // Shortcuts are matched in the active window, so the key click has to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QTest::keyClick(frame.get(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(frame->Toolbar()->isHidden());
    EXPECT_FALSE(frame->Command(BatchCommand::Toolbar)->isChecked());
    frame->close();
  }
  // The first frame is closed and destroyed by now, so whatever this one shows beyond the defaults
  // was read back from the settings.
  auto again = MakeFrame();
  EXPECT_EQ(again->Command(BatchCommand::Toolbar)->shortcut(), QKeySequence("Ctrl+Shift+T"));
  EXPECT_EQ(again->Command(BatchCommand::StartSearch)->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_TRUE(again->Command(BatchCommand::NewSearch)->shortcut().isEmpty());
  EXPECT_EQ(again->Command(BatchCommand::OpenSearch)->shortcut(), QKeySequence("Ctrl+O"));
  EXPECT_TRUE(again->Toolbar()->isHidden());
  EXPECT_FALSE(again->Command(BatchCommand::Toolbar)->isChecked());

  // Reset All gives every command its own key back, at once.
  RunSheet(*again, [](CKeyboardPage& page) { page.findChild<QPushButton*>("resetKeys")->click(); });
  // Ctrl+N moves back from Start Search, which has no key of its own and ends empty.
  EXPECT_EQ(again->Command(BatchCommand::NewSearch)->shortcut(), QKeySequence("Ctrl+N"));
  EXPECT_EQ(again->Command(BatchCommand::NewSearch)->text(), "&New ZIP Search");
  EXPECT_TRUE(again->Command(BatchCommand::StartSearch)->shortcut().isEmpty());
}

TEST_F(BatchCustomizeTest, TheToolbarToggleShowsAndHidesTheToolbarAndItsStateIsKept) {
  {
    auto frame = MakeFrame();
    ASSERT_NE(frame->Toolbar(), nullptr);
    EXPECT_TRUE(frame->Toolbar()->isVisible());
    EXPECT_TRUE(frame->Command(BatchCommand::Toolbar)->isChecked());
    // The toolbar carries the search commands themselves.
    EXPECT_TRUE(frame->Toolbar()->actions().contains(frame->Command(BatchCommand::StartSearch)));
    frame->Command(BatchCommand::Toolbar)->trigger();
    EXPECT_TRUE(frame->Toolbar()->isHidden());
    EXPECT_FALSE(frame->Command(BatchCommand::Toolbar)->isChecked());
    frame->Command(BatchCommand::Toolbar)->trigger();
    EXPECT_TRUE(frame->Toolbar()->isVisible());
    // The third trigger leaves the toolbar hidden again. Ending unlike the visible toolbar the
    // test began with is what lets the next frame prove that the state was kept.
    frame->Command(BatchCommand::Toolbar)->trigger();
    frame->close();
  }
  auto again = MakeFrame();
  EXPECT_TRUE(again->Toolbar()->isHidden());
  again->Command(BatchCommand::Toolbar)->trigger();
  EXPECT_TRUE(again->Toolbar()->isVisible());
  EXPECT_TRUE(again->Command(BatchCommand::Toolbar)->isChecked());
}

}  // namespace
