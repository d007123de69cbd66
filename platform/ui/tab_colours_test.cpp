/*
 * Checks the cycle of tab colour values, the refusal of values outside the palette, and the tab
 * bar an area shows for its children. The first test resets the counter because it is shared by
 * the whole process.
 */
#include "platform/ui/tab_colours.h"

#include <QMdiArea>
#include <QTabBar>

#include "platform/ui/testing/qt_test_app.h"

namespace {

using TabColours = parvel_ui_test::QtTest;

TEST_F(TabColours, EightChildrenTakeEightValuesAndTheNinthStartsAgain) {
  tab_colours::ResetCounter();
  std::vector<std::uint32_t> taken;
  // Each temporary child is gone at once, but its value is not given back to the counter.
  for (int i = 0; i < 3; ++i) taken.push_back(TabColouredSubWindow().TabColour());
  for (int i = 0; i < 5; ++i) taken.push_back(tab_colours::TakeNext());  // frames that only take a value
  for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(taken[i], tab_colours::kFirst + i);
  EXPECT_EQ(TabColouredSubWindow().TabColour(), tab_colours::kFirst);
}

TEST_F(TabColours, OnlyTheEightPaletteValuesAreColours) {
  TabColouredSubWindow child;
  // Ten values are tried: the first eight reach kLast, and the last two lie one and two past it.
  for (std::uint32_t command = 416; command <= 425; ++command) {
    const std::uint32_t value = tab_colours::kFirst + (command - 416);
    const bool inPalette = value <= tab_colours::kLast;
    EXPECT_EQ(child.SetTabColour(value), inPalette) << command;
    EXPECT_EQ(tab_colours::ColourOf(value).isValid(), inPalette) << command;
  }
  EXPECT_EQ(child.TabColour(), tab_colours::kLast);  // the two values past the palette changed nothing
}

TEST_F(TabColours, TheAreaShowsItsChildrenAsTabs) {
  QMdiArea area;
  InstallTabColours(&area);
  for (int i = 0; i < 2; ++i) {
    // The area takes ownership of the child when it is added.
    auto* child = new TabColouredSubWindow;
    child->setWidget(new QWidget);
    child->setWindowTitle(QString("archive %1").arg(i));
    area.addSubWindow(child);
    child->show();
  }
  area.resize(400, 300);
  area.show();
  auto* bar = area.findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->count(), 2);
  EXPECT_EQ(bar->tabText(1), "archive 1");
  // Grabbing forces a paint, which a test without a visible screen might otherwise never reach.
  EXPECT_FALSE(area.grab().isNull());  // painting goes through the colouring style
}

}  // namespace
