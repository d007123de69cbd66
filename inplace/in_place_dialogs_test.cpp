// The in-place dialogs over the real runner and real archives: made and checked by the peers (zip,
// unzip, python3), shown offscreen, their questions answered as a person would.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "common/shell/utility_kit_shell.h"
#include "common/ui/dialogs/about_box.h"
#include "common/ui/dialogs/ask_user_dlg.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/progress/operation_progress_dlg.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/utility/utility_kit_paths.h"
#include "inplace/in_place_app.h"
#include "inplace/unzip_in_place_dlg.h"
#include "inplace/zip_in_place_dlg.h"
#include "platform/registry/registry_store.h"
#include "platform/safefs/safe_destination.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/testing/qt_test_app.h"
#include "platform/shell/selection_list.h"
#include "testing/file_size_limit.h"
#include "platform/zipkit/zip_result.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;

// Drives the dialogs and the whole program against archives in a work folder. Run() and
// InitInstance() block in modal loops, so a 20 ms timer plays the user: it looks at the active
// modal widget, answers file pickers, message boxes and the delete question by fixed rules, and
// hands another dialog to onDialog, once. What it saw collects in boxes and questions, and the
// commands started collect in launcher.started, for the test to compare afterwards. A test must
// set onDialog before the call that blocks, and clear the vectors itself between runs.
class InPlaceDialogsTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    work = parvel_test::MakeDir("work");
    // Questions and boxes are answered while the dialogs wait for them.
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [this] {
      // Qt returns the topmost modal widget, so a box opened over a dialog is answered first, and
      // the dialog beneath it gets its turn in a later round.
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        if (files->fileMode() == QFileDialog::Directory)
          files->setDirectory(QString::fromStdString(fileChoice));
        else  // typed as a person would: the folder's listing may not be read yet
          files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(fileChoice));
        // QFileDialog makes done() protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(files, "done", Q_ARG(int, QDialog::Accepted));
      } else if (auto* about = qobject_cast<CAboutBoxGenericModule*>(modal)) {
        boxes.push_back("About");
        about->reject();
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        // The hook runs and the texts are read before accept(), which ends the box.
        if (atBox) atBox(box);
        const QString details = box->informativeText();
        // The main text comes first, then "|" and the informative text if there is one. The
        // expected strings in the tests follow this form.
        boxes.push_back((box->text() + (details.isEmpty() ? QString() : "|" + details)).toStdString());
        box->accept();
      } else if (auto* warn = qobject_cast<CWarnMessageBoxOnOff*>(modal)) {
        questions.push_back(warn->findChild<QWidget*>("message")->property("text").toString().toStdString());
        // Runs after the question is recorded and before it is answered, so a test can change the
        // disk in between.
        if (atQuestion) atQuestion();
        warn->findChild<CImageButton*>("yes")->click();
      } else if (onDialog && modal && !qobject_cast<COperationProgressDlg*>(modal)) {
        // Acted on from a call of its own: what it starts may wait for this watcher's next round.
        QTimer::singleShot(0, modal, [act = std::move(onDialog), modal] { act(modal); });
        // A moved-from function may hold anything, so it is emptied outright. This happens before
        // the queued call runs, which lets the handler set onDialog again for the next dialog, as
        // the series test does.
        onDialog = nullptr;
      }
    });
    watcher.start();
  }

  // Runs zip inside work/src, so the members are given, and stored, relative to that folder. The
  // options go in ahead of the archive's name. The full path of the archive is returned. The check
  // is an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
  std::string Zip(const std::string& name, const std::vector<std::string>& members,
                  const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {"zip", "-q", "-r"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(work + "/" + name);
    argv.insert(argv.end(), members.begin(), members.end());
    EXPECT_EQ(parvel_test::RunTool(argv, nullptr, work + "/src"), 0);
    return work + "/" + name;
  }
  void Source() {
    fs::create_directories(work + "/src/docs");
    parvel_test::WriteFile(work + "/src/readme.txt", "read me\n");
    parvel_test::WriteFile(work + "/src/docs/guide.txt", "the guide\n");
  }
  // The member names, as the peer reads them (and after it has tested every member).
  static std::vector<std::string> Names(const std::string& archive) {
    std::string output;
    EXPECT_EQ(parvel_test::RunTool({"unzip", "-tq", archive}, &output), 0) << output;
    EXPECT_EQ(parvel_test::RunTool({"unzip", "-Z1", archive}, &output), 0) << output;
    std::vector<std::string> names;
    // Takes one name per line end; the loop stops when no further line end is found, so text after
    // the last one is not counted.
    for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
      names.push_back(output.substr(start, end - start));
    // Sorted, so the expected lists are written in alphabetical order and do not depend on the
    // order inside the archive.
    std::sort(names.begin(), names.end());
    return names;
  }

  // The folder need not exist: it only gives the help file's path, which is read when Help is
  // clicked.
  CInPlaceApp app{"/opt/parvel/"};
  // Each entry is one command as a vector of words, such as "xdg-open" and the folder.
  shell::RecordingLauncher launcher;
  QTimer watcher;
  std::string work;
  std::string fileChoice;  // what the user picks in a file or folder dialog
  std::vector<std::string> boxes;
  std::vector<std::string> questions;
  std::function<void()> atQuestion;  // what happens meanwhile, as the person answers a question
  std::function<void(QWidget*)> onDialog;
  std::function<void(QMessageBox*)> atBox;  // looks at a box before it is answered
};

// Action 2 extracts into a folder named after the archive, action 1 into the folder the archive
// lies in. Both finish inside Run() without showing the dialog, and the folder each one opens ends
// in a slash.
TEST_F(InPlaceDialogsTest, UnzipHereAndIntoANamedFolderAtOnce) {
  PARVEL_REQUIRE_TOOL("zip");
  Source();
  const std::string archive = Zip("My Docs.zip", {"readme.txt", "docs"});
  for (const int action : {2, 1}) {
    CQuorlixOstrelInPlaceUnZIPDlg dialog(app, archive, action, nullptr);
    dialog.Run();
    EXPECT_EQ(dialog.Result(), 0);
    const std::string destination = action == 2 ? work + "/My Docs/" : work + "/";
    EXPECT_EQ(parvel_test::ReadFile(destination + "docs/guide.txt"), "the guide\n");
    // An ASSERT, as back() on an empty vector is undefined.
    ASSERT_FALSE(launcher.started.empty());
    EXPECT_EQ(launcher.started.back(), (std::vector<std::string>{"xdg-open", destination}));
    EXPECT_FALSE(dialog.isVisible());
  }
  EXPECT_TRUE(boxes.empty());
  // The default of -1 comes back only if the value was never stored.
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "RecreateOriginalFolders", -1), -1)
      << "a direct run leaves the options as they were";
}

// Python's zipfile stores the name "../escaped.txt" as given. The run has to refuse that member,
// still extract its neighbour, and end with the result of the refusal rather than 0.
TEST_F(InPlaceDialogsTest, AMemberThatWouldLeaveTheFolderIsRefused) {
  PARVEL_REQUIRE_TOOL("python3");
  const std::string archive = work + "/slip.zip";
  ASSERT_EQ(parvel_test::RunTool({"python3", "-c",
                                  "import sys, zipfile\n"
                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                  "    z.writestr('../escaped.txt', 'out')\n"
                                  "    z.writestr('inside.txt', 'in')\n",
                                  archive}),
            0);
  CQuorlixOstrelInPlaceUnZIPDlg dialog(app, archive, 2, nullptr);
  dialog.Run();
  // Two places are checked: from work/slip the name leads to work itself, and from work it leads
  // to the folder above.
  EXPECT_FALSE(fs::exists(work + "/escaped.txt"));
  EXPECT_FALSE(fs::exists(fs::path(work).parent_path() / "escaped.txt"));
  EXPECT_EQ(dialog.Result(), safefs::kResultLeavesDestination);
  EXPECT_EQ(parvel_test::ReadFile(work + "/slip/inside.txt"), "in");
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error encountered on ZIP decompression.|Buffer overrun potential "
                                             "error situation. Aborting for security!\nSkipping '../escaped.txt': "
                                             "it would be written outside the destination"}));
  EXPECT_TRUE(launcher.started.empty()) << "nothing is opened after a failure";
}

// Symbolic links are never made from a ZIP, by design: a note names them, the run ends 0 and the folder
// opens, as every other member is out.
TEST_F(InPlaceDialogsTest, SymbolicLinksLeftOutAreANoteNotAnError) {
  PARVEL_REQUIRE_TOOL("zip");
  fs::create_directories(work + "/src");
  parvel_test::WriteFile(work + "/src/file.txt", "f");
  fs::create_symlink("file.txt", work + "/src/link");
  fs::create_symlink("/etc", work + "/src/etc");
  const std::string archive = work + "/links.zip";
  // The -y option stores the links themselves instead of the files they point to.
  ASSERT_EQ(parvel_test::RunTool({"zip", "-q", "-y", archive, "etc", "file.txt", "link"}, nullptr, work + "/src"), 0);
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  // The icon is copied while the box is open, as the box no longer shows by the time InitInstance
  // returns.
  atBox = [&icon](QMessageBox* box) { icon = box->icon(); };
  EXPECT_EQ(app.InitInstance({archive, "2"}), 0);
  EXPECT_EQ(parvel_test::ReadFile(work + "/links/file.txt"), "f");
  // symlink_status looks at the name itself without following it, so a link whose target is
  // missing would be noticed too.
  EXPECT_FALSE(fs::exists(fs::symlink_status(work + "/links/link")));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Symbolic links are not made from ZIP archives\n2 symbolic links were "
                                             "not made: etc, link"}));
  EXPECT_EQ(icon, QMessageBox::Information);
  ASSERT_EQ(launcher.started.size(), 1u);
  EXPECT_EQ(launcher.started.back(), (std::vector<std::string>{"xdg-open", work + "/links/"}));
}

// Each option of both dialogs and every button of the overwrite question answers to a key of its own:
// Alt+D ticks the delete option instead of typing into the path.
TEST_F(InPlaceDialogsTest, EveryOptionAndButtonHasAKeyOfItsOwn) {
  // Collects the character after the "&" of each named button, in lower case because shortcuts
  // ignore case. After sorting, a letter used twice stands beside its twin, which adjacent_find
  // reports. "&Apply to sub-folders (recursive)" gives "a".
  const auto keys = [](QWidget* window, const std::vector<const char*>& names) {
    std::vector<QChar> taken;
    for (const char* name : names) {
      auto* button = window->findChild<QAbstractButton*>(name);
      if (!button) continue;  // the zip dialog has one option fewer
      const QString text = button->text();
      const qsizetype amp = text.indexOf(QLatin1Char('&'));
      EXPECT_GE(amp, 0) << text.toStdString();
      if (amp >= 0) taken.push_back(text.at(amp + 1).toLower());
    }
    std::sort(taken.begin(), taken.end());
    EXPECT_EQ(std::adjacent_find(taken.begin(), taken.end()), taken.end()) << "a key taken twice";
  };
  CQuorlixOstrelInPlaceUnZIPDlg unzip(app, work + "/a.zip", 0, nullptr);
  CSmallZIPInPlaceDlg zip(app, work + "/a.zip", work + "/a.txt", 0, false, nullptr);
  const std::function<void()> runs[] = {[&] { unzip.Run(); }, [&] { zip.Run(); }};
  for (const auto& run : runs) {
    // Catches a dialog that never opened; without it the checks in the handler would be skipped
    // unnoticed.
    bool shown = false;
    onDialog = [&keys, &shown](QWidget* dialog) {
      shown = true;
      keys(dialog, {"option0", "option1", "option2", "action", "cancel", "help"});
      const QString path = dialog->findChild<CMyHistoryComboBox*>()->currentText();
      auto* option = dialog->findChild<CImageButton*>("option0");
      // The test looks for a change and not for a fixed value, since the option's starting state
      // comes from the stored settings.
      const bool before = option->GetCheck();
      // Where the focus is as the dialog opens: the path's box.
      QWidget* focus = QApplication::focusWidget();
      // Sent to the widget that has the focus, as a real key press would be, so a path box that
      // took the letter for itself would be found out.
      QTest::keyClick(focus ? focus : dialog, Qt::Key_D, Qt::AltModifier);
      // Gives the event loop up to two seconds, as the option may change after keyClick has
      // returned.
      EXPECT_TRUE(QTest::qWaitFor([&] { return option->GetCheck() != before; }, 2000));
      EXPECT_EQ(dialog->findChild<CMyHistoryComboBox*>()->currentText(), path) << "nothing typed into the path";
      static_cast<QDialog*>(dialog)->reject();
    };
    run();
    EXPECT_TRUE(shown);
  }
  // This question is only built and never run; its button texts can be read without showing it.
  CParvelAskUsrCallback question(QStringLiteral("a.txt"), nullptr);
  keys(&question, {"rename", "yes", "no", "all", "cancel"});
}

// A disk that fills up (here the file size limit) takes the member being written: the box names it.
TEST_F(InPlaceDialogsTest, AMemberTheDiskCannotTakeIsNamed) {
  PARVEL_REQUIRE_TOOL("zip");
  fs::create_directories(work + "/src");
  parvel_test::WriteFile(work + "/src/small.txt", "small\n");
  std::string noise(1 << 20, '\0');
  // Varied bytes from a multiplicative hash, the same in each run, so the test needs no random
  // source.
  for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 2654435761u) >> 13);
  parvel_test::WriteFile(work + "/src/big.bin", noise);
  // With -0 the members are stored without compression. big.bin takes 1 MiB against the 64 KiB
  // limit below, while small.txt takes 6 bytes and fits. The archive is made before the limit
  // applies.
  const std::string archive = Zip("full.zip", {"small.txt", "big.bin"}, {"-0"});
  {
    // Kept in a block of its own so that the limit covers the extraction and nothing after it.
    const parvel_test::FileSizeLimit limit(64 * 1024);
    EXPECT_EQ(app.InitInstance({archive, "2"}), 1);
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("\nSkipping 'big.bin': "), std::string::npos) << boxes[0];
  // The member that fitted must not be listed among the failures.
  EXPECT_EQ(boxes[0].find("small.txt"), std::string::npos) << boxes[0];
  EXPECT_FALSE(fs::exists(work + "/full/big.bin")) << "nothing half-written is left";
}

// Plays a user who first mistypes and then knows the password, and after that one who mistypes and
// gives up. The first run must end with 0 although its first attempt failed; the second must end
// as a cancel.
TEST_F(InPlaceDialogsTest, AWrongPasswordIsAskedForAgain) {
  PARVEL_REQUIRE_TOOL("zip");
  Source();
  const std::string archive = Zip("locked.zip", {"readme.txt", "docs"}, {"-P", "open sesame"});
  std::vector<std::string> typed = {"guess", "open sesame"};
  int asked = 0;
  // Hands out the words of typed in turn and answers false once they are used up, which stands for
  // the user's cancel. Both typed and asked are captured by reference, so the second half of the
  // test can refill them without setting a new prompt.
  app.SetPasswordPrompt([&](std::string* password) {
    if (asked == static_cast<int>(typed.size())) return false;
    *password = typed[asked++];
    return true;
  });
  {
    CQuorlixOstrelInPlaceUnZIPDlg dialog(app, archive, 2, nullptr);
    dialog.Run();
    EXPECT_EQ(dialog.Result(), 0);
  }
  EXPECT_EQ(asked, 2);
  // The box names the members the wrong password could not open, by name whatever order they ended in.
  const std::string wrong =
      "Error encountered on ZIP decompression.|Bad or missing decryption code\nSkipping 'docs/guide.txt': bad or "
      "missing password\nSkipping 'readme.txt': bad or missing password";
  // One box, from the first attempt; the second attempt succeeds and adds none.
  EXPECT_EQ(boxes, std::vector<std::string>{wrong});
  EXPECT_EQ(parvel_test::ReadFile(work + "/locked/readme.txt"), "read me\n");
  EXPECT_EQ(parvel_test::ReadFile(work + "/locked/docs/guide.txt"), "the guide\n");

  // Back to the state before the first run: no folder of extracted files, which would raise
  // overwrite questions, and no boxes or prompts counted.
  fs::remove_all(work + "/locked");
  boxes.clear();
  asked = 0;
  typed = {"guess"};
  // The user's cancel is no error: no box of its own, status 0, and the folder made for the run goes.
  EXPECT_EQ(app.InitInstance({archive, "2"}), 0);
  // The second prompt returns false before the counter goes up, so two prompts count as 1.
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(fs::exists(work + "/locked"));
  EXPECT_EQ(boxes, std::vector<std::string>{wrong});
}

// A file of the same name already lies in the destination, so the extraction has to ask. The
// watcher has no fixed answer for that question and passes it to onDialog, which rejects it. A
// cancel must leave the old content, show no box, open no folder and end with 0.
TEST_F(InPlaceDialogsTest, ACancelledOverwriteQuestionEndsQuietly) {
  PARVEL_REQUIRE_TOOL("zip");
  Source();
  const std::string archive = Zip("a.zip", {"readme.txt"});
  parvel_test::WriteFile(work + "/a/readme.txt", "mine");
  bool asked = false;
  onDialog = [&](QWidget* question) {
    asked = true;
    static_cast<QDialog*>(question)->reject();
  };
  EXPECT_EQ(app.InitInstance({archive, "2"}), 0);
  EXPECT_TRUE(asked);
  // gtest evaluates the streamed part only when the check fails, and then boxes has a first
  // element.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  EXPECT_EQ(parvel_test::ReadFile(work + "/a/readme.txt"), "mine");
  EXPECT_TRUE(launcher.started.empty()) << "nothing is opened after a cancel";
}

// Several ZIPs of one command: one extraction after another, their folder opened once at the end; with
// the dialog, each names its archive, and a cancel ends the series.
TEST_F(InPlaceDialogsTest, SeveralZipsAreExtractedOneAfterAnother) {
  PARVEL_REQUIRE_TOOL("zip");
  Source();
  const std::vector<std::string> archives = {Zip("a.zip", {"readme.txt"}), Zip("b.zip", {"docs"}),
                                             Zip("c.zip", {"readme.txt", "docs"})};
  // The destinations are a/, b/ and c/ in one folder, so that one folder is opened instead of
  // three.
  ASSERT_EQ(app.InitInstance({archives[0], archives[1], archives[2], "2"}), 0);
  EXPECT_EQ(parvel_test::ReadFile(work + "/a/readme.txt"), "read me\n");
  EXPECT_EQ(parvel_test::ReadFile(work + "/b/docs/guide.txt"), "the guide\n");
  EXPECT_EQ(parvel_test::ReadFile(work + "/c/docs/guide.txt"), "the guide\n");
  EXPECT_EQ(launcher.started, (std::vector<std::vector<std::string>>{{"xdg-open", work + "/"}}));
  EXPECT_TRUE(boxes.empty()) << boxes.front();

  launcher.started.clear();
  const std::string target = parvel_test::MakeDir("series target") + "/";
  std::vector<std::string> lines;
  // A named std::function and not a plain lambda, because it has to put itself back into onDialog:
  // the watcher empties onDialog after each use.
  std::function<void(QWidget*)> answer = [&](QWidget* modal) {
    auto* dialog = static_cast<CQuorlixOstrelInPlaceUnZIPDlg*>(modal);
    lines.push_back(dialog->Note()->text().toStdString());
    // The first dialog extracts and the second is cancelled, so a third line would mean that the
    // series went on after the cancel.
    if (lines.size() > 1) {
      dialog->reject();
      return;
    }
    // Set again before the click, so the handler is waiting when the next archive's dialog opens.
    onDialog = answer;
    dialog->Box()->setEditText(QString::fromStdString(target));
    dialog->ActionButton()->click();
  };
  onDialog = answer;
  EXPECT_EQ(app.InitInstance({archives[0], archives[1], archives[2], "0"}), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"ZIP File 1 of 3: " + archives[0], "ZIP File 2 of 3: " + archives[1]}));
  EXPECT_EQ(parvel_test::ReadFile(target + "readme.txt"), "read me\n");
  EXPECT_FALSE(fs::exists(target + "docs")) << "the cancelled archive and the one after it stay as they are";
  // The first archive was extracted before the cancel, so its folder is still opened.
  EXPECT_EQ(launcher.started, (std::vector<std::vector<std::string>>{{"xdg-open", target}}));
}

// Three causes are covered: a file that is no archive, an archive that is not there, and a
// destination that cannot be made. The first two go through the whole program to check its exit
// status, the third through the dialog, where a destination can be typed.
TEST_F(InPlaceDialogsTest, UnzipFailuresNameTheirCauseAndEndTheProgramWithOne) {
  parvel_test::WriteFile(work + "/notes.zip", "these are notes, not an archive");
  parvel_test::WriteFile(work + "/blocker", "a file where a folder would go");
  PARVEL_REQUIRE_TOOL("zip");
  Source();
  Zip("blocked.zip", {"readme.txt"});
  // The box column holds the part after the "|"; the heading before it is the same for both cases.
  const struct {
    std::string archive;
    std::string action;
    std::string box;
  } cases[] = {
      {work + "/notes.zip", "2", "Zip file structure invalid"},
      {work + "/gone.zip", "1", "File not found\n" + work + "/gone.zip: No such file or directory"},
  };
  for (const auto& c : cases) {
    boxes.clear();
    EXPECT_EQ(app.InitInstance({c.archive, c.action}), 1) << c.archive;
    EXPECT_EQ(boxes, (std::vector<std::string>{"Error encountered on ZIP decompression.|" + c.box}));
  }
  // A destination that cannot be made: the dialog's box names the folder in the way.
  boxes.clear();
  CQuorlixOstrelInPlaceUnZIPDlg dialog(app, work + "/blocked.zip", 0, nullptr);
  // blocker is a file, so no folder can be made below it. The box must name blocker itself, where
  // the path breaks off, and not the longer path that was typed.
  onDialog = [&](QWidget*) {
    dialog.Box()->setEditText(QString::fromStdString(work + "/blocker/out/"));
    dialog.ActionButton()->click();
  };
  dialog.Run();
  EXPECT_EQ(dialog.Result(), 28);
  EXPECT_EQ(boxes, (std::vector<std::string>{
                       "Error encountered on ZIP decompression.|Output file cannot be created. Please check if the "
                       "destionation is ReadOnly\n" +
                       work + "/blocker: Not a directory"}));
  // The launcher is not cleared between the runs, so this covers the three of them.
  EXPECT_TRUE(launcher.started.empty()) << "nothing is opened after a failure";
}

// Follows one user through the dialog: the proposed folder, the action button that is off while
// the path is empty, a destination typed by hand, and two options ticked. Afterwards the old file
// is replaced, the archive is gone and both options are stored as 1.
TEST_F(InPlaceDialogsTest, TheUnzipDialogExtractsWhereTheUserSaysAndKeepsItsOptions) {
  PARVEL_REQUIRE_TOOL("zip");
  Source();
  const std::string archive = Zip("a.zip", {"readme.txt"});
  const std::string target = parvel_test::MakeDir("target");
  // Stands in the way on purpose. onDialog is spent once the dialog is shown, so an overwrite
  // question would find nobody to answer it; the overwrite option has to keep it from being asked.
  parvel_test::WriteFile(target + "/readme.txt", "old");
  {
    CQuorlixOstrelInPlaceUnZIPDlg dialog(app, archive, 0, nullptr);
    onDialog = [&](QWidget*) {
      EXPECT_EQ(dialog.windowTitle(), "Parvel Ostrel Quendar SmallZIP");
      EXPECT_EQ(dialog.Box()->currentText().toStdString(), work + "/");
      dialog.Box()->setEditText(QString());
      EXPECT_FALSE(dialog.ActionButton()->isEnabled());
      dialog.Box()->setEditText(QString::fromStdString(target));
      EXPECT_TRUE(dialog.ActionButton()->isEnabled());
      dialog.Option(2)->click();  // overwrite existing files
      dialog.Option(0)->click();  // delete the archive afterwards
      dialog.ActionButton()->click();
    };
    dialog.Run();
    EXPECT_EQ(dialog.Result(), 0);
  }
  EXPECT_EQ(parvel_test::ReadFile(target + "/readme.txt"), "read me\n");
  // The delete option asks once, with the archive's full path, and the watcher answers yes.
  EXPECT_EQ(questions,
            (std::vector<std::string>{"Are you sure you would like to delete current ZIP file '" + archive + "'?"}));
  EXPECT_FALSE(fs::exists(archive));
  // The folder is opened as it was typed, here without a slash at its end.
  EXPECT_EQ(launcher.started.back(), (std::vector<std::string>{"xdg-open", target}));
  // Read after the dialog's block has closed, as the options are written when the dialog goes.
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "OverwriteExistingFiles", -1), 1);
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "DeleteOriginalZIP", -1), 1);
}

// The system keeps the archive the person asked to go (a folder took its name as the question was
// answered, which stops root too): the box says why, the members are out and shown, the program ends with one.
TEST_F(InPlaceDialogsTest, AnArchiveTheSystemKeepsIsToldAndEndsTheProgramWithOne) {
  PARVEL_REQUIRE_TOOL("zip");
  Source();
  const std::string archive = Zip("a.zip", {"readme.txt"});
  const std::string target = parvel_test::MakeDir("kept target") + "/";
  // Swaps the archive for a folder of the same name while the delete question is open. Removing it
  // as a file then fails with "Is a directory", the cause that the box must give.
  atQuestion = [&] {
    fs::remove(archive);
    fs::create_directory(archive);
  };
  onDialog = [&](QWidget* modal) {
    auto* dialog = static_cast<CQuorlixOstrelInPlaceUnZIPDlg*>(modal);
    dialog->Box()->setEditText(QString::fromStdString(target));
    // SetCheck gives a known state; a click would only flip whatever was stored before.
    dialog->Option(0)->SetCheck(1);  // delete the archive afterwards
    dialog->ActionButton()->click();
  };
  EXPECT_EQ(app.InitInstance({archive, "0"}), 1);
  EXPECT_EQ(parvel_test::ReadFile(target + "readme.txt"), "read me\n");
  EXPECT_EQ(boxes, (std::vector<std::string>{"The ZIP file '" + archive + "' was not deleted: Is a directory."}));
  // The extraction itself succeeded, so its folder is opened although the program ends with 1.
  EXPECT_EQ(launcher.started, (std::vector<std::vector<std::string>>{{"xdg-open", target}}));
}

// Changes an option, looks at the About box and cancels. The archive does not exist, which does
// not matter here because nothing is extracted. The changed option must be stored even though the
// dialog was cancelled.
TEST_F(InPlaceDialogsTest, OptionsAreWrittenWhenTheDialogGoes) {
  int overwrite = -1;
  {
    CQuorlixOstrelInPlaceUnZIPDlg dialog(app, work + "/none.zip", 0, nullptr);
    onDialog = [&](QWidget*) {
      overwrite = dialog.Option(2)->GetCheck();  // as an earlier dialog of this process left it
      dialog.Option(2)->click();
      auto* about = dialog.findChild<QAction*>("about");
      EXPECT_EQ(about->text(), "&About Parvel Ostrel Tavrin App");
      // Opens the About box in a modal loop of its own; trigger() returns after the watcher has
      // closed that box, and only then is the dialog rejected.
      about->trigger();
      dialog.reject();
    };
    dialog.Run();
  }
  EXPECT_EQ(boxes, (std::vector<std::string>{"About"}));
  // One click flips the option, so the stored value must be the opposite of what the dialog opened
  // with.
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "OverwriteExistingFiles", -1),
            overwrite ? 0 : 1);
  EXPECT_TRUE(launcher.started.empty()) << "Cancel extracts nothing";
}

// Each dialog opens where earlier runs left it (the placements of a profile they wrote), and keeps
// where the user leaves it for the next run.
TEST_F(InPlaceDialogsTest, EachDialogOpensWhereItWasLeft) {
  parvel_test::WriteFile(registry::Store::DefaultFile(),
                         parvel_test::ReadFile(parvel_test::SourceDir() + "/inplace/testdata/stored_values.reg"));
  Source();
  // Runs a dialog once, notes where it opened, moves it to leaveAt and closes it. The caller
  // passes the run as a function because Run() belongs to the two dialog types.
  const auto openedAt = [&](CInPlaceDlg& dialog, const std::function<void()>& run, QPoint leaveAt) {
    QPoint at;
    onDialog = [&](QWidget*) {
      at = dialog.pos();
      dialog.move(leaveAt);
      dialog.reject();
    };
    run();
    return at;
  };
  // Where each run finds the two dialogs, the first as stored (the frames' corners); each run leaves
  // them where the next finds them.
  const std::pair<QPoint, QPoint> runs[] = {{{38, 58}, {138, 108}}, {{70, 90}, {170, 130}}};
  // The first round finds the UnZIP dialog at (38, 58) and the ZIP dialog at (138, 108), and
  // leaves them at (70, 90) and (170, 130). The second round must find them there. The dialogs are
  // built anew in each round, so the position has to come from the store.
  for (const auto& [unzipAt, zipAt] : runs) {
    CQuorlixOstrelInPlaceUnZIPDlg unzip(app, work + "/none.zip", 0, nullptr);
    EXPECT_EQ(openedAt(
                  unzip, [&] { unzip.Run(); }, runs[1].first),
              unzipAt);
    CSmallZIPInPlaceDlg zip(app, work + "/src.zip", work + "/src", 0, false, nullptr);
    EXPECT_EQ(openedAt(
                  zip, [&] { zip.Run(); }, runs[1].second),
              zipAt);
  }
}

// The click on the browse button blocks in the file picker until the watcher fills in fileChoice.
// A chosen folder gets a slash at its end and goes to the top of the box's list; a chosen archive
// is taken over as it is.
TEST_F(InPlaceDialogsTest, TheBrowseButtonsPutTheChoiceIntoTheBox) {
  fileChoice = parvel_test::MakeDir("chosen");
  {
    CQuorlixOstrelInPlaceUnZIPDlg dialog(app, work + "/a.zip", 0, nullptr);
    onDialog = [&](QWidget*) {
      dialog.findChild<CImageButton*>("browse")->click();
      EXPECT_EQ(dialog.Box()->currentText().toStdString(), fileChoice + "/");
      EXPECT_EQ(dialog.Box()->itemText(0).toStdString(), fileChoice + "/");
      dialog.reject();
    };
    dialog.Run();
  }
  fileChoice = work + "/existing.zip";
  // An empty file is enough, as the picker only needs the name and the archive is never opened.
  parvel_test::WriteFile(fileChoice, "");
  CSmallZIPInPlaceDlg dialog(app, work + "/new.zip", work + "/new", 0, false, nullptr);
  onDialog = [&](QWidget*) {
    dialog.findChild<CImageButton*>("browse")->click();
    EXPECT_EQ(dialog.Box()->currentText().toStdString(), fileChoice);
    dialog.reject();
  };
  dialog.Run();
  EXPECT_TRUE(boxes.empty());
}

// The list's leading 0 lets the dialog show instead of zipping at once. The archive is proposed in
// the folder that holds the selection and named after it, src/src.zip, and not under the
// "NewZip.zip" handed to the constructor.
TEST_F(InPlaceDialogsTest, ZipAListAndDeleteTheOriginalsItHolds) {
  PARVEL_REQUIRE_TOOL("unzip");
  Source();
  const std::string s = work + "/src";
  const std::string list = shell::WriteSelectionList({0, {s + "/readme.txt", s + "/docs"}});
  // An empty path means that the list could not be written, and the steps below would then have
  // nothing to work on.
  ASSERT_FALSE(list.empty());
  CSmallZIPInPlaceDlg dialog(app, "NewZip.zip", list, 0, true, nullptr);
  onDialog = [&](QWidget*) {
    EXPECT_EQ(dialog.Box()->currentText().toStdString(), s + "/src.zip");
    EXPECT_EQ(dialog.Option(1)->text(), "&Apply to sub-folders (recursive)");
    EXPECT_EQ(dialog.Option(1)->GetCheck(), 1);
    dialog.Option(0)->click();  // delete the originals
    dialog.ActionButton()->click();
  };
  dialog.Run();
  EXPECT_EQ(dialog.Result(), 0);
  // The selection holds two items, but the folder is not up for deletion, so the question counts
  // 1.
  EXPECT_EQ(questions, (std::vector<std::string>{"Are you sure you would like to delete 1 items?"}));
  // The names start below the selection's folder, so they carry no "src/" in front.
  EXPECT_EQ(Names(s + "/src.zip"), (std::vector<std::string>{"docs/guide.txt", "readme.txt"}));
  EXPECT_FALSE(fs::exists(s + "/readme.txt"));
  EXPECT_TRUE(fs::exists(s + "/docs/guide.txt")) << "a selected folder and its content stay";
}

// The dialog and the direct command store a selected folder alike: whole, unless the user turns the
// recursive option off, and the dialog says which it will do.
TEST_F(InPlaceDialogsTest, TheZipDialogStoresAFolderAsTheDirectCommandDoesAndSaysSo) {
  PARVEL_REQUIRE_TOOL("unzip");
  Source();
  parvel_test::WriteFile(work + "/src/docs/deep/note.txt", "deep");
  const std::vector<std::string> whole = {"src/docs/deep/note.txt", "src/docs/guide.txt", "src/readme.txt"};
  ASSERT_EQ(app.InitInstance({work + "/src", "2"}), 0);
  EXPECT_EQ(Names(work + "/src.zip"), whole);
  // Removed so that the names read next come from the dialog's run alone.
  fs::remove(work + "/src.zip");

  // The ticked pass has to come first: the choice is stored, so after an unticked pass the next
  // dialog would open with the option off.
  for (const bool untick : {false, true}) {
    CSmallZIPInPlaceDlg dialog(app, work + "/src.zip", work + "/src", 0, false, nullptr);
    onDialog = [&](QWidget*) {
      CImageButton* recursive = dialog.Option(1);
      EXPECT_TRUE(recursive->isEnabled());
      EXPECT_TRUE(dialog.Note()->isVisible());
      EXPECT_EQ(dialog.Note()->text(), "The folder \"src\" is stored with all its sub-folders.");
      if (untick) {
        recursive->click();
        EXPECT_EQ(dialog.Note()->text(), "Only the files directly in \"src\" are stored, without its sub-folders.");
      }
      dialog.ActionButton()->click();
    };
    dialog.Run();
    ASSERT_EQ(dialog.Result(), 0);
    if (untick) {
      // Only readme.txt lies directly in src; guide.txt and note.txt are in sub-folders and are
      // left out.
      EXPECT_EQ(Names(work + "/src.zip"), (std::vector<std::string>{"src/readme.txt"}));
    } else {
      EXPECT_EQ(Names(work + "/src.zip"), whole);
    }
    fs::remove(work + "/src.zip");
  }
  // The user's choice is kept, and shown as it is the next time.
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\TavrinOptions", "RecursiveThruFolders", -1), 0);

  // Files alone: the option has nothing to act on.
  CSmallZIPInPlaceDlg file(app, work + "/src/readme.zip", work + "/src/readme.txt", 0, false, nullptr);
  onDialog = [&](QWidget*) {
    EXPECT_FALSE(file.Option(1)->isEnabled());
    EXPECT_EQ(file.Note()->text(), "The selected files are stored; there is no folder to go into.");
    file.reject();
  };
  file.Run();
}

// The line beneath the options wraps, and the dialog takes the height its lines need at any width.
TEST_F(InPlaceDialogsTest, TheNoteWrapsAndTheDialogFitsIt) {
  const std::string folder = work + "/Quarterly Reports of the Regional Offices 2026";
  fs::create_directories(folder);
  // Stored before the dialog is built, so that it opens unticked and shows the note about leaving
  // out the sub-folders.
  parvel_ui::WriteProfileInt("Settings\\TavrinOptions", "RecursiveThruFolders", 0);
  CSmallZIPInPlaceDlg zip(app, folder + ".zip", folder, 0, false, nullptr);
  CQuorlixOstrelInPlaceUnZIPDlg unzip(app, folder + "/and a ZIP file of a rather long name as they come from mail.zip",
                                      0, nullptr);
  // The label must be at least as high as its text needs at the present width, and its bottom and
  // right edges must lie inside the dialog. The edges are mapped into the dialog's coordinates, as
  // the label may sit in another widget.
  const auto fits = [](CInPlaceDlg* dialog, const std::string& when) {
    CTransparentStatic* note = dialog->Note();
    const std::string what = note->text().toStdString() + " " + when;
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << what;
    EXPECT_LE(note->mapTo(dialog, QPoint(0, note->height())).y(), dialog->height()) << what;
    EXPECT_LE(note->mapTo(dialog, QPoint(note->width(), 0)).x(), dialog->width()) << what;
  };
  // Builds the handler for one dialog. The inner lambda copies the pointer and fits, because it
  // runs after this function has returned.
  const auto fitting = [this, fits](CInPlaceDlg* dialog) {
    return [dialog, fits](QWidget*) {
      CTransparentStatic* note = dialog->Note();
      const int least = dialog->minimumWidth();
      // Goes wide, then narrower, then back to the least width, so the height has to follow the
      // text in both directions. The last step would show a dialog that kept the low height of a
      // wide one.
      for (const int width : {least, least + 400, least + 80, least}) {
        dialog->resize(width, dialog->height());
        // Lets the resize and the layout it causes take effect before anything is measured.
        QApplication::processEvents();
        fits(dialog, "at " + std::to_string(width));
      }
      // Guards the test itself: a text that fits on one line at the least width would prove
      // nothing about wrapping.
      EXPECT_GT(note->heightForWidth(note->width()), note->fontMetrics().height()) << "the text takes lines";
      dialog->reject();
    };
  };
  onDialog = fitting(&zip);
  zip.Run();
  onDialog = fitting(&unzip);
  unzip.Run();

  // Unticking the option while the dialog shows lengthens the note: the dialog grows for its lines at once.
  parvel_ui::WriteProfileInt("Settings\\TavrinOptions", "RecursiveThruFolders", 1);
  // A short name, so that the note with the option ticked takes fewer lines than the one shown
  // after unticking.
  const std::string reports = work + "/Reports 2026";
  fs::create_directories(reports);
  CSmallZIPInPlaceDlg ticked(app, reports + ".zip", reports, 0, false, nullptr);
  onDialog = [&](QWidget*) {
    // The height in pixels before the click, for the comparison below.
    const int lines = ticked.Note()->height();
    ticked.Option(1)->click();
    QApplication::processEvents();
    fits(&ticked, "after unticking");
    EXPECT_GT(ticked.Note()->height(), lines) << "the longer note takes a second line";
    ticked.reject();
  };
  ticked.Run();
}

// A selected folder is stored under its own name, a selected file under its bare name, and the
// path "docs/../docs/" counts as "docs". The archive goes beside the item each time.
TEST_F(InPlaceDialogsTest, DirectZipsStoreNamesBelowTheSelectionsFolder) {
  PARVEL_REQUIRE_TOOL("unzip");
  Source();
  const struct {
    std::vector<std::string> arguments;
    std::string archive;
    std::vector<std::string> names;
  } cases[] = {
      {{work + "/src", "2"}, work + "/src.zip", {"src/docs/guide.txt", "src/readme.txt"}},
      {{work + "/src/readme.txt", "2"}, work + "/src/readme.zip", {"readme.txt"}},
      {{work + "/src/docs/../docs/", "2"}, work + "/src/docs.zip", {"docs/guide.txt"}},
  };
  // The order of the cases matters: the later ones put readme.zip and docs.zip into src, and
  // zipping src after them would store those archives too.
  for (const auto& c : cases) {
    EXPECT_EQ(app.InitInstance(c.arguments), 0) << c.arguments[0];
    EXPECT_EQ(Names(c.archive), c.names) << c.arguments[0];
  }
  EXPECT_TRUE(fs::exists(work + "/src/readme.txt"));
  EXPECT_TRUE(boxes.empty());
}

// Double quotes are legal in Linux file names and must survive the trip through command line,
// archive and list. The folder's path ends in a quote but does not begin with one, so the command
// line parser does not take it for a quoted word.
TEST_F(InPlaceDialogsTest, PathsHoldingDoubleQuotesAreZippedAndUnzipped) {
  PARVEL_REQUIRE_TOOL("unzip");
  const std::string folder = work + "/say \"hi\"";
  fs::create_directories(folder + "/in \"deep\"");
  parvel_test::WriteFile(folder + "/a \"b\".txt", "quoted\n");
  parvel_test::WriteFile(folder + "/in \"deep\"/c.txt", "deep\n");
  parvel_test::WriteFile(folder + "/plain.txt", "plain\n");
  EXPECT_EQ(app.InitInstance({folder, "2"}), 0);
  EXPECT_EQ(
      Names(work + "/say \"hi\".zip"),
      (std::vector<std::string>{"say \"hi\"/a \"b\".txt", "say \"hi\"/in \"deep\"/c.txt", "say \"hi\"/plain.txt"}));
  // The leading 1 asks for zipping at once, so the command below shows no dialog.
  const std::string list = shell::WriteSelectionList({1, {folder + "/a \"b\".txt", folder + "/in \"deep\""}});
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(app.InitInstance({list, "0"}), 0);
  // The archive of a list is named after the folder that holds the items and is placed inside it.
  EXPECT_EQ(Names(folder + "/say \"hi\".zip"), (std::vector<std::string>{"a \"b\".txt", "in \"deep\"/c.txt"}));

  // Unzipping inside such a folder, into a folder named after the archive.
  EXPECT_EQ(app.InitInstance({folder + "/say \"hi\".zip", "2"}), 0);
  EXPECT_EQ(parvel_test::ReadFile(folder + "/say \"hi\"/in \"deep\"/c.txt"), "deep\n");
  EXPECT_TRUE(boxes.empty());
}

// Starts with a source that does not exist, then tries three targets that cannot take an archive:
// one below a file, one in a missing folder and one that is an ordinary text file. Each must show
// a single box with the cause and must leave the disk as it was.
TEST_F(InPlaceDialogsTest, ZipFailuresNameTheirCauseAndEndTheProgramWithOne) {
  EXPECT_EQ(app.InitInstance({work + "/gone", "2"}), 1);
  EXPECT_FALSE(fs::exists(work + "/gone.zip"));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error encountered on ZIP compression.|File not found\n" + work +
                                             "/gone: No such file or directory"}));
  // An archive where none can be made: below a file.
  boxes.clear();
  Source();
  parvel_test::WriteFile(work + "/blocker", "a file where a folder would go");
  CSmallZIPInPlaceDlg dialog(app, work + "/src.zip", work + "/src", 0, false, nullptr);
  onDialog = [&](QWidget*) {
    dialog.Box()->setEditText(QString::fromStdString(work + "/blocker/src.zip"));
    dialog.ActionButton()->click();
  };
  dialog.Run();
  EXPECT_NE(dialog.Result(), 0);
  // The size is asserted first because the checks below read boxes[0].
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].substr(0, boxes[0].find('|')), "Error encountered on ZIP compression.");
  EXPECT_NE(boxes[0].find("\n" + work + "/blocker: Not a directory"), std::string::npos) << boxes[0];

  // A name whose folder is not there, and a file at the name that is no archive, are said to be so.
  parvel_test::WriteFile(work + "/notes.zip", "these are notes, not an archive");
  const struct {
    std::string name;
    std::string says;
  } targets[] = {
      {work + "/nowhere/src.zip", "\nThe folder " + work + "/nowhere does not exist."},
      {work + "/notes.zip", "\n" + work + "/notes.zip is not a ZIP archive; it was left as it was."},
  };
  for (const auto& t : targets) {
    boxes.clear();
    // A new dialog for each target, as a run ends the one it was started on.
    CSmallZIPInPlaceDlg into(app, work + "/src.zip", work + "/src", 0, false, nullptr);
    onDialog = [&](QWidget*) {
      into.Box()->setEditText(QString::fromStdString(t.name));
      into.ActionButton()->click();
    };
    into.Run();
    // The exact number is left open; the user is told the cause by the box, and that is what the
    // test compares.
    EXPECT_NE(into.Result(), 0) << t.name;
    ASSERT_EQ(boxes.size(), 1u) << t.name;
    EXPECT_NE(boxes[0].find(t.says), std::string::npos) << boxes[0];
  }
  EXPECT_EQ(parvel_test::ReadFile(work + "/notes.zip"), "these are notes, not an archive");
  // The missing folder is reported and not made on the user's behalf.
  EXPECT_FALSE(fs::exists(work + "/nowhere"));
}

TEST_F(InPlaceDialogsTest, TheProgramRunsTheListsCommandAndRemovesTheList) {
  PARVEL_REQUIRE_TOOL("unzip");
  Source();
  const std::string s = work + "/src";
  // The list's own flag decides: zipped at once, whatever the command line's digit says.
  const std::string list = shell::WriteSelectionList({1, {s + "/readme.txt", s + "/docs"}});
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(app.InitInstance({list, "0"}), 0);
  // The program removes the list after its run, as the parser marked it as one from the private
  // list folder.
  EXPECT_FALSE(fs::exists(list));
  EXPECT_EQ(Names(s + "/src.zip"), (std::vector<std::string>{"docs/guide.txt", "readme.txt"}));
  EXPECT_TRUE(fs::exists(s + "/readme.txt"));
  // The archive's name comes from the clean form of the paths, never from their dots.
  fs::remove(s + "/src.zip");
  // Both paths name the same file once the dots are resolved, and the archive must hold it a
  // single time.
  EXPECT_EQ(app.InitInstance({shell::WriteSelectionList({1, {s + "/readme.txt", s + "/docs/../readme.txt"}}), "0"}), 0);
  EXPECT_EQ(Names(s + "/src.zip"), (std::vector<std::string>{"readme.txt"}));

  // A file of the user's that is named like a list gets the ZIP dialog as any item, and stays.
  const std::string mine = work + "/mine" + std::string(shell::kSelectionListName);
  // The name ends like a list's, but the file lies in the work folder and not in the private list
  // folder, so the parser treats it as an item to be zipped.
  parvel_test::WriteFile(mine, "notes");
  onDialog = [&](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QComboBox*>("box")->currentText().toStdString(),
              work + "/mine_parvel_inplace_list.zip");
    static_cast<QDialog*>(dialog)->reject();
  };
  app.InitInstance({mine, "0"});
  EXPECT_EQ(parvel_test::ReadFile(mine), "notes");
}

// The caption is passed along but not compared, since boxes records texts only. Showing the
// refusal counts as success, so the status is 0.
TEST_F(InPlaceDialogsTest, TheMenusRefusalIsShownInABox) {
  EXPECT_EQ(app.InitInstance({"--message", "Parvel Quendar Tavrin Error", "/d/x\nis not a ZIP file"}), 0);
  EXPECT_EQ(boxes, (std::vector<std::string>{"/d/x\nis not a ZIP file"}));
}

// Help shows the default page of the help file beside the program; a help file it cannot read is told.
TEST_F(InPlaceDialogsTest, HelpShowsThePageOfTheHelpFileBesideTheProgram) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  // On Linux /proc/self/exe is a link to the running program, which gives a second opinion on
  // where it lies.
  EXPECT_EQ(CInPlaceApp::ProgramFolder(), CUtilityKit::ExtractFolder(fs::canonical("/proc/self/exe").string()));
  const std::string folder = parvel_test::MakeDir("suite");
  parvel_test::WriteFile(folder + "/start.html", "<html><body>In place</body></html>\n");
  parvel_test::WriteFile(folder + "/help.hhp",
                         "[OPTIONS]\nCompiled file=ParvelOstrelQenHlp.CHM\nDefault topic=start.html\n\n"
                         "[FILES]\nstart.html\n");
  // Run inside the folder, because the project file names its page and its output without a path.
  ASSERT_EQ(parvel_test::RunTool({"chmcmd", "help.hhp"}, nullptr, folder), 0);
  // Builds an application of its own for the given folder, clicks Help and closes the dialog. The
  // folder is passed without a slash at its end, which the constructor adds.
  const auto help = [&](const std::string& programFolder) {
    CInPlaceApp suite(programFolder);
    CSmallZIPInPlaceDlg dialog(suite, "/d/a.zip", "/d/a", 0, false, nullptr);
    onDialog = [&](QWidget*) {
      dialog.findChild<CImageButton*>("help")->click();
      dialog.reject();
    };
    dialog.Run();
  };
  help(folder);
  ASSERT_EQ(launcher.started.size(), 1u);
  const std::vector<std::string> started = launcher.started[0];
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[0], "xdg-open");
  // rfind with start position 0 can only match at the beginning, so this tests for the prefix.
  EXPECT_EQ(started[1].rfind("file://", 0), 0u) << started[1];
  EXPECT_EQ(parvel_test::ReadFile(started[1].substr(7)), "<html><body>In place</body></html>\n");

  const std::string broken = parvel_test::MakeDir("broken");
  // Four bytes and nothing behind them, so there is no page to show.
  parvel_test::WriteFile(broken + "/ParvelOstrelQenHlp.CHM", "ITSF");
  // The failure is reported through this handler, which holds a pointer to the test; it is taken
  // away again below, before the test object goes.
  CUtilityKit::SetShellMessageHandler([this](const std::string& text, const std::string&) { boxes.push_back(text); });
  help(broken);
  CUtilityKit::SetShellMessageHandler(nullptr);
  // Still the one entry from the first call.
  EXPECT_EQ(launcher.started.size(), 1u) << "nothing more opened";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(broken + "/ParvelOstrelQenHlp.CHM could not be shown"), std::string::npos) << boxes[0];
}

// Eight zero bytes under a list's name hold no items. The run must say so without opening the
// dialog.
TEST_F(InPlaceDialogsTest, ABrokenListHasNothingToDo) {
  const std::string list = work + "/x" + std::string(shell::kSelectionListName);
  parvel_test::WriteFile(list, std::string(8, '\0'));
  CSmallZIPInPlaceDlg dialog(app, "NewZip.zip", list, 0, true, nullptr);
  onDialog = [&](QWidget*) {
    // Records the failure and then rejects, so a dialog that opens by mistake does not leave Run()
    // waiting for ever.
    ADD_FAILURE() << "the dialog opened";
    dialog.reject();
  };
  dialog.Run();
  EXPECT_EQ(boxes, (std::vector<std::string>{"Nothing to do!"}));
}

// Calls the runner's callback directly, first with no window showing and then after Stop.
TEST_F(InPlaceDialogsTest, ReportsWithoutABusyWindowAreAnsweredWithZero) {
  // Starts at 7 so that the 0 found below must have been written by the callback.
  std::int32_t answer = 7;
  EXPECT_EQ(app.KitProgress()(256, "a", 50, nullptr, nullptr, 0, 0, nullptr, nullptr, &answer), 0);
  EXPECT_EQ(answer, 0);
  app.ShowBusyWindow();
  ASSERT_NE(app.BusyWindow(), nullptr);
  EXPECT_EQ(app.BusyWindow()->findChild<QWidget*>("edition")->property("text").toString(), "Parvel Ostrel v10");
  // Closing the window does not destroy it: the application still owns it, and the next report
  // comes back with a value other than 0, which tells the runner to stop.
  app.BusyWindow()->reject();  // Stop
  EXPECT_NE(app.KitProgress()(256, "a", 50, nullptr, nullptr, 0, 0, nullptr, nullptr, &answer), 0);
  app.HideBusyWindow();
  EXPECT_EQ(app.BusyWindow(), nullptr);
}

}  // namespace
