/*
 * Drives the archive window's add, extract, check-out and view commands through their real
 * dialogs, then checks the outcome with outside tools, file contents and status texts. A typical
 * test builds a Desk, a CChildFrame on the Desk's services and a ModalScript, then calls a command
 * on the frame's list view or controller. The command opens its dialogs while it runs, so the
 * script must hold the answers, in the order the dialogs come, before the call. Options, status
 * texts, opened paths and launches are kept in the Desk, which is declared ahead of the frame that
 * uses it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "common/settings/options_store.h"
#include "common/ui/dialogs/add_files_dlg.h"
#include "common/ui/progress/operation_progress_adapter.h"
#include "common/ui/dialogs/ask_user_dlg.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/dialogs/extract_to_dlg.h"
#include "common/ui/dialogs/extract_to_rules.h"
#include "common/ui/dialogs/profile_history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/archive/testing/archive_fixtures.h"
#include "desk/archive/testing/command_desk.h"
#include "platform/chmkit/chm_test_fixture.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using archive_fixtures::SelectRows;

// The result is 0 when the archive was opened; the callers assert that before they touch the rows.
int Open(CChildFrame& frame, const std::string& path) { return archive_fixtures::OpenInWindow(frame, path); }
std::string Copy(const std::string& file, const std::string& folder) {
  return archive_fixtures::CopyInto(file, folder);
}

using ArchiveCommands = parvel_ui_test::QtTest;

using parvel_ui_test::ModalScript;

// Finds the button by its Qt object name. The assertion returns from this helper alone, so after a
// missing button the calling step carries on and the dialog is left unanswered.
void Click(QWidget* dialog, const char* button) {
  auto* target = dialog->findChild<QWidget*>(button);
  ASSERT_NE(target, nullptr) << button;
  QTest::mouseClick(target, Qt::LeftButton);
}

// Reads the text as a Qt property, so the test need not know which widget class shows the message.
// A widget without such a property would give an empty string.
QString BoxMessage(CWarnMessageBoxOnOff* box) {
  return box->findChild<QWidget*>("message")->property("text").toString();
}

// Answers a warning box with a button, keeping its message.
std::function<void(CWarnMessageBoxOnOff*)> Answer(const char* button, QString* message) {
  // The closure copies the pointer, not the string, so the caller's QString must outlive the
  // command that raises the box. An untouched string afterwards means that the box never came.
  return [=](CWarnMessageBoxOnOff* box) {
    *message = BoxMessage(box);
    // Clicked last, because the click ends the box and its text has to be read while it stands.
    Click(box, button);
  };
}

// The add dialog on the sample files with these names chosen.
std::function<void(CXTAddFilesDialog*)> Choose(const QStringList& names, int action, bool fullPath,
                                               bool encrypt = false) {
  // Copies its arguments, since the closure runs later, from inside the add command, when the
  // caller's temporaries such as the name list are gone.
  return [=](CXTAddFilesDialog* dialog) {
    // The folder is changed first because the names chosen next are those of the sample folder.
    dialog->ChangeFolder(QString::fromStdString(archive_fixtures::SampleFiles()));
    dialog->SelectNames(names);
    // The index is the row in the action list, not the code saved in the options: 0 is Add, 1
    // Update, 2 Freshen.
    dialog->findChild<QComboBox*>("action")->setCurrentIndex(action);
    dialog->findChild<QCheckBox*>("subfolders")->setChecked(true);
    dialog->findChild<QCheckBox*>("fullPath")->setChecked(fullPath);
    dialog->findChild<QCheckBox*>("encryption")->setChecked(encrypt);
    dialog->accept();
  };
}

std::string Listing(const std::string& zip) {
  std::string names;
  // With -Z1 unzip prints one member name to a line and nothing else, so the output can be
  // compared as it is. On failure the same string holds what the tool said.
  EXPECT_EQ(parvel_test::RunTool({"unzip", "-Z1", zip}, &names), 0) << names;
  return names;
}

// The extract command shows its dialog while this option is 1. Tests that want a run without the
// extract-to dialog set it back to 0 after building the Desk.
struct Desk : CommandDesk {
  Desk() { options.PromptOnZipCommand = 1; }
};

TEST_F(ArchiveCommands, EachAddActionAndPathModeWritesWhatUnzipLists) {
  const std::string files = archive_fixtures::SampleFiles();
  // ZIP member names carry no leading slash, so the first character is dropped: with samples in
  // /tmp/s the prefix is tmp/s/ and a full-path add of c.txt is listed as tmp/s/c.txt.
  const std::string fullPrefix = files.substr(1) + "/";
  const struct {
    const char* name;
    bool existing;  // add to a copy of the sample ZIP, else to a new archive
    QStringList chosen;
    int action;  // row: Add, Update, Freshen
    bool fullPath;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"relative add to a new archive",
       false,
       {"readme.txt", "docs"},
       0,
       false,
       {"readme.txt", "docs/guide/numbers.txt", "docs/Guide2/x.md"},
       {"c.txt", fullPrefix + "readme.txt"}},
      {"full paths", false, {"c.txt"}, 0, true, {fullPrefix + "c.txt"}, {"c.txt"}},
      {"update adds what is new", true, {"c.txt"}, 1, false, {"c.txt", "readme.txt"}, {}},
      {"freshen adds nothing new", true, {"c.txt"}, 2, false, {"readme.txt"}, {"c.txt"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Desk desk;
    CChildFrame frame(desk.main.Services());
    const std::string zip = parvel_test::MakeDir("add") + "/made.zip";
    // The archive starts with readme.txt alone, so c.txt is a new name to it: Update has to store
    // it and Freshen has to leave it out.
    if (test.existing) {
      ASSERT_EQ(parvel_test::RunTool({"zip", "-q", zip, "readme.txt"}, nullptr, files), 0);
    }
    ModalScript script;
    script.Then<CXTAddFilesDialog>(Choose(test.chosen, test.action, test.fullPath));
    // The freshen finds nothing to store, and says so.
    QString said;
    // The box is scripted for Freshen alone. In the other cases the text stays empty, which the
    // comparison after the run relies on.
    if (test.action == 2) script.Then<CWarnMessageBoxOnOff>(Answer("yes", &said));
    const QString path = QString::fromStdString(zip);
    frame.ListView()->AddFiles(&path, ArchiveType::ZIP);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(said.isEmpty(), test.action != 2) << said.toStdString();
    // Maps the dialog's row to the code the options keep: row 0 is saved as 4, row 1 as 3 and row
    // 2 as 1. Reordering the rows in the dialog would need this table changed with it.
    constexpr int kActionCodes[] = {4, 3, 1};
    EXPECT_EQ(desk.options.AddFilesActionValueMode, kActionCodes[test.action]);
    EXPECT_EQ(desk.options.AddFilesValueMode, test.fullPath ? 1 : 0);
    EXPECT_EQ(desk.main.openedPaths, QStringList{path}) << "the window is reloaded after the add";
    // The newline in front lets the first name be matched as a whole line like the rest. Searching
    // for "\nc.txt\n" then does not hit tmp/s/c.txt, which a plain search for c.txt would.
    const std::string names = "\n" + Listing(zip);
    for (const std::string& name : test.present)
      EXPECT_NE(names.find("\n" + name + "\n"), std::string::npos) << name << names;
    for (const std::string& name : test.absent)
      EXPECT_EQ(names.find("\n" + name + "\n"), std::string::npos) << name << names;
  }
}

// The window of File New holds what is added to it alone, whether a file of its name stood there or not.
TEST_F(ArchiveCommands, TheWindowOfFileNewTakesTheFilesAddedAndNothingOfAnOldArchive) {
  for (const bool over : {false, true})
    for (const int action : {0, 1}) {  // Add, Update
      SCOPED_TRACE(std::to_string(action) + (over ? " over an archive" : ""));
      Desk desk;
      CChildFrame frame(desk.main.Services());
      const std::string folder = parvel_test::MakeDir("file-new");
      const std::string zip = folder + "/new.zip";
      if (over) {
        // The sample archive is put under the very name the new archive will take, so its members
        // would show in the final listing if the add kept them.
        ASSERT_TRUE(QFile::rename(QString::fromStdString(Copy(archive_fixtures::SampleZip(), folder)), zip.c_str()));
      }
      const QString path = QString::fromStdString(zip);
      frame.Controller().StartNewArchive(path, ArchiveType::ZIP);
      // The window must start empty even when an archive stands at that path; its members may not
      // be read in.
      EXPECT_EQ(frame.Controller().Browser().Members().size(), 0u);
      QString failure;
      ModalScript script;
      // The second step is there to catch a failure box and keep its text. A good run never
      // reaches it, so Done() is not checked here and an empty string is the proof.
      script.Then<CXTAddFilesDialog>(Choose({"readme.txt", "docs"}, action, false))
          .Then<CWarnMessageBoxOnOff>(Answer("yes", &failure));
      frame.ListView()->AddFiles(&path, ArchiveType::ZIP);
      EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
      EXPECT_TRUE(
          desk.main.statusTexts.contains("No errors reported! All Selected Files Successfully Added to ZIP 'new.zip'!"))
          << desk.main.statusTexts.join('|').toStdString();
      EXPECT_EQ(desk.main.openedPaths, QStringList{path});
      // The whole listing is compared, not single names, so a leftover such as c.txt from the old
      // archive would fail it, as would a separate entry for the docs folder.
      EXPECT_EQ(Listing(zip), "readme.txt\ndocs/Guide2/x.md\ndocs/guide/numbers.txt\n");
    }
}

// Freshen, kept from the Advanced dialog, is named by the Simple one; with nothing newer it stores
// nothing, which the window says, and the archive stays as it was.
TEST_F(ArchiveCommands, ASimpleAddNamesItsActionAndAFreshenThatStoredNothingSaysSo) {
  Desk desk;
  // Both forms of the remembered action are set to agree: row 2 in the list and code 1 in the
  // options both mean Freshen.
  desk.options.AddFilesActionIndexInCombo = 2;
  desk.options.AddFilesActionValueMode = 1;
  CChildFrame frame(desk.main.Services());
  const std::string zip = parvel_test::MakeDir("freshen-held") + "/held.zip";
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", zip, "readme.txt"}, nullptr, archive_fixtures::SampleFiles()), 0);
  // The bytes are kept before the run, so that even a rewrite with the same members would be
  // noticed at the end.
  const std::string held = parvel_test::ReadFile(zip);
  const QString path = QString::fromStdString(zip);
  ASSERT_EQ(frame.Controller().LoadArchive(&path, nullptr), 0);
  QString named;
  // Starts as the opposite of what is expected, so the check cannot pass unless the dialog step
  // really ran and wrote to it.
  bool optionsShown = true;
  ModalScript script;
  script.Then<CXTAddFilesDialog>([&](CXTAddFilesDialog* dialog) {
    // Read without an assertion, so the dialog is always accepted.
    const auto* action = dialog->findChild<QWidget*>("actionInUse");
    // isVisibleTo asks whether the widget would show along with the dialog, so the answer does not
    // hang on the dialog being on screen at that moment.
    if (action && action->isVisibleTo(dialog)) named = action->property("text").toString();
    optionsShown = dialog->findChild<QWidget*>("optionsArea")->isVisibleTo(dialog);
    dialog->ChangeFolder(QString::fromStdString(archive_fixtures::SampleFiles()));
    dialog->SelectNames({"readme.txt"});
    dialog->accept();
  });
  QString said;
  script.Then<CWarnMessageBoxOnOff>(Answer("yes", &said));
  frame.ListView()->AddFiles(&path, ArchiveType::ZIP);
  ASSERT_TRUE(script.Done());
  EXPECT_FALSE(optionsShown);
  EXPECT_EQ(named, "Action: Freshen");
  // The member was zipped from the same readme.txt that is chosen here, so the file is not newer
  // and Freshen has nothing to store.
  EXPECT_EQ(said, "Nothing was added: no selected file is newer than its member");
  EXPECT_TRUE(desk.main.statusTexts.contains("Nothing was added: no selected file is newer than its member"))
      << desk.main.statusTexts.join('|').toStdString();
  EXPECT_FALSE(desk.main.statusTexts.join('|').contains("Successfully Added"));
  // Byte for byte the same: a Freshen without work must not rewrite the archive.
  EXPECT_EQ(parvel_test::ReadFile(zip), held);
}

// The window's archive deleted by another program: a command says it is gone and does nothing.
TEST_F(ArchiveCommands, ACommandOnAnArchiveDeletedSinceItWasListedSaysItIsGone) {
  Desk desk;
  CChildFrame frame(desk.main.Services());
  const std::string folder = parvel_test::MakeDir("gone");
  const std::string zip = Copy(archive_fixtures::SampleZip(), folder);
  ASSERT_EQ(Open(frame, zip), 0);
  // Removed after the window has listed it, so the rows are still there and the command itself has
  // to notice that the file is missing.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(zip)));
  QString message;
  ModalScript script;
  script.Then<CWarnMessageBoxOnOff>(Answer("yes", &message));  // its one button, OK
  frame.Controller().OnFastExtract(true);
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(message.contains("is no longer there")) << message.toStdString();
  // The folder held the archive alone, so it must now be empty. A destination folder made before
  // the check for the archive would show up here.
  EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{})
      << "nothing extracted, nothing made";
}

TEST_F(ArchiveCommands, EncryptionOnlyWhenTheAddAsksForItAndEachKindReadsBackWith7zz) {
  PARVEL_REQUIRE_TOOL("7zz");
  const struct {
    const char* name;
    bool aes;
    // The row in the key length list: 0 is 128 bits and 2 is 256. It goes unused for ZipCrypto,
    // whose branch never touches that list.
    int keyRow;  // 128, 192, 256
    const char* method;
  } kinds[] = {{"ZipCrypto", false, 0, "ZipCrypto"}, {"AES-128", true, 0, "AES-128"}, {"AES-256", true, 2, "AES-256"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    Desk desk;
    CChildFrame frame(desk.main.Services());
    const std::string zip = parvel_test::MakeDir("encrypted") + "/secret.zip";
    ModalScript script;
    script.Then<CXTAddFilesDialog>(Choose({"readme.txt"}, 0, false, true))
        .Then<CZIPandAESForAddEncryptionDlg>([&](CZIPandAESForAddEncryptionDlg* dialog) {
          if (kind.aes) {
            Click(dialog, "aes");
            auto* keyLength = dialog->findChild<QComboBox*>("keyLength");
            keyLength->setCurrentIndex(kind.keyRow);
            // setCurrentIndex does not emit activated, which Qt sends only for a user's choice. It
            // is emitted by hand so that whatever the dialog connects to it runs as it would after
            // a real pick.
            emit keyLength->activated(kind.keyRow);
          } else {
            Click(dialog, "zip");
          }
          // The password is typed twice, in password and verify, before OK is clicked.
          dialog->findChild<QLineEdit*>("password")->setText("s3cret pass");
          dialog->findChild<QLineEdit*>("verify")->setText("s3cret pass");
          Click(dialog, "ok");
        });
    const QString path = QString::fromStdString(zip);
    frame.ListView()->AddFiles(&path, ArchiveType::ZIP);
    ASSERT_TRUE(script.Done());
    std::string report;
    // 7zz takes the password joined to -p, here with its space inside one argument. Exit code 0
    // means the member was decrypted and its check value matched.
    EXPECT_EQ(parvel_test::RunTool({"7zz", "t", "-ps3cret pass", zip}, &report), 0) << report;
    // The wrong password must fail; otherwise the run above would also pass on an archive that was
    // not encrypted at all.
    EXPECT_NE(parvel_test::RunTool({"7zz", "t", "-pwrong", zip}, &report), 0);
    // The technical listing (-slt) has a Method line for each member, which is where the name of
    // the encryption is looked for.
    EXPECT_EQ(parvel_test::RunTool({"7zz", "l", "-slt", zip}, &report), 0);
    EXPECT_NE(report.find(kind.method), std::string::npos) << report;
  }
  // A kept password and a saved kind encrypt nothing when the box stays unchecked.
  Desk desk;
  desk.options.EncryptionUsed = 4;
  desk.options.SetSessionPassword("kept from an extraction");
  CChildFrame frame(desk.main.Services());
  const std::string zip = parvel_test::MakeDir("plain") + "/plain.zip";
  ModalScript script;
  // No encryption dialog is scripted after the add dialog, since the unchecked box must keep it
  // from opening.
  script.Then<CXTAddFilesDialog>(Choose({"readme.txt"}, 0, false, false));
  const QString path = QString::fromStdString(zip);
  frame.ListView()->AddFiles(&path, ArchiveType::ZIP);
  std::string report;
  // unzip is given no password, so exit code 0 shows that the member was stored unencrypted in
  // spite of the options set above.
  EXPECT_EQ(parvel_test::RunTool({"unzip", "-t", zip}, &report), 0) << report;
}

TEST_F(ArchiveCommands, ExtractWithTheDialogsFolderAndOverwriteChoices) {
  const struct {
    const char* name;
    bool recreate;
    int overwriteRow;       // Always Overwrite, Always Prompt, Always Skip
    // Null where no question is expected; the script then has no step for one.
    const char* askButton;  // the question's answer under Always Prompt
    bool replaced;
  } cases[] = {
      {"recreated folders, overwrite", true, 0, nullptr, true},
      {"flat, skip", false, 2, nullptr, false},
      {"prompt answered yes", true, 1, "yes", true},
      {"prompt answered no", true, 1, "no", false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Desk desk;
    CChildFrame frame(desk.main.Services());
    ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
    SelectRows(frame.ListView(), {"docs", "readme.txt"});
    const std::string destination = parvel_test::MakeDir("extract-to");
    // The old file is the collision each overwrite choice has to settle, and its content tells
    // afterwards whether it was replaced.
    parvel_test::WriteFile(destination + "/readme.txt", "old");
    ModalScript script;
    script.Then<CXTendedUnZipToDlg>([&](CXTendedUnZipToDlg* dialog) {
      dialog->ShowFolder(QString::fromStdString(destination));
      dialog->findChild<QCheckBox*>("recreate")->setChecked(test.recreate);
      dialog->findChild<QComboBox*>("overwrite")->setCurrentIndex(test.overwriteRow);
      // A click, unlike setChecked, also sends the clicked signal, as a person's choice of the
      // button would.
      dialog->findChild<QRadioButton*>("selectedFiles")->click();
      dialog->accept();
    });
    // Added after the dialog's step because the question comes during the extraction, once the
    // dialog has been accepted.
    if (test.askButton)
      script.Then<CParvelAskUsrCallback>([&](CParvelAskUsrCallback* ask) { Click(ask, test.askButton); });
    frame.Controller().OnExtractFiles();
    EXPECT_TRUE(script.Done());
    // Compares two truths. For the prompt answered no the file still reads "old" and replaced is
    // false, so both sides are true; for yes both are false.
    EXPECT_EQ(parvel_test::ReadFile(destination + "/readme.txt") == "old", !test.replaced);
    // Without recreated folders the path is dropped, so docs/guide/numbers.txt lands as
    // numbers.txt directly in the destination.
    const std::string numbers = test.recreate ? "/docs/guide/numbers.txt" : "/numbers.txt";
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(destination + numbers))) << numbers;
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(destination + "/c.txt"))) << "only the chosen rows";
    ASSERT_FALSE(desk.launcher.started.empty()) << "the folder is opened afterwards";
    // The last argument of the last launch must be the destination, compared as an absolute path.
    EXPECT_EQ(desk.launcher.started.back().back(),
              QDir(QString::fromStdString(destination)).absolutePath().toStdString());
  }
}

// A folder typed in the extract-to dialog that is not there is made by the extraction, and taken back
// with every level it made when the run gave nothing.
TEST_F(ArchiveCommands, ATypedFolderThatIsNotThereIsMadeForTheRunAndTakenBackWhenItGivesNothing) {
  PARVEL_REQUIRE_TOOL("python3");
  const std::string work = parvel_test::MakeDir("typed-missing");
  const std::string damaged = work + "/damaged.zip";
  // One stored member whose bytes no longer match its CRC.
  ASSERT_EQ(parvel_test::RunTool({"python3", "-c",
                                  "import sys,zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1],'w') as z: z.writestr('docs/a.txt', 'alpha'*20)\n"
                                  "b=bytearray(open(sys.argv[1],'rb').read()); b[40]^=0xff\n"
                                  "open(sys.argv[1],'wb').write(bytes(b))",
                                  damaged}),
            0);
  const struct {
    const char* name;
    std::string archive;
    bool kept;
  } cases[] = {{"a sound archive", archive_fixtures::SampleZip(), true}, {"a damaged member", damaged, false}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Desk desk;
    CChildFrame frame(desk.main.Services());
    ASSERT_EQ(Open(frame, test.archive), 0);
    // Each case gets its own outer folder, which does not exist yet. Three levels are therefore
    // missing, for example failed, failed/new and failed/new/docs, and the run has to make them.
    const std::string outer = work + "/" + (test.kept ? "sound" : "failed");
    const QString typed = QString::fromStdString(outer + "/new/docs");
    QString failure;
    ModalScript script;
    script.Then<CXTendedUnZipToDlg>([&](CXTendedUnZipToDlg* dialog) {
      // The path is put in as typed text, so the dialog is left showing a folder that does not
      // exist.
      dialog->FolderBox()->setEditText(typed);
      dialog->accept();
    });
    // Only the damaged archive raises a failure box; for the sound one the script ends with the
    // dialog.
    if (!test.kept) script.Then<CWarnMessageBoxOnOff>(Answer("yes", &failure));
    frame.Controller().OnExtractFiles();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(QFileInfo(typed).isDir(), test.kept);
    // Checking the outermost level matters: taking back docs alone would leave failed/new behind
    // and still satisfy the check above.
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(outer)), test.kept) << "every level the run made";
    if (test.kept) {
      EXPECT_TRUE(QFileInfo::exists(typed + "/readme.txt"));
    }
  }
}

// An archive a peer makes of the sample's readme.txt, in a folder of its own.
std::string PeerArchive(const std::string& name, std::vector<std::string> command) {
  // The folder is named after the archive, so peers that make different archives do not share one.
  const std::string folder = parvel_test::MakeDir(name + "-made");
  parvel_test::WriteFile(folder + "/readme.txt", "made by a peer");
  // The archive path and the file name are added last, which completes a command such as "arj a
  // -y" plus folder/cancel.arj and readme.txt. It runs inside the folder, so the member's name has
  // no path.
  command.push_back(folder + "/" + name);
  command.push_back("readme.txt");
  std::string report;
  // ADD_FAILURE rather than an ASSERT, because the ASSERT macros return without a value and this
  // function returns a string. The path comes back even after a failure, and opening it then fails
  // the case.
  if (parvel_test::RunTool(command, &report, folder) != 0) ADD_FAILURE() << report;
  return folder + "/" + name;
}

// The folder a fast extraction beside the archive writes into, with readme.txt already there.
void PutInTheWay(CChildFrame& window, const QString& folderName) {
  // The caller passes the archive's name without its extension, so cancel.arj is met by a folder
  // "cancel" beside it.
  const QString beside = QFileInfo(window.Controller().ArchivePath()).absolutePath() + "/" + folderName;
  QDir().mkpath(beside);
  parvel_test::WriteFile((beside + "/readme.txt").toStdString(), "old");
}

// Every road that extracts asks before it replaces a file; Cancel there is the person's own stop: no
// failure box, and the status line says the operation was cancelled.
TEST_F(ArchiveCommands, CancelInTheOverwriteQuestionIsNoFailure) {
  // Two members of one name: a view takes both into one folder, so the second meets the first.
  const std::string twins = parvel_test::ScratchDir() + "/twins.zip";
  std::string report;
  ASSERT_EQ(parvel_test::RunTool({"python3", "-W", "ignore", "-c",
                                  "import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "  z.writestr('same.txt', 'first')\n  z.writestr('same.txt', 'second')\n",
                                  twins},
                                 &report),
            0)
      << report;
  using Step = std::function<void(CChildFrame&, ModalScript&)>;
  // The archives are built while this table is filled, before the first case runs. For each case
  // prepare sets up the collision, and run is the command that must ask about it.
  const struct {
    const char* name;
    std::string archive;
    Step prepare;  // puts a file in the way, and answers what comes before the question
    std::function<void(CChildFrame&)> run;
  } cases[] = {
      {"extract to a folder", Copy(archive_fixtures::SampleZip(), "cancel-extract"),
       [](CChildFrame& window, ModalScript& script) {
         const std::string destination = parvel_test::MakeDir("cancel-extract-to");
         parvel_test::WriteFile(destination + "/readme.txt", "old");
         // The loop turns the prompt off for the cases in general; this one needs the extract-to
         // dialog, so it turns it on again through the window, as it is not handed the Desk.
         window.Controller().MainFrame()->Options()->PromptOnZipCommand = 1;
         script.Then<CXTendedUnZipToDlg>([destination](CXTendedUnZipToDlg* dialog) {
           dialog->ShowFolder(QString::fromStdString(destination));
           // Row 1 is Always Prompt, without which the planted file would be settled by another
           // rule and no question would come.
           dialog->findChild<QComboBox*>("overwrite")->setCurrentIndex(1);
           dialog->accept();
         });
         SelectRows(window.ListView(), {"readme.txt"});
       },
       [](CChildFrame& window) { window.Controller().OnExtractFiles(); }},
      {"fast extract", Copy(archive_fixtures::SampleZip(), "cancel-fast"),
       [](CChildFrame& window, ModalScript&) {
         // A fast extraction of sample.zip writes into a folder "sample" beside it, so the old
         // file has to be there.
         const QString beside = QFileInfo(window.Controller().ArchivePath()).absolutePath() + "/sample";
         QDir().mkpath(beside);
         parvel_test::WriteFile((beside + "/readme.txt").toStdString(), "old");
       },
       [](CChildFrame& window) { window.Controller().OnFastExtract(true); }},
      {"check-out", Copy(archive_fixtures::SampleZip(), "cancel-check-out"),
       [](CChildFrame& window, ModalScript&) {
         // The working folder is a fresh one for this test, so the first check-out finds nothing
         // in its way.
         window.Controller().CheckOutQueue().SetWorkingFolder(
             QString::fromStdString(parvel_test::MakeDir("cancel-working")));
         SelectRows(window.ListView(), {"readme.txt"});
         window.ListView()->OnMarkForCheckOut();
         // This first check-out runs before the overwrite step is in the script, so it must not
         // ask. The second one, made by run, then meets the copy it left.
         window.Controller().OnCheckOut();  // the working copy is there afterwards
       },
       [](CChildFrame& window) { window.Controller().OnCheckOut(); }},
      {"fast extract of an ARJ archive", PeerArchive("cancel.arj", {"arj", "a", "-y"}),
       [](CChildFrame& window, ModalScript&) { PutInTheWay(window, "cancel"); },
       [](CChildFrame& window) { window.Controller().OnFastExtract(true); }},
      {"fast extract of a cabinet", PeerArchive("cancel.cab", {"gcab", "-c"}),
       [](CChildFrame& window, ModalScript&) { PutInTheWay(window, "cancel"); },
       [](CChildFrame& window) { window.Controller().OnFastExtract(true); }},
      {"view of two members of one name", twins,
       [](CChildFrame& window, ModalScript&) { window.ListView()->ChangeSelection(SelectionChange::SelectAll); },
       [](CChildFrame& window) { window.ListView()->OnViewFile(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Desk desk;
    desk.options.PromptOnZipCommand = 0;
    desk.options.ExtractOverWriteFilesMode = 0;  // ask
    desk.options.PromptOnViewCommand = 0;
    // The suite engine is passed in because the table also has an ARJ archive and a cabinet.
    CChildFrame frame(desk.main.Services(archive_fixtures::SuiteEngine()));
    ASSERT_EQ(Open(frame, c.archive), 0);
    ModalScript script;
    // Called before the overwrite step is added, so a dialog that prepare scripts is answered
    // ahead of the question.
    c.prepare(frame, script);
    bool asked = false;
    QString failure;
    script.Then<CParvelAskUsrCallback>([&](CParvelAskUsrCallback* ask) {
      asked = true;
      Click(ask, "cancel");
    });
    // A net for a failure box that must not come. It stays unused in a good run, so the test
    // checks asked instead of Done().
    script.Then<CWarnMessageBoxOnOff>(Answer("yes", &failure));
    c.run(frame);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_FALSE(desk.main.statusTexts.isEmpty());
    // Looks through the recorded texts rather than at the last one, so a later status text does
    // not matter.
    EXPECT_TRUE(desk.main.statusTexts.contains("Operation Canceled!")) << desk.main.statusTexts.join('|').toStdString();
  }
}

TEST_F(ArchiveCommands, ExtractWithNoRowChosenTakesAllFilesInsteadOfARememberedSelection) {
  Desk desk;
  // The remembered choice is "selected files", yet no row is selected below, so the dialog cannot
  // honour it.
  desk.options.ExtractFilesMode = kExtractSelectedFiles;
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
  const std::string destination = parvel_test::MakeDir("extract-all-unselected");
  // Both start as the opposite of what is expected, so they fail the test if the dialog never ran.
  bool offered = true, allChecked = false;
  ModalScript script;
  script.Then<CXTendedUnZipToDlg>([&](CXTendedUnZipToDlg* dialog) {
    offered = dialog->findChild<QRadioButton*>("selectedFiles")->isEnabled();
    allChecked = dialog->findChild<QRadioButton*>("allFiles")->isChecked();
    dialog->ShowFolder(QString::fromStdString(destination));
    dialog->accept();
  });
  frame.Controller().OnExtractFiles();
  EXPECT_TRUE(script.Done());
  EXPECT_FALSE(offered);
  EXPECT_TRUE(allChecked);
  // c.txt and a file deep under docs stand for the whole archive: one at the top level and one in
  // a subfolder.
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(destination + "/c.txt")));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(destination + "/docs/guide/numbers.txt")));
  // Falling back to all files is for this run alone; saving it would lose the person's choice for
  // the next archive with a selection.
  EXPECT_EQ(desk.options.ExtractFilesMode, kExtractSelectedFiles) << "the remembered choice stays";
}

TEST_F(ArchiveCommands, EngineFormatsExtractTheChosenMember) {
  const std::string files = archive_fixtures::SampleFiles();
  const std::string work = parvel_test::MakeDir("engine-formats");
  // Run inside the sample folder, so the members get relative names like docs/guide/numbers.txt,
  // which the table expects below the destination.
  ASSERT_EQ(parvel_test::RunTool({"bsdtar", "-cf", work + "/sample.tar", "readme.txt", "docs"}, nullptr, files), 0);
  ASSERT_EQ(parvel_test::RunTool({"gcab", "-cz", work + "/sample.cab", "readme.txt", "c.txt"}, nullptr, files), 0);
  const std::string lha = Copy(parvel_test::SourceDir() + "/engine/formats/lha/testdata/l2_lh5.lzh", "engine-lha");
  const struct {
    std::string archive;
    const char* row;
    const char* extracted;  // below the fast destination
  } cases[] = {
      {work + "/sample.tar", "docs", "docs/guide/numbers.txt"},
      {work + "/sample.cab", "c.txt", "c.txt"},
      {lha, "docs", "docs"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.archive);
    Desk desk;
    CChildFrame frame(desk.main.Services(archive_fixtures::SuiteEngine()));
    ASSERT_EQ(Open(frame, test.archive), 0);
    SelectRows(frame.ListView(), {test.row});
    // With false the chosen row alone is extracted; the tests that pass true choose no row and get
    // the archive's members.
    frame.Controller().OnFastExtract(false);
    const QFileInfo archive(QString::fromStdString(test.archive));
    // completeBaseName drops the last extension only, so l2_lh5.lzh goes to l2_lh5. sample.tar and
    // sample.cab share the destination "sample", which works because neither case extracts
    // readme.txt.
    const QString destination = archive.absolutePath() + "/" + archive.completeBaseName() + "/";
    std::string found;
    // The result is not checked; the listing only serves to show in a failure message what was
    // really written.
    parvel_test::RunTool({"find", destination.toStdString()}, &found);
    EXPECT_TRUE(QFileInfo::exists(destination + test.extracted)) << found;
    EXPECT_FALSE(QFileInfo::exists(destination + "readme.txt")) << "only the chosen row";
  }
}

TEST_F(ArchiveCommands, FailuresShowTheirTextAndLeaveNothingHalfWritten) {
  PARVEL_REQUIRE_TOOL("zip");
  // A destination that cannot be written.
  {
    Desk desk;
    desk.options.PromptOnZipCommand = 0;
    // Below a file, where no folder can be made (a read-only folder would not stop root).
    const std::string blocker = parvel_test::MakeDir("blocked") + "/file";
    parvel_test::WriteFile(blocker, "x");
    const std::string locked = blocker + "/out";
    // With the prompt off there is no dialog to name a destination, so the extraction takes its
    // folder from this slot of the options.
    desk.options.SetFolderSlot(1, 0, locked.c_str());
    CChildFrame frame(desk.main.Services());
    ASSERT_EQ(Open(frame, archive_fixtures::SampleZip()), 0);
    SelectRows(frame.ListView(), {"c.txt"});
    QString message;
    ModalScript script;
    script.Then<CWarnMessageBoxOnOff>(Answer("yes", &message));
    frame.Controller().OnExtractFiles();
    EXPECT_TRUE(script.Done());
    // Compared in full because the message must name the folder and say that nothing was
    // extracted.
    EXPECT_EQ(message.toStdString(), "The folder '" + locked + "' could not be created, so nothing was extracted.");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(locked + "/c.txt")));
    EXPECT_TRUE(desk.launcher.started.empty()) << "a failed extract opens no folder";
  }
  // A wrong kept password (typed for another archive): its password is asked once; cancelled, the kit's
  // text, and the password is forgotten; typed, the member is extracted with it.
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed);
    Desk desk;
    desk.options.PromptOnZipCommand = 0;
    const std::string work = parvel_test::MakeDir(typed ? "wrong-password-typed" : "wrong-password");
    const std::string zip = work + "/locked.zip";
    ASSERT_EQ(
        parvel_test::RunTool({"zip", "-q", "-P", "right", zip, "readme.txt"}, nullptr, archive_fixtures::SampleFiles()),
        0);
    const std::string out = work + "/out";
    desk.options.SetFolderSlot(1, 0, out.c_str());
    // Kept before the window opens, so the extraction tries this password first and asks only
    // after it has failed.
    desk.options.SetSessionPassword("wrong");
    CChildFrame frame(desk.main.Services());
    ASSERT_EQ(Open(frame, zip), 0);
    QString message;
    ModalScript script;
    script.Then<CZIPandAESForAddEncryptionDlg>([typed](CZIPandAESForAddEncryptionDlg* dialog) {
      if (!typed) return Click(dialog, "cancel");
      // Both fields need the same text for OK; "right" is the password the archive was zipped
      // with.
      for (const char* box : {"password", "verify"}) dialog->findChild<QLineEdit*>(box)->setText("right");
      Click(dialog, "ok");
    });
    // The failure box is expected only after a cancel. With the password typed the run succeeds,
    // and a box would find no step.
    if (!typed) script.Then<CWarnMessageBoxOnOff>(Answer("yes", &message));
    SelectRows(frame.ListView(), {"readme.txt"});
    frame.Controller().OnExtractFiles();
    EXPECT_TRUE(script.Done());
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would count
    // as something half written.
    const QStringList left =
        QDir(QString::fromStdString(out)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    if (typed) {
      EXPECT_EQ(left, QStringList{"readme.txt"});
      // The typed password takes the place of the wrong one, so the next command on this archive
      // need not ask.
      EXPECT_EQ(desk.options.SessionPassword(), "right");
    } else {
      EXPECT_TRUE(message.contains("decryption code")) << message.toStdString();
      EXPECT_TRUE(left.isEmpty());
      // The wrong password must not stay, or it would be tried again on the next run.
      EXPECT_TRUE(desk.options.SessionPassword().empty());
    }
  }
  // Unsafe names: an absolute one is extracted inside the destination, a climbing one is refused and
  // named in the message with the reason, as the help topic on extraction says.
  {
    PARVEL_REQUIRE_TOOL("python3");
    Desk desk;
    // The inner folder is made by the Python script. It adds a level, so that ../evil.txt, seen
    // from the destination inner/hostile, points at inner/evil.txt, still within the test's own
    // folder.
    const std::string work = parvel_test::MakeDir("unsafe-names") + "/inner";
    const std::string zip = work + "/hostile.zip";
    ASSERT_EQ(
        parvel_test::RunTool({"python3", "-c",
                              "import os,sys,zipfile\nos.makedirs(os.path.dirname(sys.argv[1]))\n"
                              "z=zipfile.ZipFile(sys.argv[1],'w')\n"
                              "for n in ['ok.txt','/abs/abs.txt','../evil.txt']: z.writestr(zipfile.ZipInfo(n),n)",
                              zip}),
        0);
    CChildFrame frame(desk.main.Services());
    ASSERT_EQ(Open(frame, zip), 0);
    QString message;
    ModalScript script;
    script.Then<CWarnMessageBoxOnOff>(Answer("yes", &message));
    frame.Controller().OnFastExtract(true);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(
        message.toStdString(),
        "The Following Error has been reported: Buffer overrun potential error situation. Aborting for security!\n"
        "Skipping '../evil.txt': it would be written outside the destination.");
    // Here the last status text counts: progress texts name members as they go, and one of them
    // must not hide the error.
    EXPECT_EQ(desk.main.statusTexts.last().toStdString(),
              "The Following Error has been reported: Buffer overrun potential error situation. Aborting for security!")
        << "the status line says what happened, not the last member's name";
    // Each member holds its own name as content. /abs/abs.txt is therefore found as
    // hostile/abs/abs.txt, without its leading slash in the path but with it in the text.
    EXPECT_EQ(parvel_test::ReadFile(work + "/hostile/ok.txt"), "ok.txt");
    EXPECT_EQ(parvel_test::ReadFile(work + "/hostile/abs/abs.txt"), "/abs/abs.txt");
    // The place where the climbing name would have landed had it been followed.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(work + "/evil.txt")));
    // Ties the help page to the behaviour tested above: a change to either the rules or these
    // sentences has to be made in both.
    QString help = QString::fromStdString(
        parvel_test::ReadFile(parvel_test::SourceDir() + "/desk/shell/help/explorer extraction_dlg.html"));
    // Collapses line breaks and runs of spaces, so a sentence wrapped in the HTML source still
    // matches.
    help = help.simplified();
    EXPECT_TRUE(help.contains("A member stored with an absolute name loses its leading \"/\" and is extracted inside"))
        << help.toStdString();
    EXPECT_TRUE(help.contains("(\"../evil.txt\") is refused")) << help.toStdString();
    EXPECT_TRUE(help.contains("names each refused member and the reason")) << help.toStdString();
  }
  // A TAR link that points outside is refused, and the box names it with its target.
  {
    PARVEL_REQUIRE_TOOL("python3");
    Desk desk;
    const std::string work = parvel_test::MakeDir("outside-link");
    // One ordinary member and one symbolic link, so the test shows that refusing the link does not
    // stop the other from being extracted.
    const std::string tar = work + "/links.tar";
    ASSERT_EQ(parvel_test::RunTool({"python3", "-c",
                                    "import sys,tarfile,io\nt=tarfile.open(sys.argv[1],'w')\n"
                                    "i=tarfile.TarInfo('ok.txt');i.size=2;t.addfile(i,io.BytesIO(b'ok'))\n"
                                    "i=tarfile.TarInfo('evil');i.type=tarfile.SYMTYPE;i.linkname='../../etc/passwd'\n"
                                    "t.addfile(i)",
                                    tar}),
              0);
    CChildFrame frame(desk.main.Services(archive_fixtures::SuiteEngine()));
    ASSERT_EQ(Open(frame, tar), 0);
    QString message;
    ModalScript script;
    script.Then<CWarnMessageBoxOnOff>(Answer("yes", &message));
    frame.Controller().OnFastExtract(true);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(message.toStdString(),
              "The Following Error has been reported: a member would be written outside the destination, or its link "
              "points outside it.\n"
              "Skipping 'evil': its link points outside the destination (../../etc/passwd).");
    EXPECT_EQ(parvel_test::ReadFile(work + "/links/ok.txt"), "ok");
  }
  // A negative result (a type that cannot be added to) is a failure with a text, not silence.
  {
    Desk desk;
    CChildFrame frame(desk.main.Services(archive_fixtures::SuiteEngine()));
    const std::string chm = Copy(chm_test::Fixture(), "chm-add");
    ASSERT_EQ(Open(frame, chm), 0);
    QString message;
    ModalScript script;
    // The add dialog still opens for this type; the refusal comes after it is accepted, as the
    // second step.
    script.Then<CXTAddFilesDialog>(Choose({"c.txt"}, 0, false)).Then<CWarnMessageBoxOnOff>(Answer("no", &message));
    frame.ListView()->OnAddFiles();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(message.contains("does not offer")) << message.toStdString();
  }
}

TEST_F(ArchiveCommands, AnEncryptedArchiveAsksForThePasswordBeforeTheDialog) {
  Desk desk;
  const std::string zip = parvel_test::MakeDir("ask-password") + "/locked.zip";
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-P", "right", zip, "c.txt"}, nullptr, archive_fixtures::SampleFiles()),
            0);
  CChildFrame frame(desk.main.Services());
  ASSERT_EQ(Open(frame, zip), 0);
  // Counted rather than just scripted, to show that the question comes back after the second
  // cancel instead of the command giving up.
  int skipQuestions = 0;
  ModalScript script;
  // Cancel the password, Yes asks again, cancel again, No ends the command: no extract-to dialog.
  const auto cancelPassword = [](CZIPandAESForAddEncryptionDlg* dialog) { Click(dialog, "cancel"); };
  script.Then<CZIPandAESForAddEncryptionDlg>(cancelPassword)
      .Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
        ++skipQuestions;
        Click(box, "yes");
      })
      .Then<CZIPandAESForAddEncryptionDlg>(cancelPassword)
      .Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
        ++skipQuestions;
        Click(box, "no");
      });
  // A selection is not needed here: the password is asked for before the extract-to dialog, and
  // the command ends there.
  frame.Controller().OnExtractFiles();
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(skipQuestions, 2);
  EXPECT_TRUE(desk.main.statusTexts.contains("User has cancelled the operation or wrong password!"));
}

TEST_F(ArchiveCommands, AStoppedListingAsksBeforeTheArchiveIsRewritten) {
  const std::string work = parvel_test::MakeDir("many-members");
  // The engine's listing of a TAR keeps what it listed before the stop (a stopped ZIP listing fails).
  std::vector<std::string> tar = {"bsdtar", "-cf", work + "/many.tar"};
  // Many small members, so the listing is long enough to be stopped part of the way through.
  for (int i = 0; i < 300; ++i) {
    const std::string name = "m" + std::to_string(i) + ".txt";
    parvel_test::WriteFile(work + "/" + name, name);
    tar.push_back(name);
  }
  ASSERT_EQ(parvel_test::RunTool(tar, nullptr, work), 0);
  Desk desk;
  CChildFrame frame(desk.main.Services(archive_fixtures::SuiteEngine()));
  // Stop pressed while the members are listed.
  QTimer::singleShot(0, [] {
    if (COperationProgressDlg* progress = operation_progress::RunningDialog()) progress->reject();
  });
  ASSERT_EQ(Open(frame, work + "/many.tar"), 0);
  // Asserted, since the rest means nothing if the stop came too late and the listing was complete.
  ASSERT_TRUE(frame.Controller().Archive().IsPartialListing());
  EXPECT_LT(frame.Controller().Browser().Members().size(), 300u);
  const std::string before = parvel_test::ReadFile(work + "/many.tar");
  QString question;
  ModalScript script;
  // The question follows the accepted add dialog; answering No must end the command before the
  // archive is touched.
  script.Then<CXTAddFilesDialog>(Choose({"c.txt"}, 0, false)).Then<CWarnMessageBoxOnOff>(Answer("no", &question));
  frame.ListView()->OnAddFiles();
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(question.contains("only part of it")) << question.toStdString();
  EXPECT_EQ(parvel_test::ReadFile(work + "/many.tar"), before) << "No leaves the archive as it was";
  // A full listing asks nothing.
  ASSERT_EQ(Open(frame, work + "/many.tar"), 0);
  // Opening the archive again must clear the mark left by the stopped listing, or later adds would
  // keep asking.
  EXPECT_FALSE(frame.Controller().Archive().IsPartialListing());
}

}  // namespace
