/*
 * Drives whole archive windows through their list, tree, toolbar, keys and mouse, and checks the
 * rows, property values, status texts and operation bracket that result. Archives come from
 * command-line tools, Python's zipfile and fixtures; most tests load one with Open and compare the
 * rows as one string from Names. FakeMainFrame records what the window asks of its host, and
 * windows built from the same fake share one operation bracket. Loading runs a bracket and writes
 * status texts of its own, so tests clear those records before the step they check. Modal boxes
 * are answered by timers started before the call that blocks.
 */
#include "desk/archive/window/child_frame.h"

#include <QApplication>
#include <QTreeWidget>
#include <QHeaderView>
#include <QHeaderView>
#include <QImage>
#include <QToolBar>
#include <QToolButton>
#include <QMenu>
#include <QKeyEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "common/records/operation_callback.h"
#include "common/ui/dialogs/ask_user_dlg.h"
#include "common/ui/progress/operation_progress_adapter.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "desk/archive/window/archive_folder_tree.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/properties_pane.h"
#include "desk/archive/testing/archive_fixtures.h"
#include "desk/archive/testing/fake_frame_widgets.h"
#include "desk/archive/testing/fake_main_frame.h"
#include "platform/ui/readable_colour.h"
#include "platform/unrar/rar_test_archives.h"
#include "platform/chmkit/chm_test_fixture.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using ArchiveWindow = parvel_ui_test::QtTest;

// Joins the Name column in row order, so one comparison checks content, order and row count
// together, as in "b,docs,B.txt,c.txt,readme.txt". An empty model gives an empty string.
std::string Names(const QAbstractItemModel& model) {
  std::string names;
  for (int row = 0; row < model.rowCount(); ++row)
    names += (row ? "," : "") + model.index(row, list_column::Name).data().toString().toStdString();
  return names;
}

// Matches the whole name with its case and returns the first hit, or -1. The result is a row of
// the view, in which "<..UP>" counts too; ActivateEntry takes an entry position instead, so
// callers convert it with EntryPosition.
int RowNamed(const QAbstractItemModel& model, const char* name) {
  for (int row = 0; row < model.rowCount(); ++row)
    if (model.index(row, list_column::Name).data().toString() == name) return row;
  return -1;
}

// Runs the tool in the sample files' folder, which is why callers can name members relatively. A
// failing tool is reported here but the path is still returned, so the caller's own opening then
// fails as well.
std::string Make(const std::vector<std::string>& argv, const std::string& made) {
  std::string report;
  EXPECT_EQ(parvel_test::RunTool(argv, &report, archive_fixtures::SampleFiles()), 0) << argv[0] << ": " << report;
  return made;
}

// A gzip of one sample file, made by gzip.
std::string GzipOf(const std::string& name) {
  // gzip writes its output beside its input, so it works on a copy and the shared sample folder
  // stays as it is.
  const std::string work = parvel_test::MakeDir("gzip-work");
  parvel_test::WriteFile(work + "/" + name, parvel_test::ReadFile(archive_fixtures::SampleFiles() + "/" + name));
  // With -N the file's name is stored in the gzip header, and -k keeps the input file.
  EXPECT_EQ(parvel_test::RunTool({"gzip", "-N", "-k", work + "/" + name}), 0);
  return work + "/" + name + ".gz";
}

// An archive Python's zipfile writes: the lines run inside "with zipfile.ZipFile(...) as z:" (indented),
// and may go on unindented with the file at sys.argv[1]. Empty when Python failed.
std::string ZipByPython(const std::string& name, const std::string& lines) {
  const std::string zip = parvel_test::ScratchDir() + "/" + name;
  // Python run with -c puts the first argument after the script at sys.argv[1], so the path needs
  // no quoting inside the script.
  const std::string script = "import struct, sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n" + lines;
  return parvel_test::RunTool({"python3", "-c", script, zip}) == 0 ? zip : std::string();
}

// Returns 0 when the archive was listed. The properties are filled on failure too, which the test
// of a failed load relies on for its "Warning" row.
int Open(CChildFrame& frame, const std::string& path) { return archive_fixtures::OpenWithProperties(frame, path); }

TEST_F(ArchiveWindow, AnArchiveOfEachFormatOpensWithListTreeAndProperties) {
  const std::string dir = parvel_test::ScratchDir();
  const std::string rar = dir + "/sample.rar";
  // The RAR bytes are put together by the test helper, so this case needs no packing tool.
  parvel_test::WriteFile(rar,
                         rar_test::StoredRar5({{"docs/", "", true}, {"docs/a.txt", "alpha"}, {"readme.txt", "r"}}));
  const struct {
    std::string path;
    const char* firstRow;  // the top level's first row, folders first, by name
    bool folders;
  } cases[] = {
      {archive_fixtures::SampleZip(), "b", true},
      {Make({"bsdtar", "-cf", dir + "/sample.tar", "readme.txt", "docs", "b"}, dir + "/sample.tar"), "b", true},
      {Make({"bsdtar", "-czf", dir + "/sample.tgz", "readme.txt", "docs"}, dir + "/sample.tgz"), "sample.tar", false},
      {GzipOf("readme.txt"), "readme.txt", false},
      {parvel_test::SourceDir() + "/engine/formats/lha/testdata/l2_lh5.lzh", "docs", true},  // made by jlha
      {Make({"arj", "a", "-r", "-y", dir + "/sample.arj", "*.*"}, dir + "/sample.arj"), "b", true},
      {Make({"gcab", "-cz", dir + "/sample.cab", "readme.txt", "docs/guide/numbers.txt"}, dir + "/sample.cab"), "docs",
       true},
      {rar, "docs", true},
      {chm_test::Fixture(), nullptr, true},
  };
  // Each format gets a window of its own, so nothing from the case before can satisfy a check. An
  // ASSERT leaves the whole test, and formats after the failing one are then not tried.
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    CChildFrame frame({.frame = nullptr, .engine = archive_fixtures::SuiteEngine(), .skinsFolder = {}});
    ASSERT_EQ(Open(frame, test.path), 0);
    const QAbstractItemModel& model = *frame.ListView()->model();
    ASSERT_GT(model.rowCount(), 0);
    // The CHM case has no expected first row; for it a non-empty list is enough.
    if (test.firstRow) {
      EXPECT_EQ(model.index(0, list_column::Name).data().toString(), test.firstRow) << Names(model);
    }
    CArchiveFolderTreeCtrl* tree = frame.TreePane()->TreeCtrl();
    // The tree has one root, named after the archive file. It has a child in every case: either
    // real folders or the placeholder checked below.
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QFileInfo(QString::fromStdString(test.path)).fileName());
    ASSERT_GT(tree->topLevelItem(0)->childCount(), 0);
    // The placeholder's text is the same for other formats. The .tgz, for example, lists the
    // single member sample.tar and has no folders, so it must show this item.
    const bool noFolders = tree->topLevelItem(0)->child(0)->text(0) == "No Folders in ZIP";
    EXPECT_EQ(noFolders, !test.folders);
    EXPECT_FALSE(frame.PropertiesPane()->RowValue("Files").isEmpty());
    EXPECT_TRUE(frame.IsArchiveReady());
  }
}

// Sizes of 100 MB and more, CRCs and dates are shown whole: the size columns widen for the folder's
// largest sizes, and the others start wide enough for their values.
TEST_F(ArchiveWindow, SizesCrcsAndDatesShowWhole) {
  PARVEL_REQUIRE_TOOL("python3");
  // Two members whose directory entries claim 100 MB and 4 GB, and a folder, whose row is bold.
  const std::string zip = ZipByPython("large.zip",
                                      "  z.writestr('hundred.bin', 'x')\n  z.writestr('four.bin', 'y')\n"
                                      "  z.writestr('folder/inside.txt', 'z')\n"
                                      "d = bytearray(open(sys.argv[1], 'rb').read())\n"
                                      "at = 0\n"
                                      "for size in (104857600, 4000000000):\n"
                                      "  at = d.index(b'PK\\x01\\x02', at)\n"
                                      "  d[at + 20:at + 28] = struct.pack('<II', size, size)\n"
                                      "  at += 4\n"
                                      "open(sys.argv[1], 'wb').write(d)\n");
  // In a ZIP central directory entry, found by its PK 01 02 signature, bytes 20 to 27 hold the
  // compressed and the original size. The script overwrites both and then steps 4 bytes on, so the
  // next search finds the second entry and not the same one. 4,000,000,000 still fits the unsigned
  // 32-bit field, whose limit is 4,294,967,295, so no ZIP64 record is needed.
  ASSERT_FALSE(zip.empty());
  CChildFrame frame({.frame = nullptr, .engine = nullptr, .skinsFolder = {}});
  ASSERT_EQ(Open(frame, zip), 0);
  CTabManagerListView* view = frame.ListView();
  const QAbstractItemModel& model = *view->model();
  // The two large members and the folder; the file inside the folder has no row at this level.
  ASSERT_EQ(model.rowCount(), 3);
  for (const int column : {list_column::Original, list_column::Compressed, list_column::Crc, list_column::Modified}) {
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex cell = model.index(row, column);
      // The size hint is the width the cell needs for its whole text, so a column at least that
      // wide cuts nothing off.
      EXPECT_LE(view->sizeHintForIndex(cell).width(), view->header()->sectionSize(column))
          << cell.data().toString().toStdString() << " is cut in column " << column;
    }
  }
}

// The toolbar's buttons follow the host's command actions: each is enabled exactly while its action
// is, runs its command on its own window and then tells the host; a command the host does not give
// gets no button. Without a main frame the commands themselves ask nothing.
TEST_F(ArchiveWindow, ToolbarButtonsRunTheirWindowsCommandsAndFollowTheHostsActions) {
  CChildFrame frame(ArchiveWindowServices{});
  QAction add("Add");
  QAction remove("Delete");
  QStringList ran;
  // Disabled before the buttons are made, so the check further down covers the state a button
  // starts with, and not just later changes.
  remove.setEnabled(false);
  frame.ShowCommands(
      [&](DeskCommand command) {
        // Null for every command but these two, which must leave the toolbar with exactly two
        // buttons.
        return command == DeskCommand::AddFiles ? &add : command == DeskCommand::DeleteFiles ? &remove : nullptr;
      },
      [&](DeskCommand command) { ran << (command == DeskCommand::AddFiles ? "add" : "delete"); });
  // ShowCommands stores the command's number as data on the toolbar's action for each button, and
  // the buttons are found again by that number here.
  std::map<int, QToolButton*> buttons;
  for (QAction* action : frame.ToolBar()->actions())
    buttons[action->data().toInt()] = qobject_cast<QToolButton*>(frame.ToolBar()->widgetForAction(action));
  ASSERT_EQ(buttons.size(), 2u);
  QToolButton* addButton = buttons[CommandId(DeskCommand::AddFiles)];
  QToolButton* deleteButton = buttons[CommandId(DeskCommand::DeleteFiles)];
  ASSERT_NE(addButton, nullptr);
  ASSERT_NE(deleteButton, nullptr);
  EXPECT_EQ(addButton->text(), "Add");
  EXPECT_TRUE(addButton->isEnabled());
  EXPECT_FALSE(deleteButton->isEnabled());
  // Changes the host's action and not the button: the new state has to travel from the action to
  // the button's place in the toolbar and on to the button.
  remove.setEnabled(true);
  EXPECT_TRUE(deleteButton->isEnabled());
  deleteButton->click();
  addButton->click();
  // No archive is open, yet the host is told of both commands, in the order of the clicks: the
  // report follows a command's return, whatever it found to do.
  EXPECT_EQ(ran, QStringList({"delete", "add"}));
  add.setEnabled(false);
  EXPECT_FALSE(addButton->isEnabled());
}

TEST_F(ArchiveWindow, TheListAndTheTreeFollowEachOther) {
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  CTabManagerListView* view = frame.ListView();
  CArchiveFolderTreeCtrl* tree = frame.TreePane()->TreeCtrl();
  const QAbstractItemModel& model = *view->model();
  // Drops the texts written while opening, so the loop below sees those of the navigation alone.
  main.statusTexts.clear();

  view->ActivateEntry(view->Model().EntryPosition(RowNamed(model, "docs")), true);
  EXPECT_EQ(frame.Controller().Browser().GetCurrentFolder(), "docs\\");
  EXPECT_EQ(Names(model), "<..UP>,guide,Guide2");
  view->ActivateEntry(view->Model().EntryPosition(RowNamed(model, "guide")), true);
  EXPECT_EQ(Names(model), "<..UP>,numbers.txt");
  // Row 0 is the "<..UP>" row, so the folder's first file stands in row 1.
  EXPECT_EQ(model.index(1, list_column::Path).data().toString(), "docs\\guide\\");
  ASSERT_NE(tree->currentItem(), nullptr);
  EXPECT_EQ(tree->currentItem()->text(0), "guide");
  // The tree had to open "docs" to make "guide" its current item.
  EXPECT_TRUE(tree->currentItem()->parent()->isExpanded());
  // The tree selected on the list's behalf and did not navigate again (that would name the folder).
  for (const QString& text : main.statusTexts) EXPECT_FALSE(text.contains(" - /")) << text.toStdString();

  view->ActivateEntry(0, true);  // up
  EXPECT_EQ(frame.Controller().Browser().GetCurrentFolder(), "docs\\");
  EXPECT_EQ(tree->currentItem()->text(0), "docs");

  // Selecting in the tree shows the folder in the list.
  tree->setCurrentItem(tree->topLevelItem(0)->child(0));  // b
  EXPECT_EQ(frame.Controller().Browser().GetCurrentFolder(), "b\\");
  EXPECT_EQ(Names(model), "<..UP>,b");
  // The browser keeps folders with backslashes and a closing one, as "b\"; the status line shows
  // the same folder as "/b/" after the archive's name.
  EXPECT_EQ(main.statusTexts.last(), "sample.zip - /b/");
  // A recursive search finds just the items that exist. "guide" is among them because the
  // navigation above had already expanded "docs".
  const QList<QTreeWidgetItem*> guide = tree->findItems("guide", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(guide.size(), 1);
  tree->setCurrentItem(guide[0]);
  EXPECT_EQ(main.statusTexts.last(), "sample.zip - /docs/guide/");
  tree->setCurrentItem(tree->topLevelItem(0));
  EXPECT_EQ(main.statusTexts.last(), "sample.zip - /");
  // The root item stands for the top level, whose folder name is the empty string.
  EXPECT_EQ(frame.Controller().Browser().GetCurrentFolder(), "");
  EXPECT_EQ(Names(model), "b,docs,B.txt,c.txt,readme.txt");
}

// A folder's item shows its name and icon and names its whole path in its tip; its children's items
// come when it is expanded, also after the archive is listed again.
TEST_F(ArchiveWindow, TheTreesFolderItemsNameTheirWholePath) {
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  CArchiveFolderTreeCtrl* tree = frame.TreePane()->TreeCtrl();
  // The second round lists the same archive again in the same window, so items made for the first
  // listing cannot carry it.
  for (int listing = 0; listing < 2; ++listing) {
    ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
    // Looked up in each round, since pointers to items must not be kept across a new listing.
    const QList<QTreeWidgetItem*> docs = tree->findItems("docs", Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(docs.size(), 1);
    EXPECT_EQ(docs[0]->toolTip(0), "docs\\");
    EXPECT_FALSE(docs[0]->icon(0).isNull());
    // Must come before the search for "guide", because a folder's children are made on expansion.
    docs[0]->setExpanded(true);
    QTreeWidgetItem* guide = nullptr;
    for (int i = 0; i < docs[0]->childCount(); ++i)
      if (docs[0]->child(i)->text(0) == "guide") guide = docs[0]->child(i);
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->toolTip(0), "docs\\guide\\");
    tree->setCurrentItem(guide);
    EXPECT_EQ(frame.Controller().Browser().GetCurrentFolder(), "docs\\guide\\");
    // Leaves the folder closed before the archive is listed again.
    docs[0]->setExpanded(false);
  }
}

TEST_F(ArchiveWindow, AHeldArrowKeyLoadsTheFolderOnlyWhenReleased) {
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  CArchiveFolderTreeCtrl* tree = frame.TreePane()->TreeCtrl();
  // Starts from the root, so that two presses of Down end on its second child.
  tree->setCurrentItem(tree->topLevelItem(0));
  // The last argument marks the event as an automatic repeat, which tells a held key from a
  // released one. sendEvent delivers at once, so the checks after it need no event loop.
  const auto send = [tree](QEvent::Type type, bool repeat) {
    QKeyEvent key(type, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
    QApplication::sendEvent(tree, &key);
  };
  send(QEvent::KeyPress, false);
  send(QEvent::KeyRelease, true);  // X11 repeats a held key as press/release pairs
  send(QEvent::KeyPress, true);
  QTreeWidgetItem* second = tree->topLevelItem(0)->child(1);
  EXPECT_EQ(tree->currentItem(), second);
  // The selection has moved two items on, but the list still shows the top level, because the one
  // release so far was marked as a repeat.
  EXPECT_EQ(frame.Controller().Browser().GetCurrentFolder(), "");
  send(QEvent::KeyRelease, false);
  EXPECT_EQ(frame.Controller().Browser().GetCurrentFolder(), second->text(0) + "\\");
  // Loading a folder from the keyboard does not open its branch in the tree.
  EXPECT_FALSE(tree->currentItem()->isExpanded());
}

TEST_F(ArchiveWindow, WithoutAnArchiveTheTreeOpensTheDialogOnlyOnTheUsersClickOrKey) {
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  // The window is shown so that the item has a place on screen for the click below.
  frame.showMaximized();
  CArchiveFolderTreeCtrl* tree = frame.TreePane()->TreeCtrl();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* item = tree->topLevelItem(0);
  EXPECT_EQ(item->text(0), "Click to Open a ZIP File...");
  // Focus entering the tree makes the item current, and so may the program: neither is a request.
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(tree, &focusIn);
  EXPECT_EQ(tree->currentItem(), item);
  // Cleared first, because making an item current again changes nothing and so sends no signal.
  tree->setCurrentItem(nullptr);
  tree->setCurrentItem(item);
  EXPECT_EQ(main.openDialogCount, 0);
  // The item is current already, so the request has to come from the click itself and not from a
  // change of the current item. The Return key below is in the same position.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
  EXPECT_EQ(main.openDialogCount, 1);
  QTest::keyClick(tree, Qt::Key_Return);
  EXPECT_EQ(main.openDialogCount, 2);
}

TEST_F(ArchiveWindow, AFailedLoadLeavesNoRowsOfThePreviousArchive) {
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  const std::string broken = parvel_test::ScratchDir() + "/broken.zip";
  // Opens with the signature of a ZIP's end record, followed by text that makes no valid record.
  parvel_test::WriteFile(broken, "PK\x05\x06 this is no archive");
  EXPECT_NE(Open(frame, broken), 0);
  EXPECT_EQ(frame.ListView()->model()->rowCount(), 0);
  EXPECT_TRUE(frame.Controller().Browser().Members().empty());
  // The window has moved on to the new file although it could not be listed: path and tree root
  // name the broken archive, while rows and members are empty.
  EXPECT_EQ(frame.Controller().ArchivePath().toStdString(), broken);
  EXPECT_EQ(frame.TreePane()->TreeCtrl()->topLevelItem(0)->text(0), "broken.zip");
  EXPECT_EQ(frame.PropertiesPane()->RowValue("Warning"), "ZIP File Information N/A, Please Retry");
  EXPECT_FALSE(frame.IsArchiveReady());
  // A load that fails has to end its bracket and take back the busy cursor just as a successful
  // one does.
  EXPECT_FALSE(main.bracket.Running());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ArchiveWindow, OneOperationRunsAtATimeAndNoWayOutOfItsBracketLeavesAnythingBehind) {
  FakeMainFrame main;
  CChildFrame first(main.Services());
  CChildFrame second(main.Services());
  // To be called once after each finished operation: it expects exactly one start and one end in
  // the history, then clears it for the next.
  const auto nothingBehind = [&main] {
    EXPECT_EQ(operation_progress::RunningDialog(), nullptr);
    // Goes through all widgets because a dialog can still exist, hidden or waiting for deletion,
    // after RunningDialog has stopped returning it.
    const QWidgetList widgets = QApplication::allWidgets();
    EXPECT_TRUE(std::none_of(widgets.begin(), widgets.end(),
                             [](QWidget* widget) { return qobject_cast<COperationProgressDlg*>(widget); }));
    EXPECT_FALSE(main.bracket.Running());
    EXPECT_EQ(main.runningHistory, (std::vector<bool>{true, false}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    main.runningHistory.clear();
  };
  const QString path = QString::fromStdString(archive_fixtures::SampleZip());
  {
    // The braces bound the operation: the scope's destructor closes the bracket before
    // nothingBehind looks.
    const COperationScope operation = first.Controller().BeginOperation();
    ASSERT_TRUE(operation);
    ASSERT_NE(operation_progress::RunningDialog(), nullptr);
    EXPECT_TRUE(main.bracket.Running());
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // A refused operation gives a scope that tests false, and its destruction must not end the one
    // that is running. Both windows are refused, as they share the main frame's bracket, and a
    // load reports this as -1. That the history later holds a single true and false shows that
    // none of these attempts counted.
    EXPECT_FALSE(first.Controller().BeginOperation());
    EXPECT_FALSE(second.Controller().BeginOperation());
    EXPECT_EQ(second.Controller().LoadArchive(&path, nullptr), -1);
  }
  nothingBehind();
  // A job that leaves in the middle of its operation, as a failed step does.
  const auto job = [&first]() -> int {
    const COperationScope operation = first.Controller().BeginOperation();
    if (!operation) return -1;
    // Returns with the bracket open, leaving it to the scope's destructor to close it. The dialog
    // is there at this point, so the job gives 1.
    if (operation_progress::RunningDialog()) return 1;
    return 0;
  };
  EXPECT_EQ(job(), 1);
  nothingBehind();
  // The other window can work again as soon as the first one's operation has ended.
  EXPECT_EQ(second.Controller().LoadArchive(&path, nullptr), 0);
  nothingBehind();
}

// Sends one progress report the way a running operation does, with a fixed value of 50. Text
// written to the two output strings is dropped; what matters is the result, where non-zero tells
// the operation to stop, and the answer, which may be null.
std::int32_t Report(std::uint32_t code, const char* text, std::int32_t* answer) {
  std::string out1;
  std::string out2;
  return operation_progress::Forward(code, text, 50, nullptr, nullptr, 0, 0, &out1, &out2, answer);
}

TEST_F(ArchiveWindow, TheStopPromptRaisesTheCancelFlagAndTheOperationEndsItsOwnBracket) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    FakeMainFrame main;
    CChildFrame frame(main.Services());
    // Answers in place of the modal box, so the call below returns without waiting for input.
    frame.SetStopQuestion([yes] { return yes; });
    COperationScope operation = frame.Controller().BeginOperation();
    ASSERT_TRUE(operation);
    std::int32_t answer = 0;
    EXPECT_EQ(Report(OperationCode::ItemStatus, "first", &answer), 0);
    // 6 and 7 are the Windows values of IDYES and IDNO.
    EXPECT_EQ(frame.AskStopCurrentOperation(), yes ? 6 : 7);
    // The operation is still on its way: its window and flags stay until it returns.
    ASSERT_NE(operation_progress::RunningDialog(), nullptr);
    EXPECT_TRUE(main.bracket.Running());
    // The stop takes effect at the operation's next report: after Yes the report returns non-zero,
    // after No it returns 0 and the work goes on.
    EXPECT_EQ(Report(OperationCode::ItemStatus, "next", &answer) != 0, yes);
    // Ends the bracket explicitly, so the flag can be checked while the scope variable still
    // exists.
    operation.Close();
    EXPECT_FALSE(main.bracket.Running());
  }
}

TEST_F(ArchiveWindow, TheStopPromptIsTheLockedWarningBox) {
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  const COperationScope operation = frame.Controller().BeginOperation();
  ASSERT_TRUE(operation);
  QString message;
  // Has to be queued before AskStopCurrentOperation, which blocks in the box's own event loop; the
  // timer fires inside that loop.
  QTimer::singleShot(0, [&message] {
    auto* box = qobject_cast<CWarnMessageBoxOnOff*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves just this lambda, not the test.
    ASSERT_NE(box, nullptr);
    message = box->findChild<QWidget*>("message")->property("text").toString();
    QTest::mouseClick(box->findChild<CImageButton*>("yes"), Qt::LeftButton);
  });
  EXPECT_EQ(frame.AskStopCurrentOperation(), 6);
  EXPECT_EQ(message, "A Current Operation is undergoing. Would you like to stop current operation ?");
  // Yes raises the flag on the progress window, which stays until the operation itself ends.
  EXPECT_EQ(operation_progress::RunningDialog()->CancelFlag(), 1);
}

// Without a progress window nobody can be asked: the engine's overwrite question keeps the file, even
// though the engine presets its answer to Yes.
TEST_F(ArchiveWindow, AnExtractionWithoutAProgressWindowKeepsAnExistingFile) {
  const std::string tar = parvel_test::ScratchDir() + "/keep.tar";
  ASSERT_EQ(parvel_test::RunTool({"bsdtar", "-cf", tar, "readme.txt"}, nullptr, archive_fixtures::SampleFiles()), 0);
  const std::string into = parvel_test::MakeDir("keep-into");
  parvel_test::WriteFile(into + "/readme.txt", "mine");
  CChildFrame frame({.frame = nullptr, .engine = archive_fixtures::SuiteEngine(), .skinsFolder = {}});
  ASSERT_EQ(archive_fixtures::OpenInWindow(frame, tar), 0);
  CArchiveDispatcher& dispatcher = frame.Controller().Dispatcher();
  // The dispatcher is called directly and not through the list, so the selection has to be set by
  // hand.
  dispatcher.Selection() = {{BStr::FromUtf8("readme.txt"), 0, 0}};
  // Ask mode makes the engine put its overwrite question. No operation was begun, so there is no
  // progress window to show it.
  dispatcher.ExtractItems(frame.Controller().ArchiveType(), tar.c_str(), "readme.txt", into.c_str(), nullptr, "", 1, 1,
                          OverwriteMode::Ask);
  EXPECT_EQ(parvel_test::ReadFile(into + "/readme.txt"), "mine");
}

TEST_F(ArchiveWindow, TheAdapterAsksForAnExistingTargetInsideTheBracket) {
  // Starts as 6, meaning Yes, so that the 0 expected for the absent file shows that the adapter
  // wrote the answer itself.
  std::int32_t answer = 6;
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  const COperationScope operation = frame.Controller().BeginOperation();
  ASSERT_TRUE(operation);
  // The target does not exist, so there is nothing to ask. A box here would block the test, as no
  // timer is set yet to close it.
  Report(OperationCode::EngineOverwrite, (parvel_test::ScratchDir() + "/absent.txt").c_str(), &answer);
  EXPECT_EQ(answer, 0);
  const std::string existing = parvel_test::ScratchDir() + "/existing.txt";
  parvel_test::WriteFile(existing, "old");
  bool asked = false;
  // Queued before the report, which does not return until the question is answered.
  QTimer::singleShot(0, [&asked] {
    QWidget* question = QApplication::activeModalWidget();
    asked = qobject_cast<CParvelAskUsrCallback*>(question) != nullptr;
    if (question) QTest::mouseClick(question->findChild<CImageButton*>("no"), Qt::LeftButton);
  });
  // Preset to Yes again, as the call for the absent file left 0 there.
  answer = 6;
  Report(OperationCode::EngineOverwrite, existing.c_str(), &answer);
  EXPECT_TRUE(asked);
  EXPECT_EQ(answer, OperationAnswer::No);
  // Declining one file does not stop the operation: the next report still returns 0. It also
  // passes a null answer, which a plain status report allows.
  EXPECT_EQ(Report(OperationCode::ItemStatus, "x", nullptr), 0);
}

TEST_F(ArchiveWindow, ALongFillRaisesTheBusyFlagUntilItEnds) {
  const std::string files = parvel_test::MakeDir("many");
  // 301 empty files, f0 to f300, one more than the second archive gets. Together they check both
  // sides of the limit: a fill of 301 rows raises the busy flag, one of 300 does not.
  for (int i = 0; i < 301; ++i) parvel_test::WriteFile(files + "/f" + std::to_string(i), "");
  const std::string zip = parvel_test::ScratchDir() + "/many.zip";
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", zip, "-r", "."}, nullptr, files), 0);
  parvel_test::WriteFile(files + "/../few/f", "");
  std::vector<std::string> names = {"zip", "-q", parvel_test::ScratchDir() + "/few.zip"};
  for (int i = 0; i < 300; ++i) names.push_back("f" + std::to_string(i));
  ASSERT_EQ(parvel_test::RunTool(names, nullptr, files), 0);
  const struct {
    std::string path;
    std::vector<bool> busy;  // after the listing's bracket, which holds the first fill
  } cases[] = {{zip, {true, false}}, {parvel_test::ScratchDir() + "/few.zip", {}}};
  for (const auto& test : cases) {
    FakeMainFrame main;
    CChildFrame frame(main.Services());
    const QString path = QString::fromStdString(test.path);
    ASSERT_EQ(frame.Controller().LoadArchive(&path, nullptr), 0);
    // The load adds one start and one end, however many rows it fills. The history is cleared
    // below, so the second fill is judged alone.
    ASSERT_EQ(main.runningHistory, (std::vector<bool>{true, false})) << test.path;
    EXPECT_EQ(main.statusTexts.last(),
              QString("%1 Items Currently in List!").arg(frame.ListView()->model()->rowCount()));
    main.runningHistory.clear();
    // Fills the list again outside any load, where a long fill has to raise the flag by itself.
    frame.Controller().ShowFolder(nullptr);
    EXPECT_EQ(main.runningHistory, test.busy) << test.path;
    EXPECT_FALSE(main.bracket.Running());
  }
}

// Listing a large archive, the progress window moves to the end: after the last member is found, the
// members' records, the folder tree and the rows are made under it, each step shown, and the window is
// gone once the rows are there.
TEST_F(ArchiveWindow, TheListingsLastStepShowsProgressAndNoProgressWindowCoversTheRows) {
  PARVEL_REQUIRE_TOOL("python3");
  const std::string zip =
      ZipByPython("thousands.zip", "  for i in range(3000): z.writestr('d%02d/m%04d.txt' % (i % 30, i), '')\n");
  // The script spreads 3000 members over 30 folders, d00 to d29, so each holds 100 and the top
  // level shows 30 rows.
  ASSERT_FALSE(zip.empty());
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  struct Sample {
    int total, item;
    bool rows;
  };
  std::vector<Sample> samples;
  // The window turns the event loop at every report it takes.
  QTimer look;
  // Each tick notes both bars and whether the list already has rows, as long as a progress window
  // exists; ticks without one add nothing.
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (const COperationProgressDlg* dialog = operation_progress::RunningDialog())
      samples.push_back(
          {dialog->Display().totalBar, dialog->Display().itemBar, frame.ListView()->model()->rowCount() > 0});
  });
  // With an interval of 0 the timer fires whenever the event loop turns, which lets it sample
  // during the blocking load.
  look.start(0);
  const QString path = QString::fromStdString(zip);
  ASSERT_EQ(frame.Controller().LoadArchive(&path, nullptr), 0);
  look.stop();
  EXPECT_EQ(frame.ListView()->model()->rowCount(), 30);
  EXPECT_EQ(operation_progress::RunningDialog(), nullptr);
  // The first sample with the total at 99 or more marks the point from which the last step is
  // judged.
  const auto found = std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return s.total >= 99; });
  ASSERT_NE(found, samples.end()) << "the listing reached no end";
  // A set drops repeated values, so its size counts the different positions the item's bar took
  // and not the number of samples.
  std::set<int> after;
  for (auto s = found; s != samples.end(); ++s) after.insert(s->item);
  // The records come with the members found; what follows the last one (the installer's look, the folder
  // tree, the rows) moves the item's bar at each of its steps.
  EXPECT_GE(after.size(), 4u) << "the last step of the listing shows no progress";
  for (const Sample& s : samples) EXPECT_FALSE(s.rows) << "a progress window over rows that are ready";
}

TEST_F(ArchiveWindow, InputWhileAnOperationRunsOnlyAsksTheStopQuestion) {
  FakeMainFrame main;
  // Records the context menus the window asks for, instead of showing them.
  FakeFrameWidgets widgets;
  CChildFrame frame(main.Services(), &widgets);
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  CTabManagerListView* view = frame.ListView();
  // Row 0 is the folder "b", so Return would open it if the key got through.
  view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Takes the shared bracket from the main frame directly, so that the window meets an operation
  // it did not start.
  COperationScope operation = main.Operation().Busy();
  QTest::keyClick(view, Qt::Key_Return);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(40, 5));
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(40, 5), view->mapToGlobal(QPoint(40, 5)));
  QApplication::sendEvent(view->viewport(), &menu);
  // One question for each input: the key, the click and the context menu.
  EXPECT_EQ(main.stopQuestions, 3);
  EXPECT_EQ(frame.Controller().Browser().GetCurrentFolder(), "");
  EXPECT_TRUE(widgets.menus.empty());
  operation.Close();
  // The same event again, now with no operation running, has to bring up the menu that was held
  // back before.
  QApplication::sendEvent(view->viewport(), &menu);
  ASSERT_EQ(widgets.menus.size(), 1u);
  EXPECT_EQ(widgets.menus[0].source, view);
  EXPECT_EQ(widgets.menus[0].menuId, IMainFrameWidgets::kArchiveListMenu);
  EXPECT_EQ(widgets.menus[0].defaultCommand, CommandId(DeskCommand::ExtractFiles));
  QTest::keyClick(view, Qt::Key_Return);
  // Return works again too and opens the selected folder.
  EXPECT_EQ(frame.Controller().Browser().GetCurrentFolder(), "b\\");
}

// Each road into the window's work while an operation runs asks the stop question once and then does
// nothing, on Yes as on No: no dialog, no operation of its own, the archive as it was.
TEST_F(ArchiveWindow, EveryCommandWhileAnOperationRunsAsksOnceAndIsDroppedOnEitherAnswer) {
  const struct {
    const char* road;
    std::function<void(CChildFrame&)> run;
    bool relists = false;  // check-out shows its folder again whatever its extract step did
  } roads[] = {
      {"view", [](CChildFrame& window) { window.ListView()->OnViewFile(); }},
      {"test", [](CChildFrame& window) { window.Controller().OnTestArchive(); }},
      {"delete", [](CChildFrame& window) { window.Controller().OnDeleteFiles(); }},
      {"information", [](CChildFrame& window) { window.Controller().OnInformation(); }},
      {"self-extractor", [](CChildFrame& window) { window.Controller().OnMakeSfx(); }},
      {"extract", [](CChildFrame& window) { window.Controller().OnExtractFiles(); }},
      {"fast extract", [](CChildFrame& window) { window.Controller().OnFastExtract(true); }},
      {"check out",
       [](CChildFrame& window) {
         // Marking and checking out count as one road: the two calls together may ask just once.
         window.ListView()->OnMarkForCheckOut();
         window.Controller().OnCheckOut();
       },
       true},
      {"enter key", [](CChildFrame& window) { QTest::keyClick(window.ListView(), Qt::Key_Return); }},
  };
  // Works on a copy, because delete would change the archive if a command went through.
  const std::string archive = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "stop-roads");
  const std::string before = parvel_test::ReadFile(archive);
  // Nine roads with two answers each make 18 rounds, each with a new main frame and window, so the
  // count of questions starts at zero.
  for (const auto& road : roads) {
    for (const int answer : {IDYES, IDNO}) {
      SCOPED_TRACE(std::string(road.road) + (answer == IDYES ? " Yes" : " No"));
      FakeMainFrame main;
      CChildFrame frame(main.Services());
      ASSERT_EQ(Open(frame, archive), 0);
      CTabManagerListView* view = frame.ListView();
      // Gives the commands a file to work on; with nothing selected they could do nothing for
      // another reason.
      archive_fixtures::SelectRows(view, {"readme.txt"});
      // Copied after the selection, which writes a status text of its own.
      const QStringList statusBefore = main.statusTexts;
      const COperationScope operation = main.Operation().Busy();
      // Cleared once the outer operation has begun, so anything in it later was started by the
      // road.
      main.runningHistory.clear();
      main.stopAnswer = answer;
      bool dialogShown = false;
      QTimer closer;  // a road that went on would open modal dialogs: note them and close each
      QObject::connect(&closer, &QTimer::timeout, [&dialogShown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
          dialogShown = true;
          modal->close();
        }
      });
      closer.start(5);
      road.run(frame);
      EXPECT_EQ(main.stopQuestions, 1);
      EXPECT_FALSE(dialogShown);
      EXPECT_TRUE(main.runningHistory.empty());  // no operation of its own began
      // Check-out is left out because showing its folder again writes a new status text.
      if (!road.relists) {
        EXPECT_EQ(main.statusTexts, statusBefore);
      }
      EXPECT_TRUE(main.openedPaths.isEmpty());
      EXPECT_EQ(frame.Controller().Browser().GetCurrentFolder(), "");
      // Compares every byte, so even a rewrite that kept the same members would be noticed.
      EXPECT_EQ(parvel_test::ReadFile(archive), before);
    }
  }
}

TEST_F(ArchiveWindow, FilesDroppedOnTheListChangeNothing) {
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  CTabManagerListView* view = frame.ListView();
  const std::string before = Names(*view->model());
  main.statusTexts.clear();
  main.runningHistory.clear();
  QMimeData data;
  // The archive already has a "c.txt" at its top level, so unchanged names alone would not rule
  // out that the file was added over it. The empty running history below shows that no operation
  // began.
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(archive_fixtures::SampleFiles() + "/c.txt"))});
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &drop);
  EXPECT_EQ(Names(*view->model()), before);
  EXPECT_TRUE(main.statusTexts.isEmpty());
  EXPECT_TRUE(main.runningHistory.empty());
  EXPECT_EQ(operation_progress::RunningDialog(), nullptr);
}

TEST_F(ArchiveWindow, SelectingAFolderTotalsTheMembersUnderIt) {
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  CTabManagerListView* view = frame.ListView();
  std::uint64_t original = 0;
  // Works out the expected total from the member records, whose names use forward slashes. rfind
  // with position 0 tests for a prefix, so files in docs/guide/ count as well.
  for (const ArchiveItemRecord& member : frame.Controller().Browser().Members())
    if (member.Name().rfind("docs/", 0) == 0) original += member.uncompressedSize;
  // Guards the division below and makes sure the prefix matched something.
  ASSERT_GT(original, 0u);
  view->selectionModel()->select(view->model()->index(RowNamed(*view->model(), "docs"), 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(frame.PropertiesPane()->RowValue("Folders Selected"), "1");
  // The members under the folder go into the totals, but they do not count as selected files.
  EXPECT_EQ(frame.PropertiesPane()->RowValue("Files Selected"), "0");
  // The pane groups digits with commas, which are removed before comparing.
  EXPECT_EQ(frame.PropertiesPane()->RowValue("Selection Original Size").remove(','), QString::number(original));
  const QString compressed = frame.PropertiesPane()->RowValue("Selection Compressed Size").remove(',');
  // The ratio is the compressed size in thousandths of the original, rounded down and held at
  // 1000. With 123 of 456 bytes it is 123000 / 456 = 269, shown as "26.9%"; 1200 of 1000 would
  // give 1200, held at 1000 and shown as "100.0%".
  const std::uint64_t perMille = std::min<std::uint64_t>(compressed.toULongLong() * 1000 / original, 1000);
  EXPECT_EQ(frame.PropertiesPane()->RowValue("Selection Ratio"),
            QString::asprintf("%d.%d%%", int(perMille / 10), int(perMille % 10)));
  EXPECT_NE(perMille, 0u);
  EXPECT_EQ(main.statusTexts.last(), "1 folders selected.");
  view->selectionModel()->clearSelection();
  EXPECT_EQ(main.statusTexts.last(), "No Items Selected");

  // Another folder's rows drop the selection: its totals go with it, and the status line counts the rows.
  view->selectionModel()->select(view->model()->index(RowNamed(*view->model(), "docs"), 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QString docs = "docs";
  // Changes the folder without clearing the selection first, so the totals have to be reset by the
  // change of rows.
  frame.Controller().ShowFolder(&docs);
  EXPECT_EQ(frame.PropertiesPane()->RowValue("Folders Selected"), "0");
  EXPECT_EQ(frame.PropertiesPane()->RowValue("Selection Original Size"), "0");
  EXPECT_TRUE(main.statusTexts.last().endsWith("Items Currently in List!")) << main.statusTexts.last().toStdString();
}

TEST_F(ArchiveWindow, AClickOnAColumnHeaderSortsByItAndTheNextClickReverses) {
  CChildFrame frame(ArchiveWindowServices{});
  // Wide enough and shown, so that the header's sections have real positions to click.
  frame.resize(1200, 500);
  frame.show();
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  CTabManagerListView* view = frame.ListView();
  QHeaderView* header = view->header();
  const auto click = [header](int column) {
    // The middle of the section, away from its edges, where a press would start a resize.
    const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
  };
  // The steps build on each other and must stay in this order. The list opens sorted by name
  // ascending, so the first click on Name already reverses it; a click on another column starts
  // ascending again.
  const struct {
    int column;
    Qt::SortOrder order;
    const char* rows;  // folders stay before files in either direction
  } clicks[] = {
      {list_column::Name, Qt::DescendingOrder, "docs,b,readme.txt,c.txt,B.txt"},
      {list_column::Name, Qt::AscendingOrder, "b,docs,B.txt,c.txt,readme.txt"},
      {list_column::Original, Qt::AscendingOrder, "b,docs,c.txt,B.txt,readme.txt"},
      {list_column::Original, Qt::DescendingOrder, "docs,b,readme.txt,B.txt,c.txt"},
  };
  // A list opens sorted by name, ascending, and its header shows it.
  EXPECT_EQ(header->sortIndicatorSection(), list_column::Name);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_EQ(Names(*view->model()), "b,docs,B.txt,c.txt,readme.txt");
  for (const auto& test : clicks) {
    click(test.column);
    EXPECT_EQ(header->sortIndicatorSection(), test.column);
    EXPECT_EQ(header->sortIndicatorOrder(), test.order) << test.rows;
    EXPECT_EQ(Names(*view->model()), test.rows);
  }
  // The header menu's choice and a click after it follow each other.
  view->RunHeaderCommand(3, list_column::Name);
  // Command 3 has just sorted by name descending. That this click gives ascending shows that the
  // menu and the clicks share one record of the order.
  click(list_column::Name);
  EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
  EXPECT_EQ(Names(*view->model()), "b,docs,B.txt,c.txt,readme.txt");
}

TEST_F(ArchiveWindow, TheHeaderMenuSortsHidesAndAligns) {
  CChildFrame frame(ArchiveWindowServices{});
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  CTabManagerListView* view = frame.ListView();
  // Command 2 sorts ascending by the given column, here by original size, with the folders still
  // ahead of the files.
  view->RunHeaderCommand(2, list_column::Original);
  EXPECT_EQ(Names(*view->model()), "b,docs,c.txt,B.txt,readme.txt");
  std::unique_ptr<QMenu> menu = view->BuildHeaderMenu(list_column::Original);
  QStringList texts;
  // Separators have an empty text, so each shows up as "||" in the joined string.
  for (QAction* action : menu->actions()) texts << action->text();
  EXPECT_EQ(texts.join('|'),
            "Columns|Arrange By|Sort &Ascending|Sort Des&cending||&Group by this field|Group &by box||"
            "&Remove column|Field &Chooser||A&lignment|Best &Fit");
  // Command 1 hides the column it is given. 500 plus a column's number, with -1 for the column,
  // brings that one back.
  view->RunHeaderCommand(1, list_column::Path);
  EXPECT_TRUE(view->header()->isSectionHidden(list_column::Path));
  view->RunHeaderCommand(500 + list_column::Path, -1);
  EXPECT_FALSE(view->header()->isSectionHidden(list_column::Path));
  // Command 203 centres the column, and the model reports it through the cell's alignment; the
  // mask leaves out the vertical part.
  view->RunHeaderCommand(203, list_column::Name);
  EXPECT_EQ(view->model()->index(0, list_column::Name).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask,
            Qt::AlignHCenter);
  // The chosen order holds in the next folder too.
  view->ActivateEntry(view->Model().EntryPosition(RowNamed(*view->model(), "docs")), false);
  // 100 plus a column's number arranges by that column. The "<..UP>" row stays first whatever the
  // order.
  view->RunHeaderCommand(100 + list_column::Name, -1);
  EXPECT_EQ(Names(*view->model()), "<..UP>,guide,Guide2");
}

}  // namespace

namespace {

TEST_F(ArchiveWindow, TheShotProgramPaintsAnArchiveWindow) {
  const std::string png = parvel_test::ScratchDir() + "/window.png";
  std::string report;
  // Runs the separate program on the "docs" folder with the first two rows selected, the "<..UP>"
  // row being one of them. Its output is attached if it fails.
  ASSERT_EQ(parvel_test::RunTool({PARVEL_DESK_SHOT, archive_fixtures::SampleZip(), png, "--folder", "docs\\",
                                  "--select", "2", "--size", "900x400"},
                                 &report),
            0)
      << report;
  const QImage picture(QString::fromStdString(png));
  // The picture shows the whole main window, so its size has to equal the --size argument.
  ASSERT_EQ(picture.size(), QSize(900, 400));
  // The list's selection colour stands somewhere in the picture: rows were painted and selected.
  const QRgb highlight = QApplication::palette().color(QPalette::Highlight).rgb();
  bool selectedRow = false;
  // Both loops test the flag, so the search ends at the first pixel of that colour.
  for (int y = 0; y < picture.height() && !selectedRow; ++y)
    for (int x = 0; x < picture.width() && !selectedRow; ++x) selectedRow = picture.pixel(x, y) == highlight;
  EXPECT_TRUE(selectedRow);
}

}  // namespace

// However narrow the pane, the values' column ends at the rows' edge (a longer value is elided and shows
// whole in the description area) instead of running past it and being cut.
TEST_F(ArchiveWindow, ThePropertiesValuesEndAtThePanesEdge) {
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  frame.resize(1100, 700);
  frame.show();
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  auto* tree = frame.PropertiesPane()->findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  for (int width : {160, 249, 420}) {
    SCOPED_TRACE(width);
    // Resizes the pane alone; the window and the pane's height stay as they were.
    frame.PropertiesPane()->resize(width, frame.PropertiesPane()->height());
    // Lets pending layout and resize events arrive before the widths are read.
    QApplication::processEvents();
    // The header's length is the sum of its columns, so equality means there is neither a gap at
    // the edge nor a part beyond it.
    EXPECT_EQ(tree->header()->length(), tree->viewport()->width());
    EXPECT_GT(tree->header()->sectionSize(1), 0);
  }
  // Narrows the caption column by 20 pixels, as a drag would. The values' column has to grow by
  // the same 20 for the sum to hold.
  tree->header()->resizeSection(0, tree->header()->sectionSize(0) - 20);
  EXPECT_EQ(tree->header()->length(), tree->viewport()->width()) << "a dragged caption column";
}

// In a window of the usual size the short values read whole, and every value stands out from the rows'
// background (softer than the captions, never pale).
TEST_F(ArchiveWindow, ThePropertiesValuesReadWholeAndClearly) {
  FakeMainFrame main;
  CChildFrame frame(main.Services());
  frame.resize(940, 600);
  frame.show();
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  QApplication::processEvents();
  auto* tree = frame.PropertiesPane()->findChild<QTreeWidget*>();
  ASSERT_NE(tree, nullptr);
  const QColor background = tree->palette().color(QPalette::Base);
  int values = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    QTreeWidgetItem* row = *it;
    // Skips rows that have children and rows without a value, as neither has value text to judge.
    if (row->childCount() > 0 || row->text(1).isEmpty()) continue;
    ++values;
    SCOPED_TRACE(row->text(0).toStdString());
    EXPECT_GE(parvel_ui::ContrastRatio(row->foreground(1).color(), background), parvel_ui::kReadableContrast);
    // Up to 12 characters count as short and must fit with 6 pixels to spare; longer values may be
    // elided.
    if (row->text(1).size() <= 12) {
      EXPECT_LE(tree->fontMetrics().horizontalAdvance(row->text(1)), tree->header()->sectionSize(1) - 6);
    }
  }
  // Makes sure the loop judged real values and did not pass by skipping every row.
  EXPECT_GT(values, 5);
}
