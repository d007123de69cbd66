/*
 * Checks the pane host's layout and its create-once rule, and the tab colour commands of the MDI
 * child frame. The hosts are resized and shown before their geometry is read, so that the layout
 * has placed the children.
 */
#include "desk/shell/panes/pane_view.h"

#include <QLabel>
#include <QListWidget>
#include <QToolBar>

#include "desk/shell/panes/mdi_child_wnd_ex.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using PaneView = parvel_ui_test::QtTest;

class LabelPane : public CPaneView {
 public:
  int made = 0;

 protected:
  QWidget* CreateContent() override {
    ++made;
    return new QLabel("content", this);
  }
  bool WantsToolbar() const override { return true; }
  void FillToolBar(QToolBar* bar) override { bar->addAction("Back"); }
};

TEST_F(PaneView, WithoutAToolbarTheContentTakesTheWholeHost) {
  QWidget parent;
  // The pane becomes a child of parent, so it is declared after it: it is destroyed first, and the
  // parent never deletes an object on the stack.
  CPaneView pane;
  EXPECT_EQ(pane.CreateOnce(&parent), &pane);
  EXPECT_EQ(pane.parentWidget(), &parent);
  ASSERT_NE(qobject_cast<QListWidget*>(pane.Content()), nullptr);
  EXPECT_EQ(pane.ToolBar(), nullptr);
  pane.resize(200, 300);
  pane.show();
  EXPECT_EQ(pane.Content()->geometry(), pane.rect());
}

TEST_F(PaneView, AToolbarSitsAboveTheContentAndTheContentIsMadeOnce) {
  LabelPane pane;
  pane.CreateOnce(nullptr);
  pane.CreateOnce(nullptr);
  EXPECT_EQ(pane.made, 1);
  ASSERT_NE(pane.ToolBar(), nullptr);
  pane.resize(200, 300);
  pane.show();
  EXPECT_EQ(pane.ToolBar()->widgetForAction(pane.ToolBar()->actions().first())->size(), QSize(23, 23));
  // QRect::bottom() is top + height - 1, so rectangles that touch differ by one here.
  EXPECT_EQ(pane.Content()->geometry().top(), pane.ToolBar()->geometry().bottom() + 1);
  EXPECT_EQ(pane.Content()->geometry().bottom(), pane.rect().bottom());
}

TEST_F(PaneView, ColourCommandsPastTheEighthColourChangeNothing) {
  CMDIChildWndEx frame;
  EXPECT_TRUE(frame.OnTabColourCommand(418));
  EXPECT_EQ(frame.TabColour(), tab_colours::kFirst + 2);
  // 424 - 416 is 8, the ninth colour counted from 0; 415 lies below the command range.
  EXPECT_FALSE(frame.OnTabColourCommand(424));
  EXPECT_FALSE(frame.OnTabColourCommand(425));
  EXPECT_FALSE(frame.OnTabColourCommand(415));
  EXPECT_EQ(frame.TabColour(), tab_colours::kFirst + 2);
}

}  // namespace
