/*
 * Runs ParseStartNav over a table of addresses and compares both the kind and the recent index, so
 * an address without a usable number must also keep the index at -1.
 */
#include "desk/shell/panes/start_page_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(StartPageRules, NavLinksAreCommandsByTheirLowerCaseWord) {
  // The near misses show which words are matched whole and which by their beginning: "how_to2" is
  // unknown, but "Open_Zip_now" and "NewArchiveDlg.html" still count.
  const struct {
    const char* url;
    StartNavKind kind;
    int recent;
  } cases[] = {
      {"nav:how_to", StartNavKind::kHowTo, -1},
      {"nav:HOW_TO", StartNavKind::kHowTo, -1},
      {"nav:how_to2", StartNavKind::kUnknown, -1},
      {"nav:open_zip", StartNavKind::kOpenZip, -1},
      {"nav:Open_Zip_now", StartNavKind::kOpenZip, -1},
      {"nav:open_zip:2", StartNavKind::kOpenZip, 2},
      {"nav:open_zip:x", StartNavKind::kOpenZip, -1},
      {"nav:newarchivedlg", StartNavKind::kNewArchive, -1},
      {"nav:NewArchiveDlg.html", StartNavKind::kNewArchive, -1},
      {"nav:new_zip", StartNavKind::kNewZip, -1},
      {"nav:help", StartNavKind::kHelp, -1},
      {"nav:", StartNavKind::kNone, -1},  // "nav:" alone is an ordinary address
      {"file:///tmp/nav:how_to", StartNavKind::kNone, -1},
      {"NAV:how_to", StartNavKind::kNone, -1},
  };
  for (const auto& c : cases) {
    const StartNavCommand command = ParseStartNav(c.url);
    EXPECT_EQ(command.kind, c.kind) << c.url;
    EXPECT_EQ(command.recentIndex, c.recent) << c.url;
  }
}

}  // namespace
