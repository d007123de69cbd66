/*
 * Drives a property sheet through its page tree, tab bar and keys, and checks that the current
 * item, the active page and the frame's message or caption stay in step. Build makes the same four
 * pages for all tests but the caption one and keeps pointers to them, so that a test can make a
 * page refuse to be left. The caption test adds its own pages because it needs icons.
 */
#include "common/ui/dialogs/tree_prop_sheet.h"

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "platform/ui/testing/qt_test_app.h"

namespace {

// A page that can be told to refuse giving way.
class Page : public CTreePropPage {
 public:
  using CTreePropPage::CTreePropPage;
  // The answer is read from the flag at each call, so a test can change a page's mind while the
  // sheet is open.
  bool OnKillActive() override {
    ++asked;
    return allowLeave;
  }
  bool allowLeave = true;
  int asked = 0;
};

class TreeSheet : public parvel_ui_test::QtTest {
 protected:
  // Pages "A::B", "A::C", "A\::D", "E": root items A, A::D and E.
  void Build(CTreePropSheet& sheet) {
    // The order of adding gives the page indices the tests rely on: 0 is A::B, 1 is A::C, 2 is
    // A\::D and 3 is E.
    for (const char* title : {"A::B", "A::C", "A\\::D", "E"}) {
      auto* page = new Page(QString::fromUtf8(title));
      pages.push_back(page);
      sheet.AddPage(page);
    }
    sheet.SetGroupMessageFormat("Pick a page of %s");
    sheet.Create();
  }
  QStringList Items(const CTreePropSheet& sheet) {
    QStringList texts;
    // The iterator visits a parent before its children, so the list shows the tree's depth-first
    // order but not its nesting.
    for (QTreeWidgetItemIterator it(sheet.PageTree()); *it; ++it) texts << (*it)->text(0);
    return texts;
  }
  void CtrlTab(CTreePropSheet& sheet, bool back = false) {
    // Qt reports Shift+Tab as Key_Backtab, so going back needs that key together with the Shift
    // modifier.
    QTest::keyClick(sheet.PageTree(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
  }
  // Position here equals the page's index in the sheet only until a page is removed; pages a test
  // adds by itself are not listed.
  std::vector<Page*> pages;
};

TEST_F(TreeSheet, TitlesBecomeNestedNodesAndTheTabsHide) {
  CTreePropSheet sheet;
  Build(sheet);
  sheet.show();
  // Four pages give five items, because A is a group node with no page of its own.
  EXPECT_EQ(Items(sheet), QStringList({"A", "B", "C", "A::D", "E"}));
  EXPECT_EQ(sheet.PageTree()->topLevelItemCount(), 3);
  EXPECT_EQ(sheet.PageTree()->topLevelItem(0)->childCount(), 2);
  EXPECT_FALSE(sheet.TabControl()->tabBar()->isVisible());
  EXPECT_EQ(sheet.FindPageItem(2)->text(0), "A::D");
  // The valid indices are 0 to 3, so 4 is the first one past the end.
  EXPECT_EQ(sheet.FindPageItem(4), nullptr);
  EXPECT_EQ(sheet.FindPageItem(-1), nullptr);
  // The tree follows pages added and removed while the sheet is open.
  sheet.AddPage(new Page("A::F"));
  // F joins the existing A node after its siblings, although its page was added last and has index
  // 4.
  EXPECT_EQ(Items(sheet), QStringList({"A", "B", "C", "F", "A::D", "E"}));
  // Removing B moves the later pages down by one, so A::C becomes page 0.
  sheet.RemovePage(0);
  EXPECT_EQ(Items(sheet), QStringList({"A", "C", "F", "A::D", "E"}));
  // Compared through the active index, so the check holds whichever page takes over from the
  // removed one.
  EXPECT_EQ(sheet.PageTree()->currentItem(), sheet.FindPageItem(sheet.GetActiveIndex()));
}

TEST_F(TreeSheet, GroupNodeShowsItsMessageUnlessThePageRefuses) {
  CTreePropSheet sheet;
  Build(sheet);
  sheet.show();
  QTreeWidgetItem* group = sheet.PageTree()->topLevelItem(0);
  pages[0]->allowLeave = false;
  // Page 0 refuses, so the selection has to return to its item by itself, with the page still
  // showing and no message.
  sheet.PageTree()->setCurrentItem(group);
  EXPECT_EQ(sheet.PageTree()->currentItem(), sheet.FindPageItem(0));
  EXPECT_TRUE(pages[0]->isVisible());
  EXPECT_TRUE(sheet.PageFrame()->MessageText().isEmpty());

  pages[0]->allowLeave = true;
  sheet.PageTree()->setCurrentItem(group);
  EXPECT_EQ(sheet.PageTree()->currentItem(), group);
  // A group has no page to show, so the message takes the place of the page that was left.
  EXPECT_FALSE(pages[0]->isVisible());
  EXPECT_EQ(sheet.PageFrame()->MessageText(), "Pick a page of A");

  // Back to a page: the message goes, the page shows; a page refusing keeps its place too.
  sheet.PageTree()->setCurrentItem(sheet.FindPageItem(3));
  EXPECT_TRUE(pages[3]->isVisible());
  EXPECT_TRUE(sheet.PageFrame()->MessageText().isEmpty());
  pages[3]->allowLeave = false;
  // The refusal is tried by both routes, the direct call and a selection in the tree; only the
  // direct call reports it by its result.
  EXPECT_FALSE(sheet.SetActivePage(1));
  sheet.PageTree()->setCurrentItem(sheet.FindPageItem(1));
  EXPECT_EQ(sheet.GetActiveIndex(), 3);
  EXPECT_EQ(sheet.PageTree()->currentItem(), sheet.FindPageItem(3));
}

TEST_F(TreeSheet, CtrlTabWalksTheTreeDepthFirstAndWraps) {
  CTreePropSheet sheet;
  Build(sheet);
  sheet.show();
  sheet.PageTree()->setFocus();
  QStringList forward;
  // One round is five nodes, the group A among them, so the sixth step lands on C again.
  for (int i = 0; i < 6; ++i) {
    CtrlTab(sheet);
    forward << sheet.PageTree()->currentItem()->text(0);
  }
  // From B (page 0): C, A::D, E, then round to A and down.
  EXPECT_EQ(forward, QStringList({"C", "A::D", "E", "A", "B", "C"}));
  QStringList back;
  // These steps start from C, where the forward walk ended, and pass the top of the tree to reach
  // E.
  for (int i = 0; i < 4; ++i) {
    CtrlTab(sheet, true);
    back << sheet.PageTree()->currentItem()->text(0);
  }
  EXPECT_EQ(back, QStringList({"B", "A", "E", "A::D"}));
  EXPECT_EQ(sheet.GetActiveIndex(), 2);
}

TEST_F(TreeSheet, CaptionBandShowsTheItemAndItsIcon) {
  CTreePropSheet sheet;
  QPixmap red(16, 16);
  red.fill(Qt::red);
  QPixmap blue(16, 16);
  blue.fill(Qt::blue);
  // The mode has to be chosen before Create; on a created sheet the same call returns false.
  ASSERT_TRUE(sheet.SetPageTreeMode(true, true, true));
  // Both default icons are the same blue, so red can come only from the page's own icon.
  sheet.SetDefaultImages(QIcon(blue), QIcon(blue));
  auto* own = new Page("Group::Own", QIcon(red));
  sheet.AddPage(own);
  sheet.AddPage(new Page("Group::Plain"));
  sheet.Create();
  sheet.show();
  EXPECT_GT(sheet.PageFrame()->CaptionBandHeight(), 0);
  // The caption is the item's own text, the last component of the title, not the whole path.
  EXPECT_EQ(sheet.PageFrame()->CaptionText(), "Own");
  // Samples a pixel near the middle of the 16 by 16 picture, which is enough because the icons are
  // one flat colour.
  const auto colour = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage().pixelColor(8, 8); };
  EXPECT_EQ(colour(sheet.PageFrame()->CaptionIcon()), QColor(Qt::red));
  sheet.SetActivePage(1);
  EXPECT_EQ(sheet.PageFrame()->CaptionText(), "Plain");
  EXPECT_EQ(colour(sheet.PageFrame()->CaptionIcon()), QColor(Qt::blue));
  // The group node has no page to lend it an icon, so it gets a default one.
  EXPECT_EQ(colour(sheet.PageTree()->topLevelItem(0)->icon(0)), QColor(Qt::blue));
  // The page sits below the band.
  EXPECT_GE(own->parentWidget()->mapTo(sheet.PageFrame(), QPoint(0, 0)).y(), sheet.PageFrame()->CaptionBandHeight());
}

TEST_F(TreeSheet, WithoutTheTreeItIsATabbedSheet) {
  CTreePropSheet sheet;
  ASSERT_TRUE(sheet.SetPageTreeMode(false, true, true));
  Build(sheet);
  sheet.show();
  // The sheet has been created by now, so the change is refused and the tabbed mode stays.
  EXPECT_FALSE(sheet.SetPageTreeMode(true, false, false));
  EXPECT_FALSE(sheet.PageTreeMode());
  EXPECT_EQ(sheet.PageTree(), nullptr);
  EXPECT_TRUE(sheet.TabControl()->tabBar()->isVisible());
  // A tab shows the title as it was given, with its escape left in, whereas the tree would show
  // A::D.
  EXPECT_EQ(sheet.TabControl()->tabText(2), "A\\::D");
  // Ctrl+Tab moves by one page, round from the last to the first.
  sheet.SetActivePage(3);
  QTest::keyClick(sheet.TabControl(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(sheet.GetActiveIndex(), 0);
  QTest::keyClick(sheet.TabControl(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(sheet.GetActiveIndex(), 3);
  // A page that refuses to give way keeps its tab.
  pages[3]->allowLeave = false;
  // The tab bar is moved directly, so the sheet must undo a change that has already happened there
  // when the page refuses.
  sheet.TabControl()->tabBar()->setCurrentIndex(1);
  EXPECT_EQ(sheet.GetActiveIndex(), 3);
  EXPECT_TRUE(pages[3]->isVisible());
  pages[3]->allowLeave = true;
  sheet.TabControl()->tabBar()->setCurrentIndex(1);
  EXPECT_EQ(sheet.GetActiveIndex(), 1);
}

}  // namespace
