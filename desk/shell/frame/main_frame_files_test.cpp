/*
 * These tests trigger the main frame's file commands on a real, shown frame, then check three
 * things: the files on disk, the number of archive windows and the questions that were asked. The
 * fixture opens one archive in a folder of its own first, so a window count of 1 is the starting
 * point. Boxes are met in one of two ways: a SetQuestionAnswer callback records each headline and
 * returns a button id, or a ModalScript acts on the real dialogs in the order they were queued.
 * Either must be in place before the command is triggered, because a modal dialog holds trigger()
 * until it closes. Archives the program writes are read back with the unzip tool, not with the
 * program's own reader.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "common/ui/dialogs/add_files_dlg.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/utility/maker_links.h"
#include "desk/archive/window/child_frame.h"
#include "desk/archive/window/properties_pane.h"
#include "desk/archive/window/rename_zip_dlg.h"
#include "desk/archive/testing/archive_fixtures.h"
#include "desk/commands/desk_texts.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/frame/new_zip_dialog.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/html_view.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

// Gives each test a frame with dir/one.zip open and active, so a command that needs an archive can
// be triggered at once.
class MainFrameFiles : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    // The frame is made before the first ASSERT: googletest runs TearDown even after a fatal
    // failure in SetUp, and TearDown dereferences the frame.
    frame = std::make_unique<CMainFrame>();
    ASSERT_TRUE(frame->Create());
    frame->show();
    dir = parvel_test::MakeDir("frame-files");
    archive = dir + "/one.zip";
    std::filesystem::copy_file(archive_fixtures::SampleZip(), archive);
    ASSERT_EQ(frame->OpenArchive(QString::fromStdString(archive), nullptr, true), 0);
  }
  // The frame is destroyed only with the fixture, after this. The reset comes first so that the
  // closing frame does not store its settings for the next test.
  void TearDown() override { frame->ResetSettings(false); }
  // Counts every window of the MDI area, whether or not it shows an archive.
  int Windows() const { return static_cast<int>(frame->Area()->subWindowList().size()); }

  std::unique_ptr<CMainFrame> frame;
  std::string dir;
  std::string archive;
};

TEST_F(MainFrameFiles, DeleteAsksRemovesTheFileAndClosesItsWindow) {
  std::vector<int> asked;
  frame->SetQuestionAnswer([&](int headline) {
    asked.push_back(headline);
    // The headline is recorded before the size is tested, so size 1 means the very first question.
    // That one is cancelled, and each later one gets OK.
    return headline == desk_text::DeleteHeadline && asked.size() == 1 ? IDCANCEL : IDOK;
  });
  frame->Command(DeskCommand::DeleteZip)->trigger();  // No
  EXPECT_TRUE(std::filesystem::exists(archive));
  EXPECT_EQ(Windows(), 1);

  std::filesystem::remove(archive);  // gone behind the program's back: the failure is told
  frame->Command(DeskCommand::DeleteZip)->trigger();
  // Three headlines from two triggers: the question that was cancelled, the question answered OK,
  // and the failure box, which uses the same headline. The window stays, since nothing was
  // deleted.
  EXPECT_EQ(asked, (std::vector<int>{desk_text::DeleteHeadline, desk_text::DeleteHeadline, desk_text::DeleteHeadline}));
  EXPECT_EQ(Windows(), 1);

  std::filesystem::copy_file(archive_fixtures::SampleZip(), archive);
  frame->Command(DeskCommand::DeleteZip)->trigger();
  EXPECT_FALSE(std::filesystem::exists(archive));
  // QTRY_COMPARE keeps the event loop running while it waits, so the window may close after
  // trigger() has returned.
  QTRY_COMPARE(Windows(), 0);
}

// A mail program that is still running when the wait is over and then fails is told when it ends, in
// the box of a failed mail program, and one that ends well says nothing.
TEST_F(MainFrameFiles, AMailProgramThatFailsLateIsToldWhenItEnds) {
  shell::RecordingLauncher launcher;
  launcher.answer = {0, -1};
  std::vector<int> asked;
  frame->SetQuestionAnswer([&](int headline) {
    asked.push_back(headline);
    return IDOK;
  });
  // The order matters: status 0 goes first, so the emptiness check of the second pass also proves
  // that a mail program that ended well was not reported. Status 4 then leaves exactly one
  // headline.
  for (const int status : {0, 4}) {
    frame->Command(DeskCommand::EmailZip)->trigger();
    ASSERT_EQ(launcher.started.back().front(), "xdg-email");
    EXPECT_TRUE(asked.empty()) << "nothing is told before the mail program ends";
    launcher.EndLate(status);
  }
  EXPECT_EQ(asked, std::vector<int>{desk_text::MailSeriousHeadline});
}

TEST_F(MainFrameFiles, TheWindowFollowsARenamedArchive) {
  parvel_ui_test::ModalScript script;
  // Queued before the trigger, since the rename dialog blocks trigger() until the click on OK. The
  // name is typed without an extension, and the file must still come out as renamed.zip.
  script.Then<CRenameZipDlg>([](CRenameZipDlg* dialog) {
    dialog->findChild<QComboBox*>("name")->setEditText("renamed");
    QTest::mouseClick(dialog->findChild<CImageButton*>("ok"), Qt::LeftButton);
  });
  frame->Command(DeskCommand::RenameZip)->trigger();
  EXPECT_TRUE(script.Done());
  EXPECT_FALSE(std::filesystem::exists(archive));
  EXPECT_TRUE(std::filesystem::exists(dir + "/renamed.zip"));
  // Still one window: the open one takes the new name, with no second window beside it and none
  // lost.
  QTRY_COMPARE(Windows(), 1);
  EXPECT_TRUE(frame->Area()->subWindowList().first()->windowTitle().contains("renamed.zip"));
}

// Every road to a missing tool, the menus' and those the panes reach by number, gives one warning.
TEST_F(MainFrameFiles, AMissingWizardGetsOneWarning) {
  std::vector<int> asked;
  frame->SetQuestionAnswer([&](int headline) {
    asked.push_back(headline);
    return IDOK;
  });
  for (DeskCommand command : {DeskCommand::Wizard, DeskCommand::WizardNew, DeskCommand::WizardExtract,
                              DeskCommand::WizardUpdate, DeskCommand::BatchTool, DeskCommand::SearchZipFiles}) {
    SCOPED_TRACE(CommandId(command));
    // Cleared for each command, so the comparison below demands exactly one warning from each
    // rather than a total over the loop.
    asked.clear();
    ASSERT_NE(frame->Command(command), nullptr);
    frame->Command(command)->trigger();
    EXPECT_EQ(asked, std::vector<int>{desk_text::ToolWarningHeadline});
  }
}

TEST_F(MainFrameFiles, AMissingHelpFileAsksBeforeTheOnlinePages) {
  std::vector<int> asked;
  // Captured by reference, so changing it between the calls changes the reply: first a refusal,
  // then a consent.
  int answer = IDCANCEL;
  frame->SetQuestionAnswer([&](int headline) {
    asked.push_back(headline);
    return answer;
  });
  const QString missing = QString::fromStdString(dir + "/none.chm");
  // A refusal returns 0 and leaves the pane hidden. With OK the same call returns 1 and shows the
  // pane.
  EXPECT_EQ(frame->ShowHelpTopic(missing, "ostrel faq.html", "about:blank"), 0);
  EXPECT_FALSE(frame->Pane(CMainFrame::kHelpPaneId)->isVisible());
  answer = IDOK;
  EXPECT_EQ(frame->ShowHelpTopic(missing, "ostrel faq.html", "about:blank"), 1);
  EXPECT_TRUE(frame->Pane(CMainFrame::kHelpPaneId)->isVisible());
  EXPECT_EQ(asked, (std::vector<int>{desk_text::HelpFileMissingHeadline, desk_text::HelpFileMissingHeadline}));
  // With no help file named at all there is nothing to miss: the address is shown without a
  // question, so the count stays at 2.
  EXPECT_EQ(frame->ShowHelpTopic(QString(), "x", "about:blank"), 1);
  EXPECT_EQ(asked.size(), 2u);
}

// The typed name wins over the filter; New asks before it takes the name of a file that exists, and
// writes nothing itself: the window of the new archive waits for its first add.
TEST_F(MainFrameFiles, FileNewTakesTheTypedNameAndWritesNothingBeforeTheAdd) {
  parvel_test::WriteFile(dir + "/kept.zip", "other");
  std::vector<int> asked;
  frame->SetQuestionAnswer([&](int headline) {
    asked.push_back(headline);
    return IDCANCEL;
  });
  QString chosen = QString::fromStdString(dir + "/kept.zip");
  // If the filter won over the typed name, kept.zip would become kept.tar, which does not exist,
  // and no question would be asked. The one question below therefore proves that the name decided.
  int filter = 6;  // TAR
  // The chooser stands in for the file dialog. It reads chosen and filter by reference, so each
  // later step only sets these two before it triggers New again.
  frame->SetNewZipChooser([&](int* chosenFilter, bool* continueWithAddFiles) {
    *chosenFilter = filter;
    *continueWithAddFiles = false;
    return chosen;
  });
  frame->Command(DeskCommand::NewZip)->trigger();  // kept.zip exists: No leaves it alone
  EXPECT_EQ(asked, std::vector<int>{desk_text::FileExistsHeadline});
  EXPECT_EQ(parvel_test::ReadFile(dir + "/kept.zip"), "other");
  EXPECT_FALSE(std::filesystem::exists(dir + "/kept.tar"));
  EXPECT_EQ(Windows(), 1);

  // The opposite mismatch: the name says .tar and the filter says ZIP. The window must carry
  // mk.tar and the type TAR, while neither mk.tar nor mk.zip is on disk yet.
  chosen = QString::fromStdString(dir + "/mk.tar");
  filter = 1;  // ZIP
  frame->Command(DeskCommand::NewZip)->trigger();
  EXPECT_FALSE(std::filesystem::exists(dir + "/mk.tar"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/mk.zip"));
  ASSERT_EQ(Windows(), 2);
  EXPECT_EQ(frame->ActiveArchivePath(), dir + "/mk.tar");
  EXPECT_EQ(frame->ActiveArchiveWindow()->Controller().ArchiveType(), ArchiveType::TAR);
  // Still the one question from kept.zip: a free name is taken without asking.
  EXPECT_EQ(asked.size(), 1u);

  // A new .tgz could never be filled: New says so and makes nothing, over an existing file neither.
  filter = 7;
  // Neither name has an extension, so here the filter supplies .tgz. "/other" is free and "/kept"
  // meets the existing kept.tgz. Both must give the .tgz message alone, without the question about
  // an existing file.
  for (const char* name : {"/other", "/kept"}) {
    asked.clear();
    parvel_test::WriteFile(dir + "/kept.tgz", "older");
    chosen = QString::fromStdString(dir + name);
    frame->Command(DeskCommand::NewZip)->trigger();
    EXPECT_EQ(asked, std::vector<int>{desk_text::NewTgzHeadline}) << name;
    EXPECT_FALSE(std::filesystem::exists(dir + "/other.tgz"));
    EXPECT_EQ(parvel_test::ReadFile(dir + "/kept.tgz"), "older");
    EXPECT_EQ(Windows(), 2);
  }
}

// File New over an archive: the question names it and what it holds; the archive stays byte for byte
// while the files are chosen, a cancel there leaves it and opens nothing, and the add puts the new
// archive, holding what was added alone, in its place.
TEST_F(MainFrameFiles, FileNewOverAnArchiveKeepsItUntilTheNewOneIsWritten) {
  std::vector<std::string> members;
  // Twenty members, the number that the question must state further down.
  for (int n = 1; n <= 20; ++n) {
    members.push_back("src/m" + std::to_string(n) + ".txt");
    parvel_test::WriteFile(dir + "/" + members.back(), "member " + std::to_string(n));
  }
  parvel_test::WriteFile(dir + "/new.txt", "the new archive's one file");
  const std::string keep = dir + "/keep.zip";
  // The -D switch keeps folder entries out, so the archive holds the 20 files and nothing else to
  // count.
  std::vector<std::string> zip = {"zip", "-qD", keep};
  zip.insert(zip.end(), members.begin(), members.end());
  ASSERT_EQ(parvel_test::RunTool(zip, nullptr, dir), 0);
  // The exact bytes, compared both while the add dialog is open and after the cancel.
  const std::string old = parvel_test::ReadFile(keep);
  frame->SetNewZipChooser([&](int* filter, bool* continueWithAddFiles) {
    *filter = 1;
    *continueWithAddFiles = true;
    return QString::fromStdString(keep);
  });
  // The cancelled pass must come first: it leaves the 20 members in place, so the second pass
  // meets the same question and the same old bytes. After the adding pass the archive holds one
  // member.
  for (const bool add : {false, true}) {
    SCOPED_TRACE(add ? "files added" : "add-files dialog cancelled");
    QString question;
    bool keptWhileChoosing = false;
    parvel_ui_test::ModalScript script;
    script
        .Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
          question = box->findChild<QWidget*>("message")->property("text").toString();
          QTest::mouseClick(box->findChild<QWidget*>("yes"), Qt::LeftButton);
        })
        .Then<CXTAddFilesDialog>([&](CXTAddFilesDialog* dialog) {
          // Read from inside the open dialog, because by the time trigger() returns the new
          // archive may already have replaced the old one.
          keptWhileChoosing = parvel_test::ReadFile(keep) == old;
          if (!add) return dialog->reject();
          dialog->ChangeFolder(QString::fromStdString(dir));
          dialog->SelectNames({"new.txt"});
          // Without the full path the member is stored as plain new.txt, which the listing below
          // expects.
          dialog->findChild<QCheckBox*>("fullPath")->setChecked(false);
          dialog->accept();
        });
    frame->Command(DeskCommand::NewZip)->trigger();
    ASSERT_TRUE(script.Done());
    EXPECT_EQ(question.toStdString(),
              "ZIP File 'keep.zip' already exists and contains 20 item(s).\nThe new ZIP File will replace it and "
              "everything it holds. Do you want to replace it?");
    EXPECT_TRUE(keptWhileChoosing);
    std::string names;
    // The -Z1 switch prints one member name per line and nothing else, so the output can be
    // compared as a whole.
    EXPECT_EQ(parvel_test::RunTool({"unzip", "-Z1", keep}, &names), 0) << names;
    if (!add) {
      EXPECT_EQ(parvel_test::ReadFile(keep), old);
      EXPECT_EQ(Windows(), 1) << "no window claims an empty archive over it";
      continue;
    }
    EXPECT_EQ(names, "new.txt\n");
    EXPECT_EQ(parvel_test::RunTool({"unzip", "-tq", keep}), 0);
    ASSERT_EQ(Windows(), 2);
    EXPECT_EQ(frame->ActiveArchivePath(), keep);
    EXPECT_EQ(frame->ActiveArchiveWindow()->Controller().Browser().Members().size(), 1u);
  }
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  // A directory iterator gives its entries in no set order. It does not descend either, so the 20
  // source files appear as the single entry src.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"keep.zip", "new.txt", "one.zip", "src"})) << "no temporary stays";
}

// The properties pane of a new archive's window fills at its first add and follows every later change
// (an add, a delete): the file's size, the counts and the encrypted members.
TEST_F(MainFrameFiles, ThePropertiesOfANewArchiveFollowEveryChange) {
  parvel_test::WriteFile(dir + "/plain.txt", std::string(5000, 'p'));
  parvel_test::WriteFile(dir + "/secret.txt", std::string(3000, 's'));
  const std::string fresh = dir + "/fresh.zip";
  frame->SetNewZipChooser([&](int* filter, bool* continueWithAddFiles) {
    *filter = 1;
    *continueWithAddFiles = true;
    return QString::fromStdString(fresh);
  });
  // Makes the handler for one add dialog. The handler runs later, when the dialog opens, so it
  // holds the name by value: a reference to the parameter would dangle once addDialog has
  // returned.
  const auto addDialog = [this](const QString& name, bool encrypt) {
    return [this, name, encrypt](CXTAddFilesDialog* dialog) {
      dialog->ChangeFolder(QString::fromStdString(dir));
      dialog->SelectNames({name});
      dialog->findChild<QCheckBox*>("fullPath")->setChecked(false);
      dialog->findChild<QCheckBox*>("encryption")->setChecked(encrypt);
      dialog->accept();
    };
  };
  parvel_ui_test::ModalScript script;
  script.Then<CXTAddFilesDialog>(addDialog("plain.txt", false));
  frame->Command(DeskCommand::NewZip)->trigger();
  ASSERT_TRUE(script.Done());
  ASSERT_EQ(frame->ActiveArchivePath(), fresh);
  // The same pane object is read after every change, so the test shows that the pane is updated in
  // place and not only filled when a window is made.
  const CPropertiesPane& pane = *frame->ActiveArchiveWindow()->PropertiesPane();
  EXPECT_EQ(pane.RowValue("Path").toStdString(), fresh);
  EXPECT_EQ(pane.RowValue("Files"), "1");
  // The expected size is worked out from the file on disk at this moment, so it moves with each
  // add and delete.
  EXPECT_EQ(pane.RowValue("Size"), archive_fixtures::ShownFileSize(fresh));
  EXPECT_EQ(pane.RowValue("Encrypted Files"), "0");

  // Two dialogs from one command: the add dialog with encryption checked, then the password
  // dialog, where both fields must hold the same text.
  script.Then<CXTAddFilesDialog>(addDialog("secret.txt", true))
      .Then<CZIPandAESForAddEncryptionDlg>([](CZIPandAESForAddEncryptionDlg* dialog) {
        dialog->findChild<QLineEdit*>("password")->setText("s3cret");
        dialog->findChild<QLineEdit*>("verify")->setText("s3cret");
        QTest::mouseClick(dialog->findChild<QWidget*>("ok"), Qt::LeftButton);
      });
  frame->Command(DeskCommand::AddFiles)->trigger();
  ASSERT_TRUE(script.Done());
  EXPECT_EQ(pane.RowValue("Files"), "2");
  EXPECT_EQ(pane.RowValue("Size"), archive_fixtures::ShownFileSize(fresh));
  EXPECT_EQ(pane.RowValue("Encrypted Files"), "1");

  // Delete works on the selected rows. Removing only the encrypted member takes Files from 2 to 1
  // and Encrypted Files from 1 to 0.
  archive_fixtures::SelectRows(frame->ActiveArchiveWindow()->ListView(), {"secret.txt"});
  script.Then<CWarnMessageBoxOnOff>(
      [](CWarnMessageBoxOnOff* box) { QTest::mouseClick(box->findChild<QWidget*>("yes"), Qt::LeftButton); });
  frame->Command(DeskCommand::DeleteFiles)->trigger();
  ASSERT_TRUE(script.Done());
  EXPECT_EQ(pane.RowValue("Files"), "1");
  EXPECT_EQ(pane.RowValue("Size"), archive_fixtures::ShownFileSize(fresh));
  EXPECT_EQ(pane.RowValue("Encrypted Files"), "0");
}

// The file manager's "Zip files using": File New proposes the archive beside the item, the add dialog
// opens with the item selected, and a cancel of either step leaves no file and no window behind.
TEST_F(MainFrameFiles, ZippingAnItemProposesItsArchiveAndAddsIt) {
  parvel_test::WriteFile(dir + "/notes.txt", "some notes\n");
  parvel_test::WriteFile(dir + "/photos/sea.svg", "<svg/>");
  // One row for each way through the two dialogs. A null listed means that one of them is
  // cancelled; otherwise it is what unzip -Z1 must print. The cancelled notes.txt rows stand
  // before the one that completes, because they require that notes.zip does not exist.
  const struct {
    const char* item;
    const char* archive;
    bool nameChosen;
    bool filesChosen;
    const char* listed;
  } cases[] = {
      {"notes.txt", "notes.zip", false, false, nullptr},
      {"notes.txt", "notes.zip", true, false, nullptr},
      {"notes.txt", "notes.zip", true, true, "notes.txt\n"},
      {"photos", "photos.zip", true, true, "photos/sea.svg\n"},
  };
  // Starts at 1 for one.zip and is raised only by a completed row, so it goes to 2 for notes.zip
  // and 3 for photos.zip.
  int windows = Windows();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.item) + (c.nameChosen ? " name" : "") + (c.filesChosen ? " files" : ""));
    QString proposedFolder, proposedName, addFolder, addName;
    parvel_ui_test::ModalScript script;
    script.Then<CXTNewZIPFileDialog>([&](CXTNewZIPFileDialog* dialog) {
      QFileDialog* files = dialog->FileDialog();
      proposedFolder = files->directory().absolutePath();
      proposedName = files->selectedFiles().value(0);
      // QFileDialog::accept is protected, but it is a slot, so it can be invoked by name.
      if (c.nameChosen)
        QMetaObject::invokeMethod(files, "accept");
      else
        dialog->reject();
    });
    // Queued only when the name is accepted. After a cancel no add dialog opens, and the script
    // would be left waiting for it.
    if (c.nameChosen)
      script.Then<CXTAddFilesDialog>([&](CXTAddFilesDialog* dialog) {
        addFolder = dialog->CurrentFolder();
        addName = dialog->findChild<QLineEdit*>("fileName")->text();
        // The photos row needs the subfolders box to reach sea.svg. With the full path off, the
        // member still keeps the folder it was chosen by: photos/sea.svg.
        dialog->findChild<QCheckBox*>("subfolders")->setChecked(true);
        dialog->findChild<QCheckBox*>("fullPath")->setChecked(false);
        if (c.filesChosen)
          dialog->accept();
        else
          dialog->reject();
      });
    frame->ZipIntoNewArchive(dir + "/" + c.item);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(proposedFolder.toStdString(), dir);
    EXPECT_EQ(proposedName.toStdString(), dir + "/" + c.archive);
    const std::string archive = dir + "/" + c.archive;
    if (c.nameChosen) {
      EXPECT_EQ(addFolder.toStdString(), dir);
      EXPECT_EQ(addName.toStdString(), c.item);
    }
    if (!c.listed) {
      EXPECT_FALSE(std::filesystem::exists(archive));
      EXPECT_EQ(Windows(), windows);
      continue;
    }
    std::string names;
    EXPECT_EQ(parvel_test::RunTool({"unzip", "-Z1", archive}, &names), 0) << names;
    EXPECT_EQ(names, c.listed);
    EXPECT_EQ(Windows(), ++windows);
    EXPECT_EQ(frame->ActiveArchivePath(), archive);
  }
}

TEST_F(MainFrameFiles, TheMakersPagesOpenInTheBrowser) {
  QStringList opened;
  parvel_ui::SetDesktopOpener([&](const QUrl& url) { opened << url.toString(); });
  using C = DeskCommand;
  for (C command : {C::HomePage, C::MoreDownloads, C::SupportPage}) frame->Command(command)->trigger();
  // The opener is set for the whole process and refers to the local list, so it is taken back
  // before the list goes out of scope.
  parvel_ui::SetDesktopOpener(nullptr);
  EXPECT_EQ(opened, (QStringList{kMakerWebPage, kMakerDownloadsPage, kMakerSupportPage}));
}

}  // namespace
