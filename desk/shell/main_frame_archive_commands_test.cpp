/*
 * Drives one main window through a chain of states and compares the enabled archive commands after
 * each. A case starts where the one before it left off: an archive is opened, rows are selected,
 * queued, checked out and cleared, then a second archive is opened and both are closed. The cases
 * therefore cannot be reordered or run alone.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "desk/archive/archive_list_view.h"
#include "desk/archive/child_frame.h"
#include "desk/archive/testing/archive_fixtures.h"
#include "desk/shell/main_frame.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using MainFrameArchiveCommands = parvel_ui_test::QtTest;

// The archive commands of the ZIP, Tools and CheckOut menus.
const int kCommands[] = {1697, 1698, 1699, 1700, 1701, 1702, 1709, 1715, 1716, 1717, 1718};

// An id for which the frame has no action counts as disabled.
std::set<int> EnabledCommands(CMainFrame& frame) {
  std::set<int> enabled;
  for (int id : kCommands)
    if (frame.Command(id) && frame.Command(id)->isEnabled()) enabled.insert(id);
  return enabled;
}

// Call only while an archive window is active, since the pointer is used at once.
CTabManagerListView* ActiveView(CMainFrame& frame) { return frame.ActiveArchiveWindow()->ListView(); }

// The View menu's own "View File" entry.
QAction* ViewMenuViewFile(CMainFrame& frame) {
  for (QAction* action : frame.menuBar()->findChildren<QAction*>("archiveOnly"))
    if (action->text() == "View File") return action;
  return nullptr;
}

TEST_F(MainFrameArchiveCommands, TheMenusFollowTheSelectionTheQueueAndTheInstaller) {
  const std::string folder = parvel_test::MakeDir("menu-states");
  // This file sets the archive apart from the sample: the case that opens it expects 1709 as well.
  parvel_test::WriteFile(folder + "/setup.exe", "MZ");
  parvel_test::WriteFile(folder + "/notes.txt", "n");
  const std::string withInstaller = folder + "/Tool.zip";
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", withInstaller, "setup.exe", "notes.txt"}, nullptr, folder), 0);
  const std::string sample = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "menu-states-sample");
  parvel_test::MakeDir("menu-states-work");

  // Declared before the frame, so it is destroyed after it.
  shell::RecordingLauncher launcher;  // the check-out opens its folder
  CMainFrame frame;
  ASSERT_TRUE(frame.Create());
  // A new window's empty folder tree may take the focus and offer the Open dialog; nothing is chosen.
  frame.SetFileChooser([](const QString&) { return QString(); });
  frame.resize(900, 600);
  frame.show();
  // A failed ASSERT returns from this lambda only; the comparison of the case that called it still
  // runs.
  const auto open = [&](const std::string& path) {
    ASSERT_EQ(frame.OpenArchive(QString::fromStdString(path), nullptr, true), 0);
    ActiveView(frame)->CheckOutQueue().SetWorkingFolder(
        QString::fromStdString(parvel_test::ScratchDir() + "/menu-states-work"));
  };
  const auto select = [&](const QStringList& names) { archive_fixtures::SelectRows(ActiveView(frame), names); };
  const auto run = [&](int id) { frame.Command(id)->trigger(); };
  // A command of the list's context menu only.
  const auto fromContextMenu = [&](DeskCommand command) { emit frame.ActiveArchiveWindow()->archiveCommand(command); };

  // Expected whenever an archive window is open, whatever is selected or queued: with({1709})
  // gives 1697, 1698, 1700, 1702 and 1709, while the two cases without a window expect an empty
  // set.
  const std::set<int> always = {1697, 1698, 1700, 1702};
  const auto with = [&](std::initializer_list<int> more) {
    std::set<int> ids = always;
    ids.insert(more);
    return ids;
  };
  // Of the ids that marking rows adds, 1717 also needs a selection: it goes when DeselectAll runs,
  // while 1715 and 1718 stay, even after the check-out, until 1718 empties the queue.
  const struct {
    const char* state;
    std::function<void()> reach;
    std::set<int> enabled;
  } cases[] = {
      {"no archive window", [] {}, {}},
      {"an archive, nothing selected", [&] { open(sample); }, with({})},
      {"rows selected",
       [&] {
         select({"c.txt", "B.txt"});
       },
       with({1699, 1701, 1716})},
      {"marked for check-out, still selected", [&] { run(1716); }, with({1699, 1701, 1716, 1715, 1717, 1718})},
      {"the queue without a selection", [&] { fromContextMenu(DeskCommand::DeselectAll); }, with({1715, 1718})},
      {"checked out: a blanked queue still counts", [&] { run(1715); }, with({1715, 1718})},
      {"the queue emptied", [&] { run(1718); }, with({})},
      {"an archive with an installer", [&] { open(withInstaller); }, with({1709})},
      {"back in the first window: its own state", [&] { frame.CloseActiveArchive(); }, with({})},
      {"no window left", [&] { frame.CloseActiveArchive(); }, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.state);
    test.reach();
    QApplication::processEvents();  // a closed window goes at the next turn of the loop
    EXPECT_EQ(EnabledCommands(frame), test.enabled);
    // The entry must follow 1699, which is expected only while rows are selected; without a window
    // this check is left out.
    if (QAction* viewFile = ViewMenuViewFile(frame); viewFile && frame.ActiveArchiveWindow()) {
      EXPECT_EQ(viewFile->isEnabled(), test.enabled.count(1699) == 1);
    }
  }
}

}  // namespace
