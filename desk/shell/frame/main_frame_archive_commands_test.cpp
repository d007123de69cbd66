/*
 * Drives a whole main frame with real zip files and checks which archive commands are enabled,
 * which archive they act on and where their output goes. A test creates the frame, gives it a file
 * chooser that returns an empty name, and opens archives through OpenArchive. It then fires
 * commands through the frame's actions, a window's toolbar button or a window's RunCommand.
 * Results are read back from the actions, captions, status bar, lists and trees, and from the
 * files on disk. Where a command opens a message box, a ModalScript has to be armed before the
 * command is fired, since the box holds up the call until it is answered.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "desk/archive/testing/archive_fixtures.h"
#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/properties_pane.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "desk/archive/window/child_frame.h"
#include "desk/shell/frame/main_frame.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using MainFrameArchiveCommands = parvel_ui_test::QtTest;

using C = DeskCommand;

// The archive commands of the ZIP, Tools and CheckOut menus and of the list's context menu.
const C kCommands[] = {C::AddFiles,
                       C::ExtractFiles,
                       C::ViewFile,
                       C::TestZip,
                       C::DeleteFiles,
                       C::Information,
                       C::InstallFiles,
                       C::CheckOut,
                       C::MarkForCheckOut,
                       C::RemoveFromCheckOutQueue,
                       C::ClearCheckOutQueue,
                       C::FastExtractAllHere,
                       C::FastExtractAllToDesktop,
                       C::FastExtractSelectedHere,
                       C::FastExtractSelectedToDesktop,
                       C::SelectAll,
                       C::DeselectAll,
                       C::InvertSelection,
                       C::MakeSfx};

// Reduces the frame's state to a set that can be compared whole. Command() gives null for an id
// the frame does not have, and such a command simply counts as not enabled, so it shows up as a
// difference between sets and not as a crash.
std::set<C> EnabledCommands(CMainFrame& frame) {
  std::set<C> enabled;
  for (C command : kCommands)
    if (frame.Command(command) && frame.Command(command)->isEnabled()) enabled.insert(command);
  return enabled;
}

// Needs an open archive window: the result of ActiveArchiveWindow is dereferenced unchecked. The
// view belongs to whichever window is active at the call, so fetch it again after opening or
// closing an archive.
CTabManagerListView* ActiveView(CMainFrame& frame) { return frame.ActiveArchiveWindow()->ListView(); }

// The View menu's own "View File" entry.
QAction* ViewMenuViewFile(CMainFrame& frame) {
  // Several actions can share the object name, so the entry is picked by its text, which has to
  // include the ampersand of the shortcut key. Changing the menu text means changing it here too.
  for (QAction* action : frame.menuBar()->findChildren<QAction*>("archiveOnly"))
    if (action->text() == "&View File") return action;
  return nullptr;
}

// One frame is walked through a chain of states, and each state is reached from the one before it.
// The order of the cases therefore matters: the queue cases, for example, depend on the mark set
// while two rows were selected.
TEST_F(MainFrameArchiveCommands, TheMenusFollowTheSelectionTheQueueAndTheInstaller) {
  const std::string folder = parvel_test::MakeDir("menu-states");
  parvel_test::WriteFile(folder + "/setup.exe", "MZ");
  parvel_test::WriteFile(folder + "/notes.txt", "n");
  const std::string withInstaller = folder + "/Tool.zip";
  // The tool runs inside the folder so that the members are stored under their bare names. A
  // two-byte setup.exe is enough here for the archive to count as one with an installer.
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", withInstaller, "setup.exe", "notes.txt"}, nullptr, folder), 0);
  const std::string sample = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "menu-states-sample");
  parvel_test::MakeDir("menu-states-work");

  shell::RecordingLauncher launcher;  // the check-out opens its folder
  CMainFrame frame;
  ASSERT_TRUE(frame.Create());
  // A new window's empty folder tree may take the focus and offer the Open dialog; nothing is chosen.
  frame.SetFileChooser([](const QString&) { return QString(); });
  frame.resize(900, 600);
  frame.show();
  // The check-out queue belongs to the window's own controller, so its working folder has to be
  // set again for each archive opened. A failed assertion in here leaves the lambda alone; the
  // loop over the cases goes on to its comparison.
  const auto open = [&](const std::string& path) {
    ASSERT_EQ(frame.OpenArchive(QString::fromStdString(path), nullptr, true), 0);
    frame.ActiveArchiveWindow()->Controller().CheckOutQueue().SetWorkingFolder(
        QString::fromStdString(parvel_test::ScratchDir() + "/menu-states-work"));
  };
  const auto select = [&](const QStringList& names) { archive_fixtures::SelectRows(ActiveView(frame), names); };
  const auto run = [&](C command) { frame.Command(command)->trigger(); };

  // The ten commands of the list that need an archive window and nothing more. Select All,
  // Deselect All and Invert Selection are among them, so they stay enabled even when no row is
  // selected.
  const std::set<C> always = {
      C::AddFiles,    C::ExtractFiles,    C::TestZip, C::Information,        C::SelectAll,
      C::DeselectAll, C::InvertSelection, C::MakeSfx, C::FastExtractAllHere, C::FastExtractAllToDesktop};
  // Works on a copy, so what one case adds does not leak into the next.
  const auto with = [&](std::initializer_list<C> more) {
    std::set<C> commands = always;
    commands.insert(more);
    return commands;
  };
  // Each row names a state, the step that leads to it from the previous row, and the full set
  // expected there. Of the 19 commands, 10 are enabled with nothing selected, 15 with rows
  // selected, and 18 once those rows are marked for check-out, leaving out just InstallFiles.
  // Deselecting then drops to 12, because CheckOut and ClearCheckOutQueue depend on the queue and
  // not on the selection.
  const struct {
    const char* state;
    std::function<void()> reach;
    std::set<C> enabled;
  } cases[] = {
      {"no archive window", [] {}, {}},
      {"an archive, nothing selected", [&] { open(sample); }, with({})},
      {"rows selected",
       [&] {
         select({"c.txt", "B.txt"});
       },
       with({C::ViewFile, C::DeleteFiles, C::MarkForCheckOut, C::FastExtractSelectedHere,
             C::FastExtractSelectedToDesktop})},
      {"marked for check-out, still selected", [&] { run(C::MarkForCheckOut); },
       with({C::ViewFile, C::DeleteFiles, C::MarkForCheckOut, C::FastExtractSelectedHere,
             C::FastExtractSelectedToDesktop, C::CheckOut, C::RemoveFromCheckOutQueue, C::ClearCheckOutQueue})},
      {"the queue without a selection", [&] { run(C::DeselectAll); }, with({C::CheckOut, C::ClearCheckOutQueue})},
      {"checked out: a blanked queue still counts", [&] { run(C::CheckOut); },
       with({C::CheckOut, C::ClearCheckOutQueue})},
      {"the queue emptied", [&] { run(C::ClearCheckOutQueue); }, with({})},
      {"an archive with an installer", [&] { open(withInstaller); }, with({C::InstallFiles})},
      {"back in the first window: its own state", [&] { frame.CloseActiveArchive(); }, with({})},
      {"no window left", [&] { frame.CloseActiveArchive(); }, {}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.state);
    test.reach();
    QApplication::processEvents();  // a closed window goes at the next turn of the loop
    // Whole sets are compared, so a command that is enabled when it should not be fails the case
    // just as a missing one does.
    EXPECT_EQ(EnabledCommands(frame), test.enabled);
    // This entry is looked up in the menu bar and not through Command(), so its state is checked
    // separately. The check is limited to states with an active archive window.
    if (QAction* viewFile = ViewMenuViewFile(frame); viewFile && frame.ActiveArchiveWindow()) {
      EXPECT_EQ(viewFile->isEnabled(), test.enabled.count(C::ViewFile) == 1);
    }
  }
}

// An archive on a read-only file system (the mount stood in for) opens marked so in its caption, its
// commands that would change it are off and say why in their tips, the others stay as for any archive;
// a writable archive opened after it has them all again.
TEST_F(MainFrameArchiveCommands, AReadOnlyArchiveGreysWhatWouldChangeItAndSaysWhy) {
  // Both archives are copies of the same sample, so the path is the one thing that can make their
  // commands differ.
  const std::string sample = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "read-only-sample");
  const std::string writable = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "writable-sample");
  CMainFrame frame;
  ASSERT_TRUE(frame.Create());
  frame.SetFileChooser([](const QString&) { return QString(); });
  // Has to be set before OpenArchive, as it applies to windows opened from then on. The setter
  // takes a plain function pointer, so the lambda cannot capture anything and recognises the
  // archive by a part of its path.
  frame.SetReadOnlyCheck([](const std::string& path) { return path.find("read-only-sample") != std::string::npos; });
  frame.show();
  const QString why = QStringLiteral("The archive is on a read-only file system, so it cannot be changed.");
  const C changing[] = {C::AddFiles, C::DeleteFiles, C::MoveZip, C::RenameZip, C::DeleteZip};
  // The read-only archive comes first and its window stays open. The second round thus also shows
  // that the disabled state and the explaining tips are taken back when a writable archive becomes
  // active.
  for (const bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "writable");
    const std::string path = readOnly ? sample : writable;
    ASSERT_EQ(frame.OpenArchive(QString::fromStdString(path), nullptr, true), 0);
    // DeleteFiles, ViewFile and MarkForCheckOut need a selected row. Without one they would be off
    // in both rounds, and the checks below could not tell read-only from unselected.
    archive_fixtures::SelectRows(ActiveView(frame), {"c.txt"});
    QApplication::processEvents();
    EXPECT_EQ(frame.ActiveArchiveWindow()->windowTitle(),
              QString::fromStdString(path) + (readOnly ? QStringLiteral(" [read only]") : QString()));
    for (const C command : changing) {
      EXPECT_EQ(frame.Command(command)->isEnabled(), !readOnly) << CommandId(command);
      // Comparing the match with readOnly tests both directions: the tip must be the explanation
      // for the read-only archive and must be something else for the writable one.
      EXPECT_EQ(frame.Command(command)->statusTip() == why, readOnly) << CommandId(command);
      EXPECT_EQ(frame.Command(command)->toolTip() == why, readOnly) << CommandId(command);
    }
    for (const C command : {C::ExtractFiles, C::TestZip, C::ViewFile, C::CopyZip, C::MarkForCheckOut})
      EXPECT_TRUE(frame.Command(command)->isEnabled()) << CommandId(command);
  }
}

// The fast extract commands as a menu runs them: each row's action, with two rows selected, extracts
// what its entry says where it says.
TEST_F(MainFrameArchiveCommands, EachFastExtractRowTakesItsMembersToItsPlace) {
  shell::RecordingLauncher launcher;  // the extraction opens its folder
  const std::string zip = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "fast-rows");
  // The extraction goes into a folder named after the archive without its extension, so sample.zip
  // gives sample/ beside the archive, or sample/ on the desktop.
  const QString beside = QFileInfo(QString::fromStdString(zip)).absolutePath() + "/sample/";
  const QString desktop = QDir::homePath() + "/Desktop/sample/";
  CMainFrame frame;
  ASSERT_TRUE(frame.Create());
  frame.SetFileChooser([](const QString&) { return QString(); });
  ASSERT_EQ(frame.OpenArchive(QString::fromStdString(zip), nullptr, true), 0);
  const QStringList all = {"readme.txt", "c.txt", "B.txt", "docs/guide/numbers.txt", "docs/Guide2/x.md", "b/b/x.txt"};
  const QStringList selected = {"c.txt", "B.txt"};
  const struct {
    C command;
    QString place;
    QStringList extracted;
  } cases[] = {
      {C::FastExtractAllHere, beside, all},
      {C::FastExtractSelectedHere, beside, selected},
      {C::FastExtractAllToDesktop, desktop, all},
      {C::FastExtractSelectedToDesktop, desktop, selected},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.place.toStdString() + " " + test.extracted.join(',').toStdString());
    // Both folders are cleared before each row. Otherwise the second row, which extracts two
    // members, would still find readme.txt and the others left by the first.
    QDir(beside).removeRecursively();
    QDir(desktop).removeRecursively();
    // The same two rows are selected in every round, also for the commands that extract
    // everything, which shows that those ignore the selection.
    archive_fixtures::SelectRows(ActiveView(frame), selected);
    frame.Command(test.command)->trigger();
    // Goes through all six members, not just the expected ones, so a member extracted without
    // being asked for fails the row too.
    for (const QString& member : all)
      EXPECT_EQ(QFileInfo::exists(test.place + member), test.extracted.contains(member)) << member.toStdString();
    const QString other = test.place == beside ? desktop : beside;
    EXPECT_FALSE(QFileInfo::exists(other)) << "extracted to the other place as well";
  }
}

// A window's own toolbar runs its commands on its archive, also while another window is the active one.
TEST_F(MainFrameArchiveCommands, AnArchiveWindowsToolbarButtonRunsOnItsOwnArchive) {
  shell::RecordingLauncher launcher;
  const std::string first = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "toolbar-first");
  // The second archive gets a different file name, which lets the status text at the end tell
  // which of the two was tested.
  const std::string second = parvel_test::MakeDir("toolbar-second") + "/second.zip";
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", second, "readme.txt"}, nullptr, archive_fixtures::SampleFiles()), 0);
  CMainFrame frame;
  ASSERT_TRUE(frame.Create());
  frame.SetFileChooser([](const QString&) { return QString(); });
  ASSERT_EQ(frame.OpenArchive(QString::fromStdString(first), nullptr, true), 0);
  CChildFrame* firstWindow = frame.ActiveArchiveWindow();
  ASSERT_EQ(frame.OpenArchive(QString::fromStdString(second), nullptr, true), 0);
  // Confirms that the first window really is behind the other before its button is clicked;
  // without that the test would prove nothing.
  ASSERT_NE(frame.ActiveArchiveWindow(), firstWindow);
  QToolButton* test = nullptr;
  // The toolbar's actions carry the command id as their data, and the button is the widget the
  // toolbar made for that action. The cast gives null for a widget that is not a tool button.
  for (QAction* place : firstWindow->ToolBar()->actions())
    if (place->data().toInt() == CommandId(C::TestZip))
      test = qobject_cast<QToolButton*>(firstWindow->ToolBar()->widgetForAction(place));
  ASSERT_NE(test, nullptr);
  parvel_ui_test::ModalScript script;
  // Armed before the click, because the result box runs inside the click and would otherwise wait
  // for a user.
  script.Then<CWarnMessageBoxOnOff>([](CWarnMessageBoxOnOff* box) { box->accept(); });
  test->click();
  EXPECT_TRUE(script.Done());
  // The text names sample.zip, the first window's archive, although second.zip was active at the
  // moment of the click.
  EXPECT_EQ(frame.statusBar()->currentMessage().toStdString(),
            "No errors reported during testing 'sample.zip'! All files have reported CRC OK!");
  EXPECT_EQ(frame.ActiveArchiveWindow(), firstWindow) << "the window whose command ran comes forward";
}

// A delete in an archive window behind the active one lists that window's own archive again, in the
// folder it shows, and selects the folder in its own tree; the active window stays in front as it was.
TEST_F(MainFrameArchiveCommands, ADeleteInAWindowBehindTheActiveOneReloadsThatWindowAlone) {
  PARVEL_REQUIRE_TOOL("unzip");
  shell::RecordingLauncher launcher;
  const std::string first = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "delete-behind-first");
  const std::string second = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "delete-behind-second");
  // Kept from before the delete, to compare byte for byte at the end. The two archives start as
  // copies of one sample, so a delete that reached the wrong file would show here.
  const std::string secondBytes = parvel_test::ReadFile(second);
  CMainFrame frame;
  ASSERT_TRUE(frame.Create());
  frame.SetFileChooser([](const QString&) { return QString(); });
  frame.show();
  ASSERT_EQ(frame.OpenArchive(QString::fromStdString(first), nullptr, true), 0);
  CChildFrame* behind = frame.ActiveArchiveWindow();
  // The browser writes folder paths with backslashes and a trailing one, unlike the forward
  // slashes of the member names that unzip lists below.
  const QString docs = "docs\\";
  CTabManagerListView* behindList = behind->ListView();
  behindList->ActivateEntry(behindList->Model().EntryPosition(archive_fixtures::RowNames(behindList).indexOf("docs")),
                            true);
  ASSERT_EQ(behind->Controller().Browser().GetCurrentFolder(), docs);
  // Opening the second archive is what puts the first window behind.
  ASSERT_EQ(frame.OpenArchive(QString::fromStdString(second), nullptr, true), 0);
  CChildFrame* active = frame.ActiveArchiveWindow();
  ASSERT_NE(active, behind);
  const QStringList activeRows = archive_fixtures::RowNames(active->ListView());
  // Kept just for comparing addresses later. A reload of this tree could destroy the item, so do
  // not dereference the pointer after the delete.
  QTreeWidgetItem* activeFolder = active->TreePane()->TreeCtrl()->currentItem();

  // Selects in the saved list and not through ActiveView, which would now return the other
  // window's list. The row is a folder, so deleting it takes the members below it along.
  archive_fixtures::SelectRows(behindList, {"guide"});
  parvel_ui_test::ModalScript script;
  script.Then<CWarnMessageBoxOnOff>(
      [](CWarnMessageBoxOnOff* box) { QTest::mouseClick(box->findChild<QWidget*>("yes"), Qt::LeftButton); });
  // Calls the window's own RunCommand, which leaves the window where it is. The toolbar button in
  // the test before this one brings its window forward instead.
  behind->RunCommand(C::DeleteFiles);
  ASSERT_TRUE(script.Done());

  std::string listing;
  ASSERT_EQ(parvel_test::RunTool({"unzip", "-Z1", first}, &listing), 0);
  // The search is case-sensitive and ends in a slash, so docs/Guide2/x.md cannot match it. The
  // next check makes sure that this neighbour with the similar name survived.
  EXPECT_EQ(listing.find("docs/guide/"), std::string::npos) << listing;
  EXPECT_NE(listing.find("docs/Guide2/x.md"), std::string::npos) << listing;
  EXPECT_EQ(frame.ActiveArchiveWindow(), active) << "the window behind came forward";
  EXPECT_EQ(behind->Controller().Browser().GetCurrentFolder(), docs);
  // The list has to be read again and still show docs: the deleted folder is gone, while the row
  // leading up and the remaining folder are there.
  EXPECT_EQ(archive_fixtures::RowNames(behindList), (QStringList{"<..UP>", "Guide2"}));
  QTreeWidgetItem* behindFolder = behind->TreePane()->TreeCtrl()->currentItem();
  ASSERT_NE(behindFolder, nullptr);
  EXPECT_EQ(behindFolder->text(0), "docs");
  // The expected size is taken from the file as it is now, after the delete, so a pane still
  // showing the old size fails.
  EXPECT_EQ(behind->PropertiesPane()->RowValue("Size"), archive_fixtures::ShownFileSize(first));
  EXPECT_EQ(archive_fixtures::RowNames(active->ListView()), activeRows);
  EXPECT_EQ(active->TreePane()->TreeCtrl()->currentItem(), activeFolder);
  EXPECT_EQ(parvel_test::ReadFile(second), secondBytes);
}

}  // namespace
