/*
 * Checks the folder history and the style and name rules without a window. The name rule looks at
 * the disk, so that part works in a real scratch folder.
 */
#include "desk/shell/panes/file_browser_rules.h"

#include <gtest/gtest.h>

#include <QDir>

#include "testing/test_env.h"

namespace {

TEST(FolderHistory, KeepsTheTwentyFiveNewestAndSkipsTheSameFolder) {
  CFolderHistory history;
  history.Leave("", "/a", true);  // nothing before the first folder
  history.Leave("/a", "/a", true);
  history.Leave("/a", "/b", false);
  EXPECT_FALSE(history.CanGoBack());
  // The 26 moves leave /f0 to /f25, one entry too many, so /f0 drops out and /f1 is the oldest.
  // The last folder, /f26, was entered but not left, so Back starts at /f25.
  for (int i = 0; i < 26; ++i) history.Leave("/f" + QString::number(i), "/f" + QString::number(i + 1), true);
  ASSERT_EQ(history.Entries().size(), 25);
  EXPECT_EQ(history.Entries().first(), "/f1");
  EXPECT_EQ(history.Back(), "/f25");
  EXPECT_EQ(history.Entries().size(), 24);
}

TEST(FileBrowserRules, ViewStylesAndNewFolderNames) {
  const struct {
    int command;
    BrowserViewStyle style;
  } cases[] = {{4010, BrowserViewStyle::kThumbnails}, {4011, BrowserViewStyle::kTiles},
               {4012, BrowserViewStyle::kIcons},      {4013, BrowserViewStyle::kList},
               {4014, BrowserViewStyle::kDetails},    {4009, BrowserViewStyle::kDetails},
               {77, BrowserViewStyle::kDetails}};
  // 4009, just below the range, and 77 stand for unknown commands.
  for (const auto& c : cases) EXPECT_EQ(ViewStyleOf(c.command), c.style) << c.command;
  EXPECT_EQ(CommandOfViewStyle(BrowserViewStyle::kList), 4013);

  const QString folder = QString::fromStdString(parvel_test::MakeDir("names"));
  EXPECT_EQ(NewFolderName(folder), "New Folder");
  QDir(folder).mkdir("New Folder");
  parvel_test::WriteFile(folder.toStdString() + "/New Folder (2)", "a file takes the name too");
  EXPECT_EQ(NewFolderName(folder), "New Folder (3)");
}

}  // namespace
