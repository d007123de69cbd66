#include "desk/archive/logic/pane_widths.h"

#include <gtest/gtest.h>

namespace {

TEST(ArchivePaneWidths, PanesStartNarrowAndLeaveTheListMostOfTheWindow) {
  const struct {
    int window, folders, properties;
    bool stacked = false;
  } cases[] = {
      {1600, 200, 300},                        // a wide window: the panes at their full widths, the list takes the rest
      {1150, 160, 300},      {940, 126, 250},  // the window beside the task pane at the first start
      {790, 106, 210},                         // a 1280 screen with every pane of the frame open
      {480, 90, 128},                          // the narrowest window with the panes side by side
      {300, 120, 120, true},                   // one column, the properties under the folders, never narrower
      {0, 120, 120, true},                     // than a pane can show anything in
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.window);
    const ArchivePaneWidths widths = ArchivePaneWidthsFor(c.window);
    EXPECT_EQ(widths.folders, c.folders);
    EXPECT_EQ(widths.properties, c.properties);
    EXPECT_EQ(widths.stacked, c.stacked);
    if (c.window >= 500) {
      EXPECT_GE(c.window - widths.folders - widths.properties, c.window * 3 / 5);
    }
  }
}

}  // namespace
