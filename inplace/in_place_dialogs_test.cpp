// The in-place dialogs over the real runner and real archives: made and checked by the peers (zip,
// unzip, python3), shown offscreen, their questions answered as a person would.
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "common/ui/about_box.h"
#include "common/ui/history_combo_box.h"
#include "common/ui/image_button.h"
#include "common/ui/operation_progress_dlg.h"
#include "common/ui/warn_message_box.h"
#include "inplace/in_place_app.h"
#include "inplace/unzip_in_place_dlg.h"
#include "inplace/zip_in_place_dlg.h"
#include "platform/safefs/safe_destination.h"
#include "platform/shell/testing/recording_launcher.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/testing/qt_test_app.h"
#include "shellmenu/selection_list.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;

class InPlaceDialogsTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    work = parvel_test::MakeDir("work");
    // Questions and boxes are answered while the dialogs wait for them.
    watcher.setInterval(20);
    QObject::connect(&watcher, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        if (files->fileMode() == QFileDialog::Directory)
          files->setDirectory(QString::fromStdString(fileChoice));
        else  // typed as a person would: the folder's listing may not be read yet
          files->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(fileChoice));
        QMetaObject::invokeMethod(files, "done", Q_ARG(int, QDialog::Accepted));
      } else if (auto* about = qobject_cast<CAboutBoxGenericModule*>(modal)) {
        boxes.push_back("About");
        about->reject();
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back(box->text().toStdString());
        box->accept();
      } else if (auto* warn = qobject_cast<CWarnMessageBoxOnOff*>(modal)) {
        questions.push_back(warn->findChild<QWidget*>("message")->property("text").toString().toStdString());
        warn->findChild<CImageButton*>("yes")->click();
      } else if (onDialog && modal && !qobject_cast<COperationProgressDlg*>(modal)) {
        // Acted on from a call of its own: what it starts may wait for this watcher's next round.
        QTimer::singleShot(0, modal, [act = std::move(onDialog), modal] { act(modal); });
        onDialog = nullptr;
      }
    });
    watcher.start();
  }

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
  static std::string Listing(const std::string& archive) {
    std::string output;
    EXPECT_EQ(parvel_test::RunTool({"unzip", "-t", archive}, &output), 0) << output;
    return output;
  }

  CInPlaceApp app{"/opt/parvel/"};
  shell::RecordingLauncher launcher;
  QTimer watcher;
  std::string work;
  std::string fileChoice;  // what the user picks in a file or folder dialog
  std::vector<std::string> boxes;
  std::vector<std::string> questions;
  std::function<void(QWidget*)> onDialog;
};

TEST_F(InPlaceDialogsTest, UnzipHereAndIntoANamedFolderAtOnce) {
  PARVEL_REQUIRE_TOOL("zip");
  Source();
  const std::string archive = Zip("My Docs.zip", {"readme.txt", "docs"});
  for (const int action : {2, 1}) {
    CQuorlixOstrelInPlaceUnZIPDlg dialog(archive, action, nullptr);
    dialog.Run();
    EXPECT_EQ(dialog.Result(), 0);
    const std::string destination = action == 2 ? work + "/My Docs/" : work + "/";
    EXPECT_EQ(parvel_test::ReadFile(destination + "docs/guide.txt"), "the guide\n");
    ASSERT_FALSE(launcher.started.empty());
    EXPECT_EQ(launcher.started.back(), (std::vector<std::string>{"xdg-open", destination}));
    EXPECT_FALSE(dialog.isVisible());
  }
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "RecreateOriginalFolders", -1), -1)
      << "a direct run leaves the options as they were";
}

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
  CQuorlixOstrelInPlaceUnZIPDlg dialog(archive, 2, nullptr);
  dialog.Run();
  EXPECT_FALSE(fs::exists(work + "/escaped.txt"));
  EXPECT_FALSE(fs::exists(fs::path(work).parent_path() / "escaped.txt"));
  EXPECT_EQ(dialog.Result(), safefs::kResultLeavesDestination);
  EXPECT_EQ(parvel_test::ReadFile(work + "/slip/inside.txt"), "in");
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error encountered on ZIP decompression."}));
  EXPECT_TRUE(launcher.started.empty()) << "nothing is opened after a failure";
}

TEST_F(InPlaceDialogsTest, AnEncryptedArchiveAsksForItsPassword) {
  PARVEL_REQUIRE_TOOL("zip");
  Source();
  const std::string archive = Zip("locked.zip", {"readme.txt"}, {"-P", "open sesame"});
  int asked = 0;
  CInPlaceApp::SetPasswordPrompt([&](std::string* password) {
    ++asked;
    *password = "open sesame";
    return true;
  });
  {
    CQuorlixOstrelInPlaceUnZIPDlg dialog(archive, 2, nullptr);
    dialog.Run();
    EXPECT_EQ(dialog.Result(), 0);
  }
  EXPECT_GE(asked, 1);
  EXPECT_EQ(parvel_test::ReadFile(work + "/locked/readme.txt"), "read me\n");

  fs::remove_all(work + "/locked");
  CInPlaceApp::SetPasswordPrompt([](std::string*) { return false; });
  CQuorlixOstrelInPlaceUnZIPDlg cancelled(archive, 2, nullptr);
  cancelled.Run();
  EXPECT_NE(cancelled.Result(), 0);
  EXPECT_FALSE(fs::exists(work + "/locked/readme.txt"));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Error encountered on ZIP decompression."}));
}

TEST_F(InPlaceDialogsTest, TheUnzipDialogExtractsWhereTheUserSaysAndKeepsItsOptions) {
  PARVEL_REQUIRE_TOOL("zip");
  Source();
  const std::string archive = Zip("a.zip", {"readme.txt"});
  const std::string target = parvel_test::MakeDir("target");
  parvel_test::WriteFile(target + "/readme.txt", "old");
  {
    CQuorlixOstrelInPlaceUnZIPDlg dialog(archive, 0, nullptr);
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
  EXPECT_EQ(questions, (std::vector<std::string>{"Are you sure you would like to delete current ZIP file '" + archive +
                                                 "'?"}));
  EXPECT_FALSE(fs::exists(archive));
  EXPECT_EQ(launcher.started.back(), (std::vector<std::string>{"xdg-open", target}));
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "OverwriteExistingFiles", -1), 1);
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "DeleteOriginalZIP", -1), 1);
}

TEST_F(InPlaceDialogsTest, OptionsAreWrittenWhenTheDialogGoes) {
  {
    CQuorlixOstrelInPlaceUnZIPDlg dialog(work + "/none.zip", 0, nullptr);
    onDialog = [&](QWidget*) {
      dialog.Option(2)->click();
      auto* about = dialog.findChild<QAction*>("about");
      EXPECT_EQ(about->text(), "&About Parvel Ostrel Tavrin App");
      about->trigger();
      dialog.reject();
    };
    dialog.Run();
  }
  EXPECT_EQ(boxes, (std::vector<std::string>{"About"}));
  EXPECT_EQ(parvel_ui::GetProfileInt("Settings\\QuorlixOstrelUnZipInPlace", "OverwriteExistingFiles", -1), 1);
  EXPECT_TRUE(launcher.started.empty()) << "Cancel extracts nothing";
}

TEST_F(InPlaceDialogsTest, TheBrowseButtonsPutTheChoiceIntoTheBox) {
  fileChoice = parvel_test::MakeDir("chosen");
  {
    CQuorlixOstrelInPlaceUnZIPDlg dialog(work + "/a.zip", 0, nullptr);
    onDialog = [&](QWidget*) {
      dialog.findChild<CImageButton*>("browse")->click();
      EXPECT_EQ(dialog.Box()->currentText().toStdString(), fileChoice + "/");
      EXPECT_EQ(dialog.Box()->itemText(0).toStdString(), fileChoice + "/");
      dialog.reject();
    };
    dialog.Run();
  }
  fileChoice = work + "/existing.zip";
  parvel_test::WriteFile(fileChoice, "");
  CSmallZIPInPlaceDlg dialog(work + "/new.zip", work + "/new", 0, false, nullptr);
  onDialog = [&](QWidget*) {
    dialog.findChild<CImageButton*>("browse")->click();
    EXPECT_EQ(dialog.Box()->currentText().toStdString(), fileChoice);
    dialog.reject();
  };
  dialog.Run();
  EXPECT_TRUE(boxes.empty());
}

TEST_F(InPlaceDialogsTest, ZipAListAndDeleteTheOriginalsItHolds) {
  PARVEL_REQUIRE_TOOL("unzip");
  Source();
  const std::string s = work + "/src";
  const std::string list = shellmenu::WriteSelectionList({0, {s + "/readme.txt", s + "/docs"}});
  ASSERT_FALSE(list.empty());
  CSmallZIPInPlaceDlg dialog("NewZip.zip", list, 0, true, nullptr);
  onDialog = [&](QWidget*) {
    EXPECT_EQ(dialog.Box()->currentText().toStdString(), s + "/src.zip");
    dialog.Option(0)->click();  // delete the originals
    dialog.Option(1)->click();  // relative paths
    dialog.Option(2)->click();  // recursive
    dialog.ActionButton()->click();
  };
  dialog.Run();
  EXPECT_EQ(dialog.Result(), 0);
  EXPECT_EQ(questions, (std::vector<std::string>{"Are you sure you would like to delete 1 items?"}));
  const std::string listing = Listing(s + "/src.zip");
  EXPECT_NE(listing.find("testing: readme.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find("testing: docs/guide.txt"), std::string::npos) << listing;
  EXPECT_FALSE(fs::exists(s + "/readme.txt"));
  EXPECT_TRUE(fs::exists(s + "/docs/guide.txt")) << "a selected folder and its content stay";
}

TEST_F(InPlaceDialogsTest, ADirectZipOfAFolderTakesAllOfIt) {
  PARVEL_REQUIRE_TOOL("unzip");
  Source();
  const std::string folder = work + "/src";
  CSmallZIPInPlaceDlg dialog(folder + ".zip", folder, 2, false, nullptr);
  dialog.Run();
  EXPECT_EQ(dialog.Result(), 0);
  const std::string listing = Listing(folder + ".zip");
  const std::string stored = folder.substr(1);
  EXPECT_NE(listing.find("testing: " + stored + "/docs/guide.txt"), std::string::npos) << listing;
  EXPECT_TRUE(fs::exists(folder + "/readme.txt"));
}

TEST_F(InPlaceDialogsTest, TheProgramRunsTheListsCommandAndRemovesTheList) {
  PARVEL_REQUIRE_TOOL("unzip");
  Source();
  const std::string s = work + "/src";
  // The list's own flag decides: zipped at once, whatever the command line's digit says.
  const std::string list = shellmenu::WriteSelectionList({1, {s + "/readme.txt", s + "/docs"}});
  ASSERT_FALSE(list.empty());
  app.InitInstance({list, "0"});
  EXPECT_FALSE(fs::exists(list));
  const std::string listing = Listing(s + "/src.zip");
  EXPECT_NE(listing.find("testing: " + s.substr(1) + "/docs/guide.txt"), std::string::npos) << listing;
  EXPECT_TRUE(fs::exists(s + "/readme.txt"));

  // A file of the user's that is named like a list gets the ZIP dialog as any item, and stays.
  const std::string mine = work + "/mine" + std::string(shellmenu::kSelectionListName);
  parvel_test::WriteFile(mine, "notes");
  onDialog = [&](QWidget* dialog) {
    EXPECT_EQ(dialog->findChild<QComboBox*>("box")->currentText().toStdString(), work + "/mine_parvel_inplace_list.zip");
    static_cast<QDialog*>(dialog)->reject();
  };
  app.InitInstance({mine, "0"});
  EXPECT_EQ(parvel_test::ReadFile(mine), "notes");
}

TEST_F(InPlaceDialogsTest, HelpOpensTheHelpFileBesideTheProgram) {
  const std::string folder = parvel_test::MakeDir("suite");
  parvel_test::WriteFile(folder + "/ParvelOstrelQenHlp.CHM", "ITSF");
  CInPlaceApp suite(folder);
  CSmallZIPInPlaceDlg dialog("/d/a.zip", "/d/a", 0, false, nullptr);
  onDialog = [&](QWidget*) {
    dialog.findChild<CImageButton*>("help")->click();
    dialog.reject();
  };
  dialog.Run();
  EXPECT_EQ(launcher.started,
            (std::vector<std::vector<std::string>>{{"xdg-open", folder + "/ParvelOstrelQenHlp.CHM"}}));
}

TEST_F(InPlaceDialogsTest, ABrokenListHasNothingToDo) {
  const std::string list = work + "/x" + std::string(shellmenu::kSelectionListName);
  parvel_test::WriteFile(list, std::string(8, '\0'));
  CSmallZIPInPlaceDlg dialog("NewZip.zip", list, 0, true, nullptr);
  onDialog = [&](QWidget*) {
    ADD_FAILURE() << "the dialog opened";
    dialog.reject();
  };
  dialog.Run();
  EXPECT_EQ(boxes, (std::vector<std::string>{"Nothing to do!"}));
}

TEST_F(InPlaceDialogsTest, ReportsWithoutABusyWindowAreAnsweredWithZero) {
  std::int32_t answer = 7;
  EXPECT_EQ(CInPlaceApp::OnKitProgress(256, "a", 50, nullptr, nullptr, 0, 0, nullptr, nullptr, &answer), 0);
  EXPECT_EQ(answer, 0);
  CInPlaceApp::ShowBusyWindow();
  ASSERT_NE(CInPlaceApp::BusyWindow(), nullptr);
  EXPECT_EQ(CInPlaceApp::BusyWindow()->findChild<QWidget*>("edition")->property("text").toString(),
            "Parvel Ostrel v10");
  CInPlaceApp::BusyWindow()->reject();  // Stop
  EXPECT_NE(CInPlaceApp::OnKitProgress(256, "a", 50, nullptr, nullptr, 0, 0, nullptr, nullptr, &answer), 0);
  CInPlaceApp::HideBusyWindow();
  EXPECT_EQ(CInPlaceApp::BusyWindow(), nullptr);
}

}  // namespace
