/*
 * Drives the check-out, self-extractor, install and selection commands through real child frames
 * and checks what reaches the disk, the rows and the recording launcher. Most check-out cases take
 * the same road: open an archive, set the working folder, mark rows, check out, change the working
 * copy and check it in. The working folder must be set before the check-out, because the copies
 * land below it. Modal dialogs are answered by script steps, which have to be queued before the
 * call that opens the dialog. Command-line tools build or read several of the archives, so those
 * results do not rest on the window's own reading.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "common/settings/options_store.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/image_button.h"
#include "desk/archive/jobs/archive_checkout_jobs.h"
#include "desk/archive/logic/check_out_queue.h"
#include "desk/archive/logic/sfx_builder_rules.h"
#include "desk/archive/testing/archive_fixtures.h"
#include "desk/archive/testing/command_desk.h"
#include "desk/archive/window/archive_list_model.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/archive/window/properties_pane.h"
#include "desk/archive/window/sfx_builder_dlg.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using CheckOutCommands = parvel_ui_test::QtTest;
using archive_fixtures::SelectRows;
using parvel_ui_test::ModalScript;

struct Desk : CommandDesk {
  Desk() { options.PromptOnZipCommand = 0; }
};

// Has the signature of a script step, so it can be queued directly for a warning box or called
// from inside a longer step.
void Yes(CWarnMessageBoxOnOff* box) { QTest::mouseClick(box->findChild<CImageButton*>("yes"), Qt::LeftButton); }

// The working copy rewritten with as many bytes and a later time: only the time tells the change.
void EditKeepingTheSize(const QString& path, char fill) {
  // Read before the write below replaces the content; afterwards the old size would be gone.
  const qint64 size = QFileInfo(path).size();
  parvel_test::WriteFile(path.toStdString(), std::string(static_cast<std::size_t>(size), fill));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // The time is set 30 seconds ahead explicitly, so the change shows even when the check-out and
  // this edit fall within the same second. QFile sets times only on an open file.
  file.setFileTime(QDateTime::currentDateTime().addSecs(30), QFileDevice::FileModificationTime);
}

// Checks the rules without a dialog: skin modes 1 and 4 share one tag, while 0 and 5, on either
// side of them, have none.
TEST(SfxBuilderRules, SkinsStubsAndOutputs) {
  EXPECT_EQ(SfxSkinTag(0), "");
  EXPECT_EQ(SfxSkinTag(1), "Corvane");
  EXPECT_EQ(SfxSkinTag(4), "Corvane");
  EXPECT_EQ(SfxSkinTag(5), "");
  const std::string dir = parvel_test::MakeDir("sfx-outputs");
  parvel_test::WriteFile(dir + "/a.zip", "z");
  parvel_test::WriteFile(dir + "/taken", "t");
  const QString archive = QString::fromStdString(dir + "/a.zip");
  EXPECT_EQ(CheckSfxOutput("", archive), SfxOutputCheck::Empty);
  EXPECT_EQ(CheckSfxOutput(archive, archive), SfxOutputCheck::IsTheArchive);
  // The same file spelled with a "/./" step still counts as the archive, so a plain comparison of
  // the two strings would not pass here.
  EXPECT_EQ(CheckSfxOutput(QString::fromStdString(dir + "/./a.zip"), archive), SfxOutputCheck::IsTheArchive);
  EXPECT_EQ(CheckSfxOutput(QString::fromStdString(dir + "/taken"), archive), SfxOutputCheck::Exists);
  EXPECT_EQ(CheckSfxOutput(QString::fromStdString(dir + "/new"), archive), SfxOutputCheck::Usable);
}

TEST_F(CheckOutCommands, TheBuilderProposesAFreeNameAndKeepsTheSkinChoice) {
  const std::string dir = parvel_test::MakeDir("sfx-builder");
  parvel_test::WriteFile(dir + "/Backup.zip", "z");
  // Together with the next file this takes the first two candidates, "Backup" and "Backup(1)", so
  // the builder has to arrive at "Backup(2)".
  parvel_test::WriteFile(dir + "/Backup", "taken");
  parvel_test::WriteFile(dir + "/Backup(1)", "taken");
  COptionsStore options;
  options.OstrelSFXSkinModeID = 0;
  {
    CParvelOstrelSFXBuilder builder(QString::fromStdString(dir + "/Backup.zip"), &options);
    ModalScript script;
    script.Then<CParvelOstrelSFXBuilder>([](CParvelOstrelSFXBuilder* dialog) {
      auto* output = dialog->findChild<QLineEdit*>("output");
      EXPECT_TRUE(output->text().endsWith("/Backup(2)")) << output->text().toStdString();
      output->clear();
      // An empty output name must switch the build button off at once, before anything is clicked.
      EXPECT_FALSE(dialog->findChild<CImageButton*>("build")->isEnabled());
      output->setText(output->text() + "Made");
      QTest::mouseClick(dialog->findChild<CImageButton*>("skins"), Qt::LeftButton);
      // List row 0 becomes skin mode 1: the stored index counts from 0 and the mode from 1, as the
      // expectations after the dialog show.
      dialog->findChild<QComboBox*>("skinList")->setCurrentIndex(0);
      QTest::mouseClick(dialog->findChild<CImageButton*>("build"), Qt::LeftButton);
    });
    ASSERT_EQ(builder.DoModal(), IDOK);
    EXPECT_EQ(builder.SkinMode(), 1);
    EXPECT_EQ(builder.GetStubSuffix(), "Corvane");
  }
  // The first skin reopens as the first skin, with skins on.
  EXPECT_EQ(options.OstrelSFXSkinModeID, 1);
  // The choice is read back from the same options object that the second builder below is made
  // with, so it has to be stored by the time the first dialog has closed.
  EXPECT_EQ(options.OstrelSFXSkinIndex, 0);
  CParvelOstrelSFXBuilder again(QString::fromStdString(dir + "/Backup.zip"), &options);
  ModalScript script;
  script.Then<CParvelOstrelSFXBuilder>([](CParvelOstrelSFXBuilder* dialog) {
    EXPECT_EQ(dialog->findChild<CImageButton*>("skins")->GetCheck(), 1);
    EXPECT_TRUE(dialog->findChild<QComboBox*>("skinList")->isEnabled());
    // The archive itself is refused.
    dialog->findChild<QLineEdit*>("output")->setText(dialog->findChild<QLineEdit*>("archive")->text());
    // The refusal box opens while the builder's own step is still running, so it needs a script of
    // its own, queued before accept() is called.
    ModalScript refusal("");
    bool warned = false;
    refusal.Then<QMessageBox>([&](QMessageBox* box) {
      warned = true;
      box->accept();
    });
    dialog->accept();
    EXPECT_TRUE(warned);
    // The refused accept() leaves the builder open. Only this reject() ends it, which is why the
    // modal call returns IDCANCEL.
    dialog->reject();
  });
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_EQ(parvel_test::ReadFile(dir + "/Backup.zip"), "z");
}

// Runs the command twice on the same archive, first with the suite's stubs and then with a folder
// that has none. The second run must leave both the disk and the launcher's record as they were.
TEST_F(CheckOutCommands, MakeSfxWritesTheProgramAndStartsOnlyWhatWasWritten) {
  Desk desk;
  desk.main.skinsFolder = QString::fromStdString(parvel_test::SuiteDir() + "/Skins");
  const std::string zip = archive_fixtures::CopyInto(archive_fixtures::SampleZip(), "make-sfx");
  const std::string output = QFileInfo(QString::fromStdString(zip)).absolutePath().toStdString() + "/sample-sfx";
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(archive_fixtures::OpenInWindow(frame, zip), 0);
  ModalScript script;
  script.Then<CParvelOstrelSFXBuilder>([&](CParvelOstrelSFXBuilder* dialog) {
    dialog->findChild<QLineEdit*>("output")->setText(QString::fromStdString(output));
    // With skins off the program is built from the stub with nothing between the brackets of its
    // file name, the one read back below.
    QTest::mouseClick(dialog->findChild<CImageButton*>("noSkins"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<CImageButton*>("build"), Qt::LeftButton);
  });
  frame.Controller().OnMakeSfx();
  EXPECT_TRUE(script.Done());
  ASSERT_TRUE(QFileInfo(QString::fromStdString(output)).isExecutable());
  const std::string stub = parvel_test::ReadFile(parvel_test::SuiteDir() + "/Skins/ParvelOstrelSFXStub[].bin");
  // Only the front of the output is compared, over the stub's own length; the archive behind it is
  // checked by listing the file with unzip.
  EXPECT_EQ(parvel_test::ReadFile(output).substr(0, stub.size()), stub);
  std::string listing;
  // unzip warns (1) about the stub before the archive, and lists it.
  EXPECT_EQ(parvel_test::RunTool({"unzip", "-l", output}, &listing), 1) << listing;
  EXPECT_NE(listing.find("docs/guide/numbers.txt"), std::string::npos);
  ASSERT_EQ(desk.launcher.started.size(), 1u);
  // The started command is exactly one word, the path of the new program, with no further
  // arguments.
  EXPECT_EQ(desk.launcher.started[0], std::vector<std::string>{output});

  // A missing stub: its box, nothing built or started.
  desk.main.skinsFolder = QString::fromStdString(parvel_test::MakeDir("no-skins"));
  // A second frame is needed because the skins folder is handed over through Services() when a
  // frame is made; the folder is therefore changed first.
  CChildFrame withoutStubs(desk.main.Services());
  ASSERT_EQ(archive_fixtures::OpenInWindow(withoutStubs, zip), 0);
  ModalScript missing;
  missing.Then<CParvelOstrelSFXBuilder>([&](CParvelOstrelSFXBuilder* dialog) {
    dialog->findChild<QLineEdit*>("output")->setText(QString::fromStdString(output + "2"));
    QTest::mouseClick(dialog->findChild<CImageButton*>("build"), Qt::LeftButton);
  });
  QString message;
  // The second step of the same script: the warning follows the builder dialog, so the steps are
  // queued in that order.
  missing.Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
    message = box->findChild<QWidget*>("message")->property("text").toString();
    Yes(box);
  });
  withoutStubs.Controller().OnMakeSfx();
  EXPECT_TRUE(missing.Done());
  EXPECT_TRUE(message.startsWith("In order to create a SelfExtracting ZIP File")) << message.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(output + "2")));
  // Still the single start from the first half; the failed build added none.
  EXPECT_EQ(desk.launcher.started.size(), 1u);
}

// Runs the whole round for a plain and an encrypted ZIP. The edit keeps the size, so the watch has
// to notice it by the file time, and the member must keep its kind of protection through the
// check-in.
TEST_F(CheckOutCommands, ACheckedOutEditWithTheSameSizeIsCheckedBackIn) {
  PARVEL_REQUIRE_TOOL("7zz");
  const std::string files = archive_fixtures::SampleFiles();
  const struct {
    const char* name;
    std::vector<std::string> zipArguments;
    std::vector<std::string> reader;
  } cases[] = {
      {"plain", {"zip", "-q"}, {"unzip", "-p"}},
      {"encrypted", {"zip", "-q", "-P", "pw"}, {"unzip", "-P", "pw", "-p"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Desk desk;
    desk.options.SetSessionPassword("pw");
    const std::string zip = parvel_test::MakeDir(std::string("check-in-") + test.name) + "/work.zip";
    std::vector<std::string> make = test.zipArguments;
    // Completes the tool's command line. The encrypted case becomes zip -q -P pw, then the
    // archive, then the two member names, run in the sample folder so the names stay relative.
    make.insert(make.end(), {zip, "c.txt", "docs/guide/numbers.txt"});
    ASSERT_EQ(parvel_test::RunTool(make, nullptr, files), 0);
    CChildFrame frame(desk.main.Services());
    ASSERT_EQ(archive_fixtures::OpenWithProperties(frame, zip), 0);
    CTabManagerListView* view = frame.ListView();
    // Taken before any change, so the comparison at the end can tell that the pane was updated and
    // not merely right from the start.
    const QString sizeBefore = frame.PropertiesPane()->RowValue("Size");
    frame.Controller().CheckOutQueue().SetWorkingFolder(
        QString::fromStdString(parvel_test::MakeDir(std::string("work-") + test.name)));
    SelectRows(view, {"c.txt"});
    view->OnMarkForCheckOut();
    frame.Controller().OnCheckOut();
    // The path is worked out by the queue's own rules, from the archive's folder and the member
    // name, and not written out by hand.
    const QString copy = CCheckOutQueue::WorkingCopy(
        frame.Controller().CheckOutQueue().FolderOf(frame.Controller().ArchivePath()), "c.txt");
    ASSERT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
    EXPECT_TRUE(copy.startsWith(frame.Controller().CheckOutQueue().Folder())) << "below the working folder";

    // Another archive's password typed meanwhile: the member still goes back under its own.
    desk.options.SetSessionPassword("another archive's");
    // Nothing changed: the watch asks nothing.
    frame.Controller().RunCheckOutWatch();
    EditKeepingTheSize(copy, 'e');
    // While an operation runs the watch waits.
    {
      // The scope counts as a running operation until the closing brace. The edit is already on
      // disk, so it is only this scope that keeps the watch from asking.
      const COperationScope operation = frame.Controller().BeginOperation();
      ASSERT_TRUE(operation);
      frame.Controller().RunCheckOutWatch();
    }
    // A busy pass skips the search for changed copies altogether, so the entry is not yet noted as
    // modified.
    EXPECT_EQ(frame.Controller().CheckOutQueue().Entries()[0].modified, 0);

    ModalScript script;
    // The first box expected in this case. The two passes before had no step queued, as neither
    // should open one.
    script.Then<CWarnMessageBoxOnOff>(Yes);
    frame.Controller().RunCheckOutWatch();
    EXPECT_TRUE(script.Done());
    std::vector<std::string> read = test.reader;
    read.insert(read.end(), {zip, "c.txt"});
    std::string content;
    EXPECT_EQ(parvel_test::RunTool(read, &content), 0) << content;
    // The sample member is two bytes long and the edit filled the same length with "e", hence
    // "ee".
    EXPECT_EQ(content, "ee");
    EXPECT_FALSE(QFileInfo::exists(copy)) << "the working copy goes after its check-in";
    EXPECT_TRUE(frame.Controller().CheckOutQueue().Entries()[0].IsBlank());
    EXPECT_FALSE(frame.Controller().CheckOutQueue().IsEmpty()) << "a blanked entry still counts";
    // The window keeps its rows and marks; its pane shows the archive as the check-in left it.
    const QString sizeAfter = archive_fixtures::ShownFileSize(zip);
    EXPECT_NE(sizeAfter, sizeBefore);
    EXPECT_EQ(frame.PropertiesPane()->RowValue("Size"), sizeAfter);
    std::string details;
    EXPECT_EQ(parvel_test::RunTool({"7zz", "l", "-slt", zip}, &details), 0);
    // Looks for the flag anywhere in the listing. The plain archive must not pick up encryption
    // from the session password, and the encrypted one must not lose it although that password was
    // changed meanwhile.
    EXPECT_EQ(details.find("Encrypted = +") != std::string::npos, std::string(test.name) == "encrypted") << details;
  }
}

// Finds a row by its shown name, so the tests do not depend on the sort order. Gives the first
// match, or -1 when the name is not listed.
int Row(CTabManagerListView* view, const QString& name) {
  const QAbstractItemModel* model = view->model();
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->index(row, list_column::Name).data().toString() == name) return row;
  return -1;
}

// The status line is not a column of its own; it is read through a separate role on the icon
// column's index.
QString Line(CTabManagerListView* view, const QString& name) {
  return view->model()->index(Row(view, name), list_column::Icon).data(kPreviewTextRole).toString();
}

// Follows the lines through marking, check-out, removal, clearing and refill. Heights are checked
// along with the texts, because a row may grow only while it has a line.
TEST_F(CheckOutCommands, TheStatusLinesFollowTheQueueAndGrowOnlyTheirRows) {
  Desk desk;
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(archive_fixtures::OpenInWindow(frame, archive_fixtures::SampleZip()), 0);
  CTabManagerListView* view = frame.ListView();
  view->resize(700, 400);
  view->show();
  frame.Controller().CheckOutQueue().SetWorkingFolder(QString::fromStdString(parvel_test::MakeDir("lines-work")));
  // The height of a row without a line, measured before anything is marked; the later heights are
  // compared with it.
  const int plain = view->sizeHintForRow(Row(view, "B.txt"));
  EXPECT_FALSE(view->PreviewMode());

  // Marking with nothing selected turns the lines on, but no row has one: one height for all.
  view->OnMarkForCheckOut();
  EXPECT_TRUE(view->PreviewMode());
  EXPECT_TRUE(view->uniformRowHeights());

  SelectRows(view, {"c.txt", "readme.txt", "docs"});
  view->OnMarkForCheckOut();
  const QString marked = "  Marked for Check Out! Will prompt for (re)adding to ZIP if modified...";
  EXPECT_EQ(Line(view, "c.txt"), marked);
  EXPECT_EQ(Line(view, "readme.txt"), marked);
  EXPECT_TRUE(Line(view, "docs").isEmpty()) << "a folder is never marked";
  // The icon follows the mark: 4 once the row is marked, 5 after the check-out and 3 after its
  // removal from the queue, as the checks below expect.
  EXPECT_EQ(view->model()->index(Row(view, "c.txt"), list_column::CheckOut).data(kIconIndexRole).toInt(), 4);
  EXPECT_EQ(view->selectionModel()->selectedRows().size(), 3) << "marking keeps the rows and their selection";
  EXPECT_FALSE(view->uniformRowHeights());
  // Asks for at least half a text line more than the plain height, so a rounding difference of a
  // pixel cannot pass for a grown row.
  EXPECT_GT(view->sizeHintForRow(Row(view, "c.txt")), plain + view->fontMetrics().height() / 2);
  EXPECT_EQ(view->sizeHintForRow(Row(view, "B.txt")), plain);

  // Checked out: the list is filled again and each row says what its mark says.
  frame.Controller().OnCheckOut();
  const QString extracted = "  Item decompressed, awaiting Modifications for Check In operations...";
  EXPECT_EQ(Line(view, "c.txt"), extracted);
  EXPECT_EQ(view->model()->index(Row(view, "c.txt"), list_column::CheckOut).data(kIconIndexRole).toInt(), 5);
  EXPECT_TRUE(view->PreviewMode());
  EXPECT_GT(view->sizeHintForRow(Row(view, "readme.txt")), plain);

  // A new mark, then taken out of the queue again: the row tells so until the next fill.
  SelectRows(view, {"B.txt"});
  view->OnMarkForCheckOut();
  view->OnRemoveSelectedFromQueue();
  EXPECT_EQ(Line(view, "B.txt"), "  Item Removed from CheckOut Queue!");
  EXPECT_EQ(view->model()->index(Row(view, "B.txt"), list_column::CheckOut).data(kIconIndexRole).toInt(), 3);
  SelectRows(view, {"B.txt"});
  view->OnMarkForCheckOut();
  // B.txt still has mark 1 and gets the unmarked line. c.txt moved on to another mark at the
  // check-out, so the command passes over it and its text stays.
  view->OnClearCheckOutQueue();
  EXPECT_EQ(Line(view, "B.txt"), "  Item has been unMarked for Check Out!");
  EXPECT_EQ(Line(view, "c.txt"), extracted) << "clearing keeps the checked-out marks";
  EXPECT_TRUE(view->PreviewMode()) << "until the next fill";

  // The next fill: the queue is empty, the lines go and the rows share one height again.
  frame.Controller().ShowFolder(nullptr);
  EXPECT_TRUE(Line(view, "B.txt").isEmpty());
  EXPECT_FALSE(view->PreviewMode());
  EXPECT_TRUE(view->uniformRowHeights());
  EXPECT_EQ(view->sizeHintForRow(Row(view, "c.txt")), plain);
}

TEST_F(CheckOutCommands, ACheckedInRowShowsItsNewSizeAndSaysSo) {
  Desk desk;
  const std::string zip = parvel_test::MakeDir("check-in-row") + "/work.zip";
  // Works on a copy, because the check-in rewrites the archive and other tests open the shared
  // sample.
  std::filesystem::copy_file(archive_fixtures::SampleZip(), zip);
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(archive_fixtures::OpenInWindow(frame, zip), 0);
  CTabManagerListView* view = frame.ListView();
  frame.Controller().CheckOutQueue().SetWorkingFolder(
      QString::fromStdString(parvel_test::MakeDir("check-in-row-work")));
  SelectRows(view, {"c.txt"});
  view->OnMarkForCheckOut();
  frame.Controller().OnCheckOut();
  const QString copy = CCheckOutQueue::WorkingCopy(
      frame.Controller().CheckOutQueue().FolderOf(frame.Controller().ArchivePath()), "c.txt");
  parvel_test::WriteFile(copy.toStdString(), std::string(5000, 'x'));
  // A changed copy is newer than its member; a write within the member's own second would not count as one.
  std::filesystem::last_write_time(copy.toStdString(),
                                   std::filesystem::file_time_type::clock::now() + std::chrono::minutes(1));
  // Reads the cell anew on each call, so the same expression gives the size before and after the
  // check-in.
  const auto size = [&] { return view->model()->index(Row(view, "c.txt"), list_column::Original).data().toString(); };
  const QString before = size();
  // Checks in by queue index, without the watch and its question. c.txt is the only member marked,
  // so it is entry 0.
  ASSERT_EQ(frame.Controller().CheckInFile(0), 0);
  EXPECT_EQ(Line(view, "c.txt"), "  Item recompressed! CheckIn Status - Ok!");
  EXPECT_NE(size(), before);
  EXPECT_TRUE(size().contains(QStringLiteral("5"))) << size().toStdString();
}

// A member dated after the edits of its working copy (a ZIP made in a zone further east, someone else's
// later check-in): the edits go into the archive all the same, and only then does the copy go. Where the
// archive cannot hold them (adding to a GZIP file writes a file of its own beside it), the copy stays
// and the check-in is no success.
TEST_F(CheckOutCommands, ACheckInPutsTheEditsIntoTheArchiveOrKeepsTheCopy) {
  PARVEL_REQUIRE_TOOL("zip");
  PARVEL_REQUIRE_TOOL("bsdtar");
  namespace fs = std::filesystem;
  // Each "@" stands for the archive's path, filled in per case. The last field says whether the
  // format can take the edit back into the archive.
  const struct {
    const char* archive;
    std::vector<std::string> make;  // run in the folder of notes.txt
    std::vector<std::string> read;  // prints the member
    bool held;
  } cases[] = {
      {"ahead.zip", {"zip", "-q", "@", "notes.txt"}, {"unzip", "-p", "@", "notes.txt"}, true},
      {"ahead.tar", {"bsdtar", "-cf", "@", "notes.txt"}, {"bsdtar", "-xOf", "@", "notes.txt"}, true},
      {"ahead.gz", {"sh", "-c", "gzip -c notes.txt > \"$0\"", "@"}, {"gzip", "-dc", "@"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.archive);
    Desk desk;
    const std::string dir = parvel_test::MakeDir(std::string("check-in-") + c.archive);
    const std::string archive = dir + "/" + c.archive;
    parvel_test::WriteFile(dir + "/notes.txt", "the member, dated ahead\n");
    // Set before the archive is made, so the member is stored three hours ahead and the edit
    // written later is older than the member it replaces.
    fs::last_write_time(dir + "/notes.txt", fs::file_time_type::clock::now() + std::chrono::hours(3));
    const auto with = [&](std::vector<std::string> tool) {
      // Replaces only arguments that are exactly "@". In the GZIP case that is the word after the
      // sh script, which the shell hands to it as $0.
      std::replace(tool.begin(), tool.end(), std::string("@"), archive);
      return tool;
    };
    ASSERT_EQ(parvel_test::RunTool(with(c.make), nullptr, dir), 0);
    // The TAR and GZIP cases need an engine besides the built-in ZIP handling, so the suite's
    // engine is passed in for all three.
    CChildFrame frame(desk.main.Services(archive_fixtures::SuiteEngine()));
    ASSERT_EQ(archive_fixtures::OpenInWindow(frame, archive), 0);
    CTabManagerListView* view = frame.ListView();
    frame.Controller().CheckOutQueue().SetWorkingFolder(
        QString::fromStdString(parvel_test::MakeDir(std::string("work-") + c.archive)));
    SelectRows(view, {"notes.txt"});
    view->OnMarkForCheckOut();
    frame.Controller().OnCheckOut();
    const QString copy = CCheckOutQueue::WorkingCopy(
        frame.Controller().CheckOutQueue().FolderOf(frame.Controller().ArchivePath()), "notes.txt");
    ASSERT_TRUE(QFileInfo(copy).isFile());
    parvel_test::WriteFile(copy.toStdString(), "the edits, made now\n");

    const int result = frame.Controller().CheckInFile(0);
    std::string member;
    // The member is read by an outside tool in both branches, so the archive stays readable even
    // where the edit could not go in.
    ASSERT_EQ(parvel_test::RunTool(with(c.read), &member), 0);
    if (c.held) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(member, "the edits, made now\n");
      EXPECT_FALSE(QFileInfo::exists(copy));
    } else {
      // The refusal has its own result. The copy, now the only place with the edits, must be
      // untouched, and the row must still say that it awaits a check-in.
      EXPECT_EQ(result, archive_jobs::kCheckInNotHeld);
      EXPECT_EQ(parvel_test::ReadFile(copy.toStdString()), "the edits, made now\n");
      EXPECT_EQ(Line(view, "notes.txt"), "  Item decompressed, awaiting Modifications for Check In operations...");
    }
  }
}

// Runs the separate screenshot program with two files checked out and judges the picture it wrote.
TEST_F(CheckOutCommands, TheShotShowsTheStatusLinesOfCheckedOutFiles) {
  const std::string png = parvel_test::ScratchDir() + "/checked-out.png";
  std::string report;
  ASSERT_EQ(
      parvel_test::RunTool(
          {PARVEL_DESK_SHOT, archive_fixtures::SampleZip(), png, "--check-out", "2", "--size", "900x400"}, &report),
      0)
      << report;
  const QImage picture(QString::fromStdString(png));
  // Must hold before the scan: a picture that failed to load is empty and would only show up as a
  // missing line.
  ASSERT_EQ(picture.size(), QSize(900, 400));
  // The lines are drawn in the link colour, which nothing else of the window uses.
  const QRgb line = QApplication::palette().color(QPalette::Link).rgb();
  int linePixels = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) linePixels += picture.pixel(x, y) == line;
  EXPECT_GT(linePixels, 50);
}

TEST_F(CheckOutCommands, AHostileMemberNameNeverReachesAPathOutsideTheWorkingFolder) {
  Desk desk;
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(archive_fixtures::OpenInWindow(frame, archive_fixtures::SampleZip()), 0);
  const std::string work = parvel_test::MakeDir("hostile-work");
  frame.Controller().CheckOutQueue().SetWorkingFolder(QString::fromStdString(work));
  const std::string victim = parvel_test::ScratchDir() + "/victim.txt";
  parvel_test::WriteFile(victim, "keep");
  CheckOutEntry entry;
  // Three steps up would leave the archive's folder below the working folder. The entry goes
  // straight into the queue, so the name is judged where its path is made and not when it is
  // marked.
  entry.memberName = "../../../victim.txt";
  entry.archivePath = frame.Controller().ArchivePath();
  // Filled in as if a copy had been recorded and found changed, so the entry does not look like
  // one that was never checked out.
  entry.modified = 1;
  entry.copySize = 1;
  ASSERT_TRUE(frame.Controller().CheckOutQueue().Add(entry));
  EXPECT_TRUE(
      CCheckOutQueue::WorkingCopy(frame.Controller().CheckOutQueue().FolderOf(entry.archivePath), entry.memberName)
          .isEmpty());
  EXPECT_TRUE(frame.Controller().CheckOutQueue().FindModified().empty());
  // With no working path there is nothing to check in, and the call must report 1 and not success.
  EXPECT_EQ(frame.Controller().CheckInFile(0), 1);
  EXPECT_EQ(parvel_test::ReadFile(victim), "keep");
  // A leading slash does not restart the path: "/etc/passwd" is joined below the archive's folder
  // with a single slash between them.
  EXPECT_EQ(CCheckOutQueue::WorkingCopy("/w/a.zip-1/", "/etc/passwd"), "/w/a.zip-1/etc/passwd");
}

TEST_F(CheckOutCommands, InstallStartsOnlyAnInstallerItExtracted) {
  Desk desk;
  const std::string work = parvel_test::MakeDir("install-src");
  parvel_test::MakeDir("install-src/sub");
  parvel_test::WriteFile(work + "/setup.exe", "MZ first");
  // A second candidate in a subfolder, with different content, so the test can tell which of the
  // two is chosen.
  parvel_test::WriteFile(work + "/sub/install.exe", "MZ second");
  const std::string zip = work + "/Tool.zip";
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-r", zip, "setup.exe", "sub"}, nullptr, work), 0);
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(archive_fixtures::OpenInWindow(frame, zip), 0);
  // Run before the name is asked for, since the search is what settles it.
  ASSERT_TRUE(frame.Controller().Archive().FindInstaller());
  EXPECT_EQ(frame.Controller().InstallerName(), "sub/install.exe") << "the last one listed wins";

  // The extraction fails (a file stands where its folder would be): nothing is started.
  const QString desktop = QDir::homePath() + "/Desktop";
  QDir().mkpath(desktop);
  // Tool.zip is unpacked into a folder "Tool" on the desktop; a plain file of that name keeps the
  // folder from being made.
  parvel_test::WriteFile((desktop + "/Tool").toStdString(), "in the way");
  ModalScript failure;
  failure.Then<CWarnMessageBoxOnOff>(Yes);
  frame.Controller().OnInstallFiles();
  EXPECT_TRUE(failure.Done());
  // Goes through the whole record and does not ask for it to be empty, so only a start of the
  // installer itself fails the test.
  for (const auto& argv : desk.launcher.started) EXPECT_EQ(argv[0].find("install.exe"), std::string::npos);

  QFile::remove(desktop + "/Tool");
  // Clears the record of the failed run, so what is found below was started by the second one.
  desk.launcher.started.clear();
  frame.Controller().OnInstallFiles();
  const std::string installer = (desktop + "/Tool/sub/install.exe").toStdString();
  ASSERT_FALSE(desk.launcher.started.empty());
  bool started = false;
  for (const auto& argv : desk.launcher.started)
    for (const std::string& argument : argv) started = started || argument == installer;
  EXPECT_TRUE(started);
}

TEST_F(CheckOutCommands, SelectAllNoneAndInverse) {
  Desk desk;
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(archive_fixtures::OpenInWindow(frame, archive_fixtures::SampleZip()), 0);
  CTabManagerListView* view = frame.ListView();
  const int rows = view->model()->rowCount();
  // At least four rows leave rows 1 and 3 for the inversion to select once rows 0 and 2 are taken.
  ASSERT_GE(rows, 4);
  for (int row : {0, 2})
    view->selectionModel()->select(view->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  frame.ListView()->ChangeSelection(SelectionChange::Invert);
  QList<int> selected;
  for (const QModelIndex& index : view->selectionModel()->selectedRows()) selected << index.row();
  // The selection model promises no order for its rows, so they are sorted before being compared
  // with the ascending list.
  std::sort(selected.begin(), selected.end());
  QList<int> expected;
  for (int row = 0; row < rows; ++row)
    if (row != 0 && row != 2) expected << row;
  EXPECT_EQ(selected, expected);
  frame.ListView()->ChangeSelection(SelectionChange::SelectAll);
  EXPECT_EQ(view->selectionModel()->selectedRows().size(), rows);
  frame.ListView()->ChangeSelection(SelectionChange::DeselectAll);
  EXPECT_TRUE(view->selectionModel()->selectedRows().isEmpty());
}

}  // namespace
