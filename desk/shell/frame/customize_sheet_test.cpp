/*
 * Drives the Customize sheet through a real main frame and checks the frame's toolbars afterwards.
 * Each test makes a frame, lets RunSheet open the sheet, do one step in it and close it, then
 * compares the button captions. The steps find their widgets by object name, so those names in the
 * sheet are part of what the tests depend on.
 */
#include "desk/shell/frame/customize_sheet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>

#include "desk/shell/frame/main_frame.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

class CustomizeSheetTest : public parvel_ui_test::QtTest {
 protected:
  std::unique_ptr<CMainFrame> MakeFrame() {
    auto frame = std::make_unique<CMainFrame>();
    // EXPECT rather than ASSERT, because a fatal assertion can only stand in a function that
    // returns nothing.
    EXPECT_TRUE(frame->Create());
    frame->show();
    return frame;
  }
  // Runs the sheet with what the step does to it, then closes it with OK or Cancel.
  static void RunSheet(CMainFrame& frame, const std::function<void(CCustomizeSheet&)>& step, bool ok) {
    frame.SetCustomizeHook([&](CCustomizeSheet& sheet) {
      // The zero timer holds the step back until events are handled again, with the sheet as its
      // context, so it is dropped if the sheet goes first. Step and ok are copied because the hook
      // has returned by then.
      QTimer::singleShot(0, &sheet, [&sheet, step, ok] {
        step(sheet);
        ok ? sheet.accept() : sheet.reject();
      });
    });
    // Takes the command's own action where the frame has one, so that its wiring is tested too,
    // and calls the sheet directly otherwise.
    QAction* customize = frame.Command(DeskCommand::Customize);
    customize ? customize->trigger() : frame.ShowCustomizeSheet();
  }
  static void Choose(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    // A failure here leaves only Choose; the calling step goes on with the old selection.
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    list->setCurrentItem(found.front());
  }
  static QStringList Captions(QToolBar* bar) {
    QStringList captions;
    for (QAction* action : bar->actions()) {
      // Widgets on the bar that are not tool buttons are skipped, so an index into the captions
      // need not match one into actions().
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) captions << button->text();
    }
    return captions;
  }
};

TEST_F(CustomizeSheetTest, AMenuCommandPutOnAToolbarWorksThereAndComesBack) {
  {
    // This frame is destroyed at the end of the block, so what the second frame shows can only
    // come from what was kept between the two.
    auto frame = MakeFrame();
    RunSheet(
        *frame,
        [](CCustomizeSheet& sheet) {
          sheet.Pages()->setCurrentIndex(1);
          Choose(sheet.findChild<QListWidget*>("categoryList"), "File");
          Choose(sheet.findChild<QListWidget*>("commandList"), "Quit");
          sheet.findChild<QComboBox*>("toolbarChoice")->setCurrentIndex(2);
          // With no row selected the new button goes to the end, and the sheet selects it, which
          // is what the Move Up click then acts on.
          sheet.findChild<QListWidget*>("buttonList")->setCurrentRow(-1);
          sheet.findChild<QPushButton*>("addButton")->click();
          EXPECT_FALSE(sheet.findChild<QPushButton*>("addButton")->isEnabled()) << "already on that toolbar";
          sheet.findChild<QPushButton*>("moveUp")->click();
          sheet.findChild<QCheckBox*>()->setChecked(false);  // large icons
        },
        true);
    QToolBar* security = frame->Toolbar(2);
    EXPECT_EQ(Captions(security), (QStringList{"No Encryption", "ZIP 2.0", "AES", "Quit"}));
    EXPECT_EQ(security->iconSize(), QSize(16, 16));
    EXPECT_NE(frame->SessionPasswordBox(), nullptr);
    // The new button runs its command: Quit closes the frame.
    qobject_cast<QToolButton*>(security->widgetForAction(security->actions()[3]))->click();
    EXPECT_FALSE(frame->isVisible());
  }
  auto frame = MakeFrame();
  EXPECT_EQ(Captions(frame->Toolbar(2)), (QStringList{"No Encryption", "ZIP 2.0", "AES", "Quit"}));
  EXPECT_EQ(frame->Toolbar(2)->iconSize(), QSize(16, 16));
}

TEST_F(CustomizeSheetTest, CancelKeepsTheToolbarsAndResetBringsTheirButtonsBack) {
  auto frame = MakeFrame();
  const QStringList before = Captions(frame->Toolbar(0));
  // Makes two kinds of edit, a removed button and a hidden toolbar, so that both Cancel and OK are
  // checked on each.
  const auto removeFirst = [](CCustomizeSheet& sheet) {
    sheet.findChild<QComboBox*>("toolbarChoice")->setCurrentIndex(0);
    sheet.findChild<QListWidget*>("buttonList")->setCurrentRow(0);
    sheet.findChild<QPushButton*>("removeButton")->click();
    sheet.findChild<QListWidget*>("toolbarList")->item(0)->setCheckState(Qt::Unchecked);
  };
  RunSheet(*frame, removeFirst, false);
  EXPECT_EQ(Captions(frame->Toolbar(0)), before);
  EXPECT_TRUE(frame->Toolbar(0)->isVisible());

  RunSheet(*frame, removeFirst, true);
  EXPECT_EQ(Captions(frame->Toolbar(0)), before.mid(1));
  EXPECT_FALSE(frame->Toolbar(0)->isVisible());

  // The removal was accepted by the run before, so Reset has to bring back the first button from
  // the defaults, not from the sheet's starting copy.
  RunSheet(
      *frame,
      [](CCustomizeSheet& sheet) {
        sheet.findChild<QListWidget*>("toolbarList")->setCurrentRow(0);
        sheet.findChild<QPushButton*>("resetToolbar")->click();
      },
      true);
  EXPECT_EQ(Captions(frame->Toolbar(0)), before);
}

TEST_F(CustomizeSheetTest, TheToolbarMenuOffersCustomizeOnlyWhenCustomisingIsAllowed) {
  for (const bool allowed : {true, false}) {
    auto frame = MakeFrame();
    // Set before the menu is made, as the entry is looked for in a menu built afterwards. A new
    // frame for each value keeps the two cases apart.
    frame->Options()->EnableToolbarsCustomization = allowed ? 1 : 0;
    std::unique_ptr<QMenu> menu(frame->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    bool offered = false;
    for (QAction* action : menu->actions()) offered |= action->text() == "&Customize...";
    EXPECT_EQ(offered, allowed);
  }
}

}  // namespace
