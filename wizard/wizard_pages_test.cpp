// The wizard's sheet and pages driven as a user would, offscreen: buttons, verdicts, questions, and
// whole runs through the real runner.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QTest>

#include <filesystem>
#include <functional>

#include "common/ui/dialogs/about_box.h"
#include "common/ui/dialogs/add_files_dlg.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/testing/modal_script.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"
#include "wizard/extra_parameters_page.h"
#include "wizard/job_record.h"
#include "common/ui/dialogs/password_prompt_dlg.h"
#include "wizard/pick_zip_page.h"
#include "wizard/progress_page.h"
#include "wizard/scheduled_run.h"
#include "wizard/scheduler_page.h"
#include "wizard/sfx_params_page.h"
#include "wizard/task_info_file.h"
#include "wizard/task_record_testing.h"
#include "wizard/verdict_line.h"
#include "wizard/welcome_page.h"
#include "wizard/wizard_app.h"
#include "wizard/wizard_flow.h"
#include "wizard/wizard_job.h"
#include "wizard/wizard_settings.h"
#include "wizard/wizard_sheet.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::RunTool;
using parvel_test::WriteFile;
namespace Op = WizardOperation;

// Every scripted window must have come up by the end of the test.
class ModalAnswers : public parvel_ui_test::ModalScript {
 public:
  // The check runs when the object goes out of scope, so a test that makes one per loop round is
  // checked in each round. It is an EXPECT because gtest's fatal ASSERT macros return from the
  // function and cannot be used in a destructor.
  ~ModalAnswers() override { EXPECT_TRUE(Done()) << "a scripted window never came up"; }
};

// Finds the button by its Qt object name, not its caption. A missing button fails the test, but
// the ASSERT leaves only this helper and the caller goes on.
void Press(QWidget* window, const char* button) {
  auto* found = window->findChild<QAbstractButton*>(button);
  ASSERT_NE(found, nullptr) << button;
  found->click();
}
void Yes(CWarnMessageBoxOnOff* box) { Press(box, "yes"); }
void No(CWarnMessageBoxOnOff* box) { Press(box, "no"); }
void Reject(QDialog* dialog) { dialog->reject(); }

// Polls the condition while QTest::qWait keeps the event loop turning, so timers, queued signals
// and repaints of the wizard go on in the meantime. A plain sleep would stall the very work being
// waited for.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < milliseconds) QTest::qWait(10);
  // Asked once more after the loop, so a condition that came true during the last wait still
  // counts as met.
  return done();
}

// Each test gets its own fixture object, and SetUp points the shell hooks at it again. Opening a
// folder, starting a program and sending mail are thereby only written down in vectors, and a
// change one test makes to the hooks does not reach the next.
class WizardPagesTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    InitialiseWizardProgram();
    dir = parvel_test::MakeDir("wizard");
    WizardShellHooks().skinsFolder = parvel_test::SuiteDir() + "/Skins";
    WizardShellHooks().open = [this](const std::string& path) {
      opened.push_back(path);
      return true;
    };
    WizardShellHooks().start = [this](const std::string& path) {
      started.push_back(path);
      return true;
    };
    WizardShellHooks().mail = [this](const std::string& file, const std::string&) {
      mailed.push_back(file);
      return 0;
    };
  }
  // Builds and shows a wizard. The new one is made before the one held in app is destroyed, so a
  // test that starts several calls app.reset() in between; destroying a wizard also stores its
  // settings, which several tests then read back.
  CWizardApp& Start(WizardCommandLine line = {}) {
    app = std::make_unique<CWizardApp>();
    EXPECT_TRUE(app->Build(line));
    app->Sheet()->show();
    // Delivers the events that showing the sheet has queued, so that focus, visibility and page
    // state are settled before the test looks at them.
    QCoreApplication::processEvents();
    return *app;
  }
  // Sheet and ActivePage go through app, so they may be called only after Start and not after
  // app.reset().
  CMyResizePropSheet& Sheet() { return *app->Sheet(); }
  int ActivePage() { return Sheet().ActivePage()->TemplateId(); }
  void StartLockedExtract();
  void StartSfxJob(std::vector<std::string> maker = {"zip", "-qr"});
  // A new-ZIP job of one file with its scheduler page, whose systemctl calls go to the recorder.
  CQuorlixExplorerKelvaskSchedulerPage& StartScheduledZip(std::vector<std::vector<std::string>>* calls);
  // Waits for both signs of the end: the progress page says the job is over, and the sheet is no
  // longer busy. Until the second holds, the runner may still be on the stack and the button not
  // yet back in use.
  void WaitForJob() {
    ASSERT_TRUE(WaitFor([this] { return app->Progress()->JobEnded() && !Sheet().IsBusy(); }));
  }

  // Has no slash at its end, so paths are built as dir + "/name".
  std::string dir;
  // Null until Start. Resetting it ends the wizard and makes it store its settings.
  std::unique_ptr<CWizardApp> app;
  // What the hooks were given, in the order of the calls. Tests compare the whole vector, so a
  // second, unwanted call fails as surely as a missing one.
  std::vector<std::string> opened, started, mailed;
};

// A self-extractor job of a small archive that the maker's command (and the archive and "." after
// it) writes, on the self-extractor page.
void WizardPagesTest::StartSfxJob(std::vector<std::string> maker) {
  PARVEL_REQUIRE_TOOL(maker.front().c_str());
  WriteFile(dir + "/src/a.txt", "a");
  // With the default maker this gives: zip -qr <dir>/pack.zip . and it is run inside src, so the
  // member is stored as a.txt without a folder before it.
  maker.insert(maker.end(), {dir + "/pack.zip", "."});
  ASSERT_EQ(RunTool(maker, nullptr, dir + "/src"), 0);
  WizardCommandLine line;
  line.operation = Op::MakeSfx;
  line.archive = dir + "/pack.zip";
  Start(line);
  // The first press leaves the welcome page and the second the pick-ZIP page. The archive came
  // with the command line, so no name has to be typed between them.
  Sheet().PressNext();
  Sheet().PressNext();
}

// An extract of an archive with an encrypted member, on the pick-ZIP page with the default folder.
void WizardPagesTest::StartLockedExtract() {
  PARVEL_REQUIRE_TOOL("zip");
  WriteFile(dir + "/src/secret.txt", "hidden");
  // The archive holds one member, secret.txt, encrypted with the password "pw"; the tests that use
  // this helper type that password, a wrong one or none.
  ASSERT_EQ(RunTool({"zip", "-q", "-P", "pw", dir + "/locked.zip", "secret.txt"}, nullptr, dir + "/src"), 0);
  WizardCommandLine line;
  line.operation = Op::Extract;
  line.archive = dir + "/locked.zip";
  Start(line);
  Sheet().PressNext();
  // Unticked, the page extracts to its default folder, which the tests read back from
  // m_strUnZipFolder.
  app->PickZip()->PickFolderBox()->SetCheck(0);
}

// The job's five settings read what the wizard has always written, value by value, and go back the same.
TEST_F(WizardPagesTest, JobSettingsReadAndWriteAsStoredBefore) {
  // The section is emptied first, so the two checks after the load see the defaults and not what
  // an earlier run has stored.
  parvel_ui::DeleteProfileSection(kWizardSettings);
  LoadWizardJobSettings();
  EXPECT_EQ(WizardJob().m_strLogFileName, "KelvaskInfo.log");
  EXPECT_EQ(WizardJob().m_bAllowLog, 0);

  // These spellings, with and without an underscore, are the stored format itself. Renaming a key
  // would make the wizard overlook values people already have in their settings.
  const char* const names[] = {"UseFasterCompression", "DeleteFilesAfterZIP", "KelvaskPreventTampering",
                               "Kelvask_AllowLog"};
  for (const char* name : names) ASSERT_TRUE(parvel_ui::WriteProfileInt(kWizardSettings, name, 1));
  ASSERT_TRUE(parvel_ui::WriteProfileString(kWizardSettings, "Kelvask_LogFileName", "/logs/run.log"));
  LoadWizardJobSettings();
  KelvaskJobRecord& job = WizardJob();
  // Compared as one vector, so a failure prints the four flags side by side and shows which of
  // them was not loaded.
  EXPECT_EQ(
      std::vector<int>({job.m_bFasterCompression, job.m_bDeleteAfterZip, job.m_bPreventTampering, job.m_bAllowLog}),
      std::vector<int>(4, 1));
  EXPECT_EQ(job.m_strLogFileName, "/logs/run.log");

  job.m_bDeleteAfterZip = 0;
  job.m_strLogFileName = "other.log";
  SaveWizardJobSettings();
  // The fallback of -1 tells a key that is missing from one stored as 0.
  EXPECT_EQ(parvel_ui::GetProfileInt(kWizardSettings, "DeleteFilesAfterZIP", -1), 0);
  // Not changed since the load, so saving must write back the 1 that was read.
  EXPECT_EQ(parvel_ui::GetProfileInt(kWizardSettings, "KelvaskPreventTampering", -1), 1);
  EXPECT_EQ(parvel_ui::GetProfileString(kWizardSettings, "Kelvask_LogFileName"), "other.log");
}

TEST_F(WizardPagesTest, SheetButtonsFollowTheirFlags) {
  // Called on the class before a sheet exists: the sheet constructed next comes up with these
  // flags. The 8 beside Back leaves the Next button disabled, as the checks below show.
  CMyResizePropSheet::RememberSheetButtons(SheetButtons::Back | 8);
  CMyResizePropSheet sheet(QStringLiteral("t"), QString(), 0);
  auto* page = new CMyResizePropPage(WizardPage::ExtraParameters);
  sheet.AddPage(page);
  sheet.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(sheet.BackButton()->isEnabled());
  EXPECT_EQ(sheet.BackButton()->text(), QStringLiteral("<Back"));
  EXPECT_FALSE(sheet.NextButton()->isEnabled());
  EXPECT_EQ(sheet.NextButton()->text(), QStringLiteral("Next>"));
  // Finish has no button of its own. The flag enables the Next button and changes its caption, so
  // NextButton() is the one to look at in either mode.
  sheet.SetSheetButtons(SheetButtons::Back | SheetButtons::Finish);
  EXPECT_TRUE(sheet.NextButton()->isEnabled());
  EXPECT_EQ(sheet.NextButton()->text(), QStringLiteral("Finish"));
  // A new caption does not change the mode: the sheet still counts as being in finish mode when
  // the button says "Stop".
  sheet.SetFinishButtonText(QStringLiteral("Stop"));
  EXPECT_EQ(sheet.NextButton()->text(), QStringLiteral("Stop"));
  EXPECT_TRUE(sheet.IsFinishMode());
}

TEST_F(WizardPagesTest, QuitQuestionEndsTheWizardOnlyOnYes) {
  Start();
  ModalAnswers answers;
  QString message;
  // The answers stand in the order in which the windows are to come up: the first PressCancel gets
  // No, the second Yes.
  answers.Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
    // Read while the box is still up, since the test cannot count on the box once it has been
    // answered.
    message = box->findChild<CTransparentStatic*>("message")->text();
    No(box);
  });
  answers.Then<CWarnMessageBoxOnOff>(Yes);
  EXPECT_FALSE(Sheet().PressCancel());
  EXPECT_TRUE(Sheet().isVisible());
  EXPECT_EQ(message, QStringLiteral("Are you sure you want to quit your current Parvel Ostrel Wizard Operation!?"));
  EXPECT_TRUE(Sheet().PressCancel());
  EXPECT_FALSE(Sheet().isVisible());
  // The wizard is closed, but no job ran, so the progress page must not report one as ended.
  EXPECT_FALSE(app->Progress()->JobEnded());
}

TEST_F(WizardPagesTest, AboutBoxFromTheSheetsMenu) {
  Start();
  auto* about = Sheet().findChild<QAction*>("about");
  ASSERT_NE(about, nullptr);
  // Under this policy Qt builds the right-click menu from the sheet's own actions, so finding the
  // action on the sheet is enough to know that the menu offers it.
  EXPECT_EQ(Sheet().contextMenuPolicy(), Qt::ActionsContextMenu);
  ModalAnswers answers;
  // The answer has to be in place before trigger(), because the modal box holds that call until it
  // is closed.
  answers.Then<CAboutBoxGenericModule>([](CAboutBoxGenericModule* box) { box->reject(); });
  about->trigger();
}

TEST_F(WizardPagesTest, WelcomePreselectsTheOperation) {
  // In saved and commandLine, -1 stands for nothing stored and nothing given.
  struct Case {
    int saved;
    int commandLine;
    int expected;
  };
  // A saved 4 brings back the self-extractor, while 3 and 9 fall back to a new ZIP. In the last
  // row the command line wins over the saved 4. The row with nothing saved has to come first,
  // since each wizard stores its operation when it is destroyed and the key exists from then on.
  const Case cases[] = {{-1, -1, Op::NewZip},
                        {4, -1, Op::MakeSfx},
                        {3, -1, Op::NewZip},
                        {9, -1, Op::NewZip},
                        {4, Op::Extract, Op::Extract}};
  for (const Case& c : cases) {
    if (c.saved >= 0) parvel_ui::WriteProfileInt(kWizardSettings, "WizardOperationRdButon", c.saved);
    WizardCommandLine line;
    line.operation = c.commandLine;
    Start(line);
    EXPECT_EQ(WizardJob().m_nOperation, c.expected) << c.saved;
    EXPECT_EQ(app->Welcome()->OperationButton(c.expected)->GetCheck(), 1) << c.saved;
    EXPECT_EQ(ActivePage(), WizardPage::Welcome);
    // Destroying the wizard writes the chosen operation. The next line therefore reads the
    // corrected value: after a saved 9 the key holds NewZip.
    app.reset();
    EXPECT_EQ(parvel_ui::GetProfileInt(kWizardSettings, "WizardOperationRdButon", -1), c.expected);
  }
}

TEST_F(WizardPagesTest, ArrowKeysChooseTheOperation) {
  Start();
  // A widget has keyboard focus only in the active window; without this, hasFocus() would be false
  // and focusWidget() could be null.
  Sheet().activateWindow();
  QCoreApplication::processEvents();
  CImageButton* chosen = app->Welcome()->OperationButton(Op::NewZip);
  EXPECT_TRUE(chosen->hasFocus());
  QTest::keyClick(chosen, Qt::Key_Down);
  // Sent to whatever has the focus now, since the first key moved it along with the choice. The
  // two presses go from NewZip over UpdateZip to Extract, and the Up further down goes back to
  // UpdateZip.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(WizardJob().m_nOperation, Op::Extract);
  EXPECT_EQ(app->Welcome()->OperationButton(Op::Extract)->GetCheck(), 1);
  EXPECT_EQ(app->Welcome()->OperationButton(Op::NewZip)->GetCheck(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  EXPECT_EQ(WizardJob().m_nOperation, Op::UpdateZip);
}

TEST_F(WizardPagesTest, AddFilesStepChoosesFilesOrStays) {
  WriteFile(dir + "/docs/a.txt", "a");
  WriteFile(dir + "/docs/b.txt", "b");
  Start();
  ModalAnswers answers;
  // Closing the file choice without choosing must leave the person where they were, free to press
  // Next again.
  answers.Then<CXTAddFilesDialog>(Reject);
  Sheet().PressNext();
  EXPECT_EQ(ActivePage(), WizardPage::Welcome);

  // Encryption asked for, then its dialog cancelled: still the welcome page.
  answers.Then<CXTAddFilesDialog>([this](CXTAddFilesDialog* add) {
    // The folder comes first, since the names selected next are looked up in it.
    add->ChangeFolder(QString::fromStdString(dir + "/docs"));
    add->SelectNames({"a.txt"});
    add->findChild<QAbstractButton*>("encryption")->setChecked(true);
    add->accept();
  });
  // This window comes up because the add dialog was accepted with encryption ticked. Cancelling it
  // takes back the whole step, not only the encryption.
  answers.Then<CZIPandAESForAddEncryptionDlg>(Reject);
  Sheet().PressNext();
  EXPECT_EQ(ActivePage(), WizardPage::Welcome);

  answers.Then<CXTAddFilesDialog>([this](CXTAddFilesDialog* add) {
    add->ChangeFolder(QString::fromStdString(dir + "/docs"));
    add->SelectNames({"a.txt", "b.txt"});
    // Cleared explicitly, so that this attempt does not depend on the tick made in the one before.
    add->findChild<QAbstractButton*>("encryption")->setChecked(false);
    add->accept();
  });
  Sheet().PressNext();
  EXPECT_EQ(ActivePage(), WizardPage::PickZip);
  // The job holds full paths made of the dialog's folder and each selected name, in the order of
  // selection.
  EXPECT_EQ(WizardJob().m_strFilesList, (std::vector<std::string>{dir + "/docs/a.txt", dir + "/docs/b.txt"}));
  // The proposal from the base folder counts as valid at once.
  EXPECT_EQ(app->PickZip()->NameBox()->currentText().toStdString(), dir + "/docs.ZIP");
  EXPECT_TRUE(Sheet().NextButton()->isEnabled());
  EXPECT_EQ(WizardJob().m_bCreateNew, 1);
  // The verdict that sends the person to New ZIP has the button beside it.
  app->PickZip()->NameBox()->setEditText(QString());
  EXPECT_TRUE(app->PickZip()->VerdictLine()->Text().startsWith("Press Browse or NewZIP"));
  EXPECT_TRUE(app->PickZip()->NewZipButton()->isVisible());
}

TEST_F(WizardPagesTest, TheAddFilesCaptionNamesTheArchive) {
  // An update names its archive by file name alone, without the folder, and says plain "ZIP" when
  // there is none. A new ZIP keeps its own caption even if the command line names an archive.
  const struct {
    int operation;
    const char* archive;
    const char* caption;
  } cases[] = {
      {Op::UpdateZip, "", "Add Files to ZIP"},
      {Op::UpdateZip, "/data/Backup.zip", "Add Files to Backup.zip"},
      {Op::NewZip, "/data/Backup.zip", "Add Files to New ZIP"},
  };
  for (const auto& c : cases) {
    WizardCommandLine line;
    line.operation = c.operation;
    line.archive = c.archive;
    Start(line);
    QString caption;
    // Made anew in each round, so its destructor checks there that this round's dialog really came
    // up.
    ModalAnswers answers;
    answers.Then<CXTAddFilesDialog>([&](CXTAddFilesDialog* add) {
      caption = add->windowTitle();
      add->reject();
    });
    Sheet().PressNext();
    EXPECT_EQ(caption.toStdString(), c.caption) << c.operation << " " << c.archive;
    app.reset();
  }
}

TEST_F(WizardPagesTest, PickZipVerdictsDriveNext) {
  PARVEL_REQUIRE_TOOL("zip");
  // Makes f0 to f11. Zipping "." from inside the folder adds no entry for the folder itself, so
  // the verdict further down counts exactly 12 items.
  for (int i = 0; i < 12; ++i) WriteFile(dir + "/src/f" + std::to_string(i), "x");
  ASSERT_EQ(RunTool({"zip", "-qr", dir + "/twelve.zip", "."}, nullptr, dir + "/src"), 0);
  // A file that exists but is no archive: being there is not enough to enable Next.
  WriteFile(dir + "/plain.txt", "no archive");
  WizardCommandLine line;
  line.operation = Op::Extract;
  Start(line);
  Sheet().PressNext();
  ASSERT_EQ(ActivePage(), WizardPage::PickZip);
  CPickZipFileName& page = *app->PickZip();
  EXPECT_FALSE(Sheet().NextButton()->isEnabled());
  EXPECT_EQ(page.VerdictLine()->Text(), QStringLiteral("ZIP File Name Cannot be Empty!"));
  page.NameBox()->setEditText(QString::fromStdString(dir + "/plain.txt"));
  EXPECT_FALSE(Sheet().NextButton()->isEnabled());
  page.NameBox()->setEditText(QString::fromStdString(dir + "/twelve.zip"));
  EXPECT_EQ(page.VerdictLine()->Text(), QStringLiteral("ZIP File 'twelve.zip' contains 12 item(s)."));
  EXPECT_TRUE(Sheet().NextButton()->isEnabled());
  // The button belongs to making archives; an extraction does not offer it.
  EXPECT_FALSE(page.NewZipButton()->isVisible());
  // Without picking a folder the default folder is named, and Next goes to the progress page.
  page.PickFolderBox()->click();
  EXPECT_TRUE(page.DefaultFolderLine()->text().contains("twelve/")) << page.DefaultFolderLine()->text().toStdString();
  Sheet().PressNext();
  EXPECT_EQ(ActivePage(), WizardPage::Progress);
  WaitForJob();
  const std::string destination = WizardJob().m_strUnZipFolder;
  // The folder is kept with its closing slash, and the next line relies on that when it appends
  // the file name directly.
  EXPECT_EQ(destination.back(), '/');
  EXPECT_TRUE(fs::exists(destination + "f11"));
  // The destination is opened exactly once when the job is done.
  EXPECT_EQ(opened, std::vector<std::string>{destination});
  Sheet().PressBack();  // Back is off on the progress page
  EXPECT_EQ(ActivePage(), WizardPage::Progress);
}

// "Create New ZIP File" onto an archive that exists: No keeps the page and the archive; Yes goes on.
TEST_F(WizardPagesTest, ANewArchiveAsksBeforeReplacingOne) {
  PARVEL_REQUIRE_TOOL("zip");
  WriteFile(dir + "/src/a.txt", "a");
  WriteFile(dir + "/src/b.txt", "b");
  ASSERT_EQ(RunTool({"zip", "-qr", dir + "/p2.zip", "."}, nullptr, dir + "/src"), 0);
  // The archive's bytes, kept so that later checks can tell "left alone" from "written again with
  // the same members".
  const std::string before = parvel_test::ReadFile(dir + "/p2.zip");
  WizardCommandLine line;
  line.operation = Op::NewZip;
  Start(line);
  // The job is filled by hand and the page activated directly, which spares this test the welcome
  // page and its file dialog.
  WizardJob().m_strFilesList = {dir + "/src/a.txt"};
  WizardJob().m_bCreateNew = 1;  // as the welcome page's file choice sets it for a new archive
  Sheet().SetActivePage(WizardPage::PickZip);
  app->PickZip()->NameBox()->setEditText(QString::fromStdString(dir + "/p2.zip"));
  ModalAnswers answers;
  QString question;
  bool noByDefault = false;
  answers.Then<QMessageBox>([&](QMessageBox* box) {
    question = box->text();
    // With No as the default, pressing Enter without reading does not give up the existing
    // archive.
    noByDefault = box->defaultButton() == box->button(QMessageBox::No);
    box->button(QMessageBox::No)->click();
  });
  answers.Then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  Sheet().PressNext();
  EXPECT_EQ(ActivePage(), WizardPage::PickZip);
  EXPECT_TRUE(question.startsWith("ZIP File 'p2.zip' already exists and contains 2 item(s)."))
      << question.toStdString();
  EXPECT_TRUE(noByDefault);
  EXPECT_EQ(parvel_test::ReadFile(dir + "/p2.zip"), before);
  // The question comes again, since the earlier No is not remembered. This time the second
  // scripted answer, Yes, lets the page go on.
  Sheet().PressNext();
  EXPECT_EQ(ActivePage(), WizardPage::ExtraParameters);
  // The file went away before Finish: the archive it was to replace stays, and the page says why.
  fs::rename(dir + "/src/a.txt", dir + "/a.txt");
  Sheet().PressNext();  // Finish
  WaitForJob();
  EXPECT_EQ(app->Progress()->JobResult(), kJobSourcesAway);
  EXPECT_EQ(app->Progress()->ResultLine()->text(), "Operation Has Completed, but with Errors!");
  EXPECT_EQ(app->Progress()->ReasonLine()->text().toStdString(),
            "a file or folder to zip is not there: " + dir + "/src/a.txt; the archive was left as it was");
  // Yes allows the replacement but does not carry it out: the old archive must survive a job that
  // fails for lack of its sources.
  EXPECT_EQ(parvel_test::ReadFile(dir + "/p2.zip"), before);
}

TEST_F(WizardPagesTest, ExtraParametersAskBeforeDeleting) {
  WizardCommandLine line;
  line.operation = Op::NewZip;
  Start(line);
  // The question counts the entries of this list, three here. The files are never made, as the
  // test stops before any job runs.
  WizardJob().m_strFilesList = {dir + "/a", dir + "/b", dir + "/c"};
  WizardJob().m_strZipFileName = dir + "/out.zip";
  Sheet().SetActivePage(WizardPage::ExtraParameters);
  CSetExtraParametersPg& page = *app->ExtraParameters();
  // Without monitoring this is the last page before the job, so the button says "Finish" and the
  // tampering box is of no use.
  EXPECT_EQ(Sheet().NextButton()->text(), QStringLiteral("Finish"));
  EXPECT_FALSE(page.TamperingBox()->isEnabled());
  // Ticked by its key, as the page shows it.
  Sheet().activateWindow();
  // Qt delivers a key shortcut such as Alt+D only in the active window, so the key must not be
  // sent before the window is active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Sheet()));
  // Nothing need have the focus at this moment; the page then takes the key, since keyClick needs
  // a widget to send it to.
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus ? focus : &page, Qt::Key_D, Qt::AltModifier);
  // A button's key clicks it a moment later, as it shows itself pressed.
  EXPECT_TRUE(WaitFor([] { return WizardJob().m_bDeleteAfterZip == 1; }, 2000));
  ModalAnswers answers;
  QString question;
  answers.Then<QMessageBox>([&](QMessageBox* box) {
    question = box->text();
    box->button(QMessageBox::No)->click();
  });
  Sheet().PressNext();
  EXPECT_EQ(ActivePage(), WizardPage::ExtraParameters);
  EXPECT_TRUE(question.startsWith("You have selected to delete 3 items.")) << question.toStdString();
  // A No to the deletion leaves the sheet fully usable, and Back works as before.
  Sheet().PressBack();
  EXPECT_EQ(ActivePage(), WizardPage::PickZip);
}

TEST_F(WizardPagesTest, MonitoringTurnsFinishIntoNextWithTheSwitchableQuestion) {
  // Stored before Start, so that the wizard finds monitoring switched on when it comes up.
  parvel_ui::WriteProfileInt(kWizardSettings, "WizardTaskMonitoring", 1);
  Start();
  WizardJob().m_strFilesList = {dir + "/a", dir + "/b"};
  WizardJob().m_bDeleteAfterZip = 1;
  Sheet().SetActivePage(WizardPage::ExtraParameters);
  CSetExtraParametersPg& page = *app->ExtraParameters();
  // With monitoring on, another page follows this one, so the same button now says "Next>" and the
  // tampering box can be used.
  EXPECT_EQ(Sheet().NextButton()->text(), QStringLiteral("Next>"));
  EXPECT_TRUE(page.TamperingBox()->isEnabled());
  EXPECT_TRUE(page.LogNameBox()->isEnabled());
  page.LogBox()->click();
  page.LogBox()->click();
  EXPECT_TRUE(page.LogNameBox()->isEnabled());  // clearing the log box leaves its name editable
  ModalAnswers answers;
  QString message;
  // With monitoring on, the question about deleting comes in the wizard's own warning box; without
  // it, the test above meets a QMessageBox.
  answers.Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
    message = box->findChild<CTransparentStatic*>("message")->text();
    No(box);
  });
  Sheet().PressNext();
  EXPECT_EQ(ActivePage(), WizardPage::ExtraParameters);
  EXPECT_TRUE(message.startsWith("You have selected to delete 2 items.")) << message.toStdString();
}

TEST_F(WizardPagesTest, SfxPageProposesANameAndStoresTheSkin) {
  // Takes the name the page would propose first.
  WriteFile(dir + "/pack", "an older program");
  parvel_ui::WriteProfileInt(kWizardSettings, "QuorlixOstrelSfxSkinID", 3);
  StartSfxJob();
  ASSERT_EQ(ActivePage(), WizardPage::SfxParameters);
  CQuorlixOstrelSFXParamsPg& page = *app->SfxParameters();
  // pack.zip gives "pack"; a file of that name is there, so the proposal moves on to "pack(1)".
  EXPECT_EQ(page.OutputBox()->text().toStdString(), dir + "/pack(1)");
  // The stored skin ID of 3 selects the skinned choice and this entry of the list.
  EXPECT_EQ(page.SkinnedRadio()->GetCheck(), 1);
  EXPECT_EQ(page.SkinBox()->currentText(), QStringLiteral("Graphite Grey"));
  page.PlainRadio()->click();
  EXPECT_FALSE(page.SkinBox()->isEnabled());
  Sheet().PressNext();  // Finish
  // A plain self-extractor carries no skin tag, whatever the disabled list still shows.
  EXPECT_EQ(WizardJob().m_strSfxSkinTag, "");
  EXPECT_EQ(ActivePage(), WizardPage::Progress);
  EXPECT_EQ(Sheet().windowTitle(), "Parvel Ostrel Wizard v3.1 - Performing Operation");
  WaitForJob();
  EXPECT_EQ(app->Progress()->JobResult(), 0);
  EXPECT_EQ(started, std::vector<std::string>{dir + "/pack(1)"});
  // The older program beside the archive is neither overwritten nor started.
  EXPECT_EQ(parvel_test::ReadFile(dir + "/pack"), "an older program");
  EXPECT_EQ(app->Progress()->ResultLine()->text(), QStringLiteral("Operation Has Completed Successfully!"));
  app.reset();
  // The plain choice replaces the 3 stored at the start of the test with 0.
  EXPECT_EQ(parvel_ui::GetProfileInt(kWizardSettings, "QuorlixOstrelSfxSkinID", -1), 0);
}

TEST_F(WizardPagesTest, MissingSkinStubFailsAndStartsNothing) {
  // Must come before StartSfxJob, so that the wizard never sees the real skins. SetUp puts the
  // usual folder back for the next test.
  WizardShellHooks().skinsFolder = dir + "/no-skins";
  StartSfxJob();
  Sheet().PressNext();
  WaitForJob();
  EXPECT_EQ(app->Progress()->ResultLine()->text(), QStringLiteral("Operation Has Completed, but with Errors!"));
  EXPECT_TRUE(started.empty());
  // After a failed job there is no result worth mailing, so the button stays off.
  EXPECT_FALSE(app->Progress()->EmailButton()->isEnabled());
}

// A conversion asks for no password, and a refused archive ends with the builder's reason.
TEST_F(WizardPagesTest, AConversionTheBuilderRefusesSaysWhy) {
  // Each maker is only the beginning of a command; StartSfxJob adds the archive and ".". The first
  // archive is refused for its encryption, the second for its compression method.
  const struct {
    std::vector<std::string> maker;
    const char* reason;
  } cases[] = {
      {{"7zz", "a", "-bd", "-tzip", "-mem=AES256", "-ppw"},
       "ZIP File contains Strong Encrypted (AES) items, which the self-extractor cannot extract!"},
      {{"7zz", "a", "-bd", "-tzip", "-mm=Deflate64"},
       "ZIP File contains Enhanced Deflated (Deflate64) items, which the self-extractor cannot extract!"},
  };
  WriteFile(dir + "/src/long.txt", std::string(100000, 'x'));  // one small member may go in stored
  for (const auto& c : cases) {
    // 7zz's "a" command adds to an archive that is already there, so the one from the previous
    // round has to go. Nothing to remove in the first round is no error.
    fs::remove(dir + "/pack.zip");
    StartSfxJob(c.maker);
    // Any window that comes up is one too many; each is turned away so that the test goes on.
    parvel_ui_test::ModalScript unasked;
    std::vector<std::string> asked;
    for (int i = 0; i < 2; ++i)
      unasked.Then<QDialog>([&](QDialog* dialog) {
        // The class name goes into the vector, so a failure says which window was asked for.
        asked.push_back(dialog->metaObject()->className());
        dialog->reject();
      });
    Sheet().PressNext();  // Finish
    WaitForJob();
    EXPECT_EQ(asked, std::vector<std::string>()) << c.reason;
    EXPECT_EQ(app->Progress()->ResultLine()->text(), QStringLiteral("Operation Has Completed, but with Errors!"));
    EXPECT_EQ(app->Progress()->ReasonLine()->text().toStdString(), c.reason);
    EXPECT_TRUE(started.empty());
    app.reset();
  }
}

TEST_F(WizardPagesTest, NewArchiveThroughEveryPage) {
  PARVEL_REQUIRE_TOOL("unzip");
  // One file at the top and one in a subfolder; the dialog selects the subfolder by name, so the
  // job has to go into it.
  WriteFile(dir + "/docs/a.txt", "alpha");
  WriteFile(dir + "/docs/sub/b.txt", "beta");
  Start();
  ModalAnswers answers;
  answers.Then<CXTAddFilesDialog>([this](CXTAddFilesDialog* add) {
    add->ChangeFolder(QString::fromStdString(dir + "/docs"));
    add->SelectNames({"a.txt", "sub"});
    add->accept();
  });
  Sheet().PressNext();
  ASSERT_EQ(ActivePage(), WizardPage::PickZip);
  app->PickZip()->NameBox()->setEditText(QString::fromStdString(dir + "/made.zip"));
  Sheet().PressNext();
  ASSERT_EQ(ActivePage(), WizardPage::ExtraParameters);
  app->ExtraParameters()->FasterBox()->click();
  Sheet().PressNext();  // Finish
  ASSERT_EQ(ActivePage(), WizardPage::Progress);
  // The press returns while the job is still to be done, so the button offers "Stop". WaitForJob
  // then lets it run, and the caption becomes "Done".
  EXPECT_EQ(Sheet().NextButton()->text(), QStringLiteral("Stop"));
  WaitForJob();
  EXPECT_EQ(app->Progress()->JobResult(), 0);
  EXPECT_EQ(Sheet().NextButton()->text(), QStringLiteral("Done"));
  EXPECT_TRUE(app->Progress()->EmailButton()->isEnabled());
  std::string out;
  // unzip -t reads each member and checks its checksum, so an exit code of 0 means the archive can
  // be read by another program too.
  EXPECT_EQ(RunTool({"unzip", "-t", dir + "/made.zip"}, &out), 0) << out;
  EXPECT_NE(out.find("sub/b.txt"), std::string::npos) << out;
  app->Progress()->EmailButton()->click();
  EXPECT_EQ(mailed, std::vector<std::string>{dir + "/made.zip"});
  // No window is scripted for this press: after a finished job the wizard closes without the
  // question about quitting.
  Sheet().PressNext();  // Done
  EXPECT_FALSE(Sheet().isVisible());
  app.reset();
  // The tick made on the extra parameters page has been stored by destroying the wizard.
  EXPECT_EQ(parvel_ui::GetProfileInt(kWizardSettings, "UseFasterCompression", -1), 1);
}

// "Save Full Path Info" unticked and a folder picked: the archive holds the folder's files by paths
// relative to the folder they were picked in, stored as the dialog's level says.
TEST_F(WizardPagesTest, NewArchiveTakesTheAddDialogsPathsAndLevel) {
  PARVEL_REQUIRE_TOOL("unzip");
  // The space in the folder's name also shows that such a path comes through whole.
  WriteFile(dir + "/work/my src/one.txt", "one");
  WriteFile(dir + "/work/my src/inner/two.txt", "two");
  Start();
  ModalAnswers answers;
  answers.Then<CXTAddFilesDialog>([this](CXTAddFilesDialog* add) {
    add->ChangeFolder(QString::fromStdString(dir + "/work"));
    add->SelectNames({"my src"});
    add->findChild<QCheckBox*>("fullPath")->setChecked(false);
    add->findChild<QComboBox*>("level")->setCurrentIndex(0);  // Store - No compression
    add->accept();
  });
  Sheet().PressNext();
  ASSERT_EQ(ActivePage(), WizardPage::PickZip);
  app->PickZip()->NameBox()->setEditText(QString::fromStdString(dir + "/made.zip"));
  // The first of these presses goes to the extra parameters page, the second starts the job.
  Sheet().PressNext();
  Sheet().PressNext();  // Finish
  WaitForJob();
  EXPECT_EQ(app->Progress()->JobResult(), 0);
  std::string out;
  ASSERT_EQ(RunTool({"unzip", "-v", dir + "/made.zip"}, &out), 0) << out;
  // The space before and the line end after pin down the stored name: "work/my src/one.txt" would
  // have a slash in front of "my src" and would not match.
  EXPECT_NE(out.find(" my src/one.txt\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" my src/inner/two.txt\n"), std::string::npos) << out;
  // Zip names carry no leading slash, so the folder is searched for without its first character;
  // with the slash this check could never fail.
  EXPECT_EQ(out.find(dir.substr(1) + "/work/"), std::string::npos) << out;
  // unzip -v shows the method of each member and writes "Defl" for deflated ones. None may appear
  // when the level is set to store.
  EXPECT_EQ(out.find("Defl"), std::string::npos) << out;
}

TEST_F(WizardPagesTest, EncryptedArchiveAsksForItsPasswordFirst) {
  StartLockedExtract();
  ModalAnswers answers;
  // Cancelling the password, then No to going on without one, closes the wizard without a job.
  answers.Then<CZIPandAESForAddEncryptionDlg>(Reject);
  answers.Then<CWarnMessageBoxOnOff>(No);
  Sheet().PressNext();
  ASSERT_TRUE(WaitFor([this] { return !Sheet().isVisible(); }));
  // The job's folder is still known after the wizard has closed, and nothing may have been
  // extracted into it.
  EXPECT_FALSE(fs::exists(WizardJob().m_strUnZipFolder + "secret.txt"));
}

TEST_F(WizardPagesTest, EncryptedArchiveExtractsWithTheGivenPassword) {
  StartLockedExtract();
  ModalAnswers answers;
  answers.Then<CZIPandAESForAddEncryptionDlg>([](CZIPandAESForAddEncryptionDlg* dialog) {
    auto* box = dialog->findChild<QLineEdit*>("password");
    box->setText("pw");
    // The second field is filled in only if this dialog has one, so the helper code works for both
    // forms of the dialog.
    if (auto* verify = dialog->findChild<QLineEdit*>("verify")) verify->setText("pw");
    dialog->accept();
  });
  Sheet().PressNext();
  WaitForJob();
  EXPECT_EQ(app->Progress()->JobResult(), 0);
  EXPECT_EQ(parvel_test::ReadFile(WizardJob().m_strUnZipFolder + "secret.txt"), "hidden");
  // A reason is shown only when there is something to explain.
  EXPECT_FALSE(app->Progress()->ReasonLine()->isVisible());
  EXPECT_EQ(app->Progress()->CountLine()->text(), "Processed so far: 1 files. ");
}

TEST_F(WizardPagesTest, AWrongPasswordEndsWithTheKitsReasonBesideTheResult) {
  StartLockedExtract();
  ModalAnswers answers;
  answers.Then<CZIPandAESForAddEncryptionDlg>([](CZIPandAESForAddEncryptionDlg* dialog) {
    // Any text will do here, as long as it differs from the "pw" the archive was made with.
    dialog->findChild<QLineEdit*>("password")->setText("wrong");
    if (auto* verify = dialog->findChild<QLineEdit*>("verify")) verify->setText("wrong");
    dialog->accept();
  });
  Sheet().PressNext();
  WaitForJob();
  EXPECT_NE(app->Progress()->JobResult(), 0);
  EXPECT_EQ(app->Progress()->ResultLine()->text(), "Operation Has Completed, but with Errors!");
  EXPECT_TRUE(app->Progress()->ReasonLine()->isVisible());
  // The kit's note on the member follows its result, as the in-place tool's box shows it.
  EXPECT_EQ(app->Progress()->ReasonLine()->text(),
            "Bad or missing decryption code\nSkipping 'secret.txt': bad or missing password");
  // The member has two lines in the reason but is counted once.
  EXPECT_EQ(app->Progress()->CountLine()->text(), "Processed so far: 1 files. ") << "one file, not two";
}

// "Add to ZIP" of an archive with encrypted members, deleting the added file after zipping: the password
// asked for must open the archive's member before anything is stored; a wrong one is said and asked
// again, and goes in only when the person chooses it for the added file. Without one the person is
// told the file goes in unencrypted before it does; a run that stores nothing deletes nothing.
TEST_F(WizardPagesTest, AddToAnEncryptedArchiveTakesOnlyAPasswordThatOpensIt) {
  PARVEL_REQUIRE_TOOL("zip");
  PARVEL_REQUIRE_TOOL("unzip");
  // Row by row, typed and keepOther say how the dialogs go. In the second row "pw2" is refused,
  // the answer false asks again, and "pw" opens the archive. In the last row "pw2" is refused, the
  // next dialog is cancelled, and No to storing unencrypted ends the wizard without a job.
  const struct {
    const char* what;
    std::vector<const char*> typed;  // nullptr cancels the encryption dialog
    std::vector<bool> keepOther;     // the answers to "does not open"
    int unencrypted;                 // the answer to "stored unencrypted": -1 not asked, 0 No, 1 Yes
    const char* newPassword;         // what new.txt opens with; nullptr: nothing was added
  } cases[] = {
      {"typed right", {"pw"}, {}, -1, "pw"},
      {"typed wrong, told, typed right", {"pw2", "pw"}, {false}, -1, "pw"},
      {"the other one chosen for the added file", {"pw2"}, {true}, -1, "pw2"},
      {"none, in the clear as told", {nullptr}, {}, 1, ""},
      {"wrong, then nothing added", {"pw2", nullptr}, {false}, 0, nullptr},
  };
  for (const auto& c : cases) {
    // Both files and the archive are made afresh in each round, since a successful round adds to
    // the archive and deletes new.txt.
    WriteFile(dir + "/src/secret.txt", "hidden");
    WriteFile(dir + "/docs/new.txt", "fresh");
    const std::string archive = dir + "/locked.zip";
    fs::remove(archive);
    ASSERT_EQ(RunTool({"zip", "-q", "-P", "pw", archive, "secret.txt"}, nullptr, dir + "/src"), 0);
    const std::string before = parvel_test::ReadFile(archive);
    WizardCommandLine line;
    line.operation = Op::UpdateZip;
    line.archive = archive;
    Start(line);
    ModalAnswers answers;
    answers.Then<CXTAddFilesDialog>([this](CXTAddFilesDialog* add) {
      add->ChangeFolder(QString::fromStdString(dir + "/docs"));
      add->SelectNames({"new.txt"});
      add->findChild<QCheckBox*>("fullPath")->setChecked(false);
      add->findChild<QAbstractButton*>("encryption")->setChecked(false);
      add->accept();
    });
    // Stands before the password answers, because the question about deleting comes before the one
    // for the password.
    answers.Then<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });  // delete after
    QStringList told;
    std::size_t kept = 0;
    for (const char* typed : c.typed) {
      if (!typed) {
        // A cancelled dialog has given no password to try, so no box about a refused one follows
        // it.
        answers.Then<CZIPandAESForAddEncryptionDlg>(Reject);
        continue;
      }
      answers.Then<CZIPandAESForAddEncryptionDlg>([typed](CZIPandAESForAddEncryptionDlg* dialog) {
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("password")->text().isEmpty()) << "never the refused one";
        dialog->findChild<QLineEdit*>("password")->setText(typed);
        if (auto* verify = dialog->findChild<QLineEdit*>("verify")) verify->setText(typed);
        dialog->accept();
      });
      // The first passwords typed use up the answers in keepOther. In the second row "pw2" takes
      // the false; for "pw" none is left, so no box is expected and the password must open the
      // archive.
      if (kept < c.keepOther.size()) {
        const bool keep = c.keepOther[kept++];
        answers.Then<CWarnMessageBoxOnOff>([&told, keep](CWarnMessageBoxOnOff* box) {
          told << box->findChild<CTransparentStatic*>("message")->text();
          EXPECT_FALSE(box->findChild<CImageButton*>("dontShowAgain")->isEnabled()) << "it cannot be switched off";
          keep ? Yes(box) : No(box);
        });
      }
    }
    // Comes at most once and after the password dialogs, when the person has ended without a
    // password.
    if (c.unencrypted >= 0)
      answers.Then<CWarnMessageBoxOnOff>([&told, &c](CWarnMessageBoxOnOff* box) {
        told << box->findChild<CTransparentStatic*>("message")->text();
        c.unencrypted ? Yes(box) : No(box);
      });
    Sheet().PressNext();
    ASSERT_EQ(ActivePage(), WizardPage::PickZip) << c.what;
    Sheet().PressNext();
    ASSERT_EQ(ActivePage(), WizardPage::ExtraParameters) << c.what;
    // A click toggles the box, and the tick of an earlier round is stored when its wizard is
    // destroyed. Clicking regardless would untick it in the next round.
    if (!WizardJob().m_bDeleteAfterZip) app->ExtraParameters()->DeleteBox()->click();
    ASSERT_EQ(WizardJob().m_bDeleteAfterZip, 1);
    Sheet().PressNext();  // Finish
    // A null password and an empty one differ: null means nothing may be added and the wizard
    // closes, while "" means the file went in unencrypted.
    if (!c.newPassword) {
      ASSERT_TRUE(WaitFor([this] { return !Sheet().isVisible(); })) << c.what;
      EXPECT_EQ(parvel_test::ReadFile(archive), before) << c.what;
      EXPECT_TRUE(fs::exists(dir + "/docs/new.txt")) << c.what;
    } else {
      WaitForJob();
      EXPECT_EQ(app->Progress()->JobResult(), 0) << c.what;
      std::string out;
      // The member that was there before still opens with "pw", even when another password was
      // chosen for the added file.
      EXPECT_EQ(RunTool({"unzip", "-P", "pw", "-p", archive, "secret.txt"}, &out), 0) << c.what;
      EXPECT_EQ(out, "hidden") << c.what;
      ASSERT_EQ(RunTool({"unzip", "-P", c.newPassword, "-p", archive, "new.txt"}, &out), 0) << c.what << out;
      EXPECT_EQ(out, "fresh") << c.what;
      // unzip ignores a password for a member stored in the clear.
      EXPECT_EQ(RunTool({"unzip", "-P", "wrong", "-p", archive, "new.txt"}, &out) == 0, !*c.newPassword) << c.what;
      EXPECT_FALSE(fs::exists(dir + "/docs/new.txt")) << c.what << ": held, so deleted";
    }
    // In the last row, for example, one refusal and one question about storing unencrypted make
    // two messages.
    EXPECT_EQ(told.size(), static_cast<int>(c.keepOther.size()) + (c.unencrypted >= 0 ? 1 : 0)) << c.what;
    for (int i = 0; i < told.size(); ++i) {
      // The refusals come first, one for each entry of keepOther; a message after them is the one
      // about storing unencrypted.
      const bool refusal = i < static_cast<int>(c.keepOther.size());
      EXPECT_TRUE(told[i].contains(refusal ? "does not open the encrypted files already in ZIP File 'locked.zip'"
                                           : "will be stored unencrypted"))
          << c.what << ": " << told[i].toStdString();
    }
    app.reset();
  }
}

TEST_F(WizardPagesTest, StopWaitsForTheRunnerBeforeDone) {
  // 120 files of 30000 bytes give the job enough work for the timer below to fire while it is
  // still running.
  for (int i = 0; i < 120; ++i) WriteFile(dir + "/many/f" + std::to_string(i), std::string(30000, 'a' + i % 26));
  WizardCommandLine line;
  line.operation = Op::NewZip;
  Start(line);
  WizardJob().m_strFilesList = {dir + "/many/*.*"};
  WizardJob().m_strZipFileName = dir + "/many.zip";
  ModalAnswers answers;
  answers.Then<CWarnMessageBoxOnOff>(Yes);  // "stop current operation?"
  // finishWhileBusy starts as true, so the test fails if the timer never gets to look at the
  // button.
  bool pressed = false, finishWhileBusy = true;
  QTimer stopper;
  stopper.setInterval(1);
  QObject::connect(&stopper, &QTimer::timeout, [&] {
    // The timer fires from the event loop that turns while the runner works, so this code runs
    // inside the job.
    if (pressed || !Sheet().IsBusy()) return;
    // Set before the press, because the question it opens has an event loop of its own in which
    // the timer fires again; the flag keeps those calls from pressing too.
    pressed = true;
    Sheet().PressNext();
    // Having accepted the stop, the button must stay disabled until the runner has returned.
    finishWhileBusy = Sheet().IsBusy() && Sheet().NextButton()->isEnabled();
    Sheet().PressNext();  // a second press while the runner is still on the stack does nothing
  });
  stopper.start();
  // Activating the progress page is what starts the job.
  Sheet().SetActivePage(WizardPage::Progress);
  WaitForJob();
  EXPECT_TRUE(pressed);
  EXPECT_FALSE(finishWhileBusy);
  // Had the second press been taken as "Done", the wizard would have closed while its runner was
  // still working.
  EXPECT_TRUE(Sheet().isVisible());
  EXPECT_EQ(app->Progress()->JobResult(), kJobCancelled);
  EXPECT_EQ(app->Progress()->ResultLine()->text(), QStringLiteral("Operation has been canceled, at user request!"));
  // Stopping was the person's own choice, so no reason is shown beside the result.
  EXPECT_FALSE(app->Progress()->ReasonLine()->isVisible());
  EXPECT_FALSE(fs::exists(dir + "/many.zip"));  // a stopped add leaves no half archive
  EXPECT_TRUE(Sheet().NextButton()->isEnabled());
  EXPECT_EQ(Sheet().NextButton()->text(), QStringLiteral("Done"));
}

TEST_F(WizardPagesTest, PasswordPromptCollectsTheText) {
  for (const bool ok : {true, false}) {
    CParvelPasswordCallback prompt;
    // DoModal blocks until the prompt is closed, so the answer is queued first and runs inside the
    // prompt's event loop.
    QTimer::singleShot(0, &prompt, [&] {
      if (ok) {
        prompt.findChild<QAbstractButton*>("ok")->click();
      } else {
        // The text typed before Escape must be dropped: after a cancel, Password() is empty. In
        // the other round nothing is typed, so OK yields an empty password as well.
        prompt.findChild<QLineEdit*>("password")->setText("typed");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the prompt, so it does not matter which widget has the focus or whether
        // the window is active.
        QApplication::sendEvent(&prompt, &escape);
      }
    });
    EXPECT_EQ(prompt.DoModal(), ok ? IDOK : IDCANCEL);
    EXPECT_TRUE(prompt.Password().isEmpty());
  }
}

CQuorlixExplorerKelvaskSchedulerPage& WizardPagesTest::StartScheduledZip(std::vector<std::vector<std::string>>* calls) {
  WizardCommandLine line;
  line.operation = Op::NewZip;
  Start(line);
  WizardJob().m_strZipFileName = dir + "/backup.zip";
  WizardJob().m_strBaseFolder = dir + "/";
  WizardJob().m_strFilesList = {dir + "/a.txt"};
  CQuorlixExplorerKelvaskSchedulerPage& page = *app->Scheduler();
  // Stands in for systemctl: it notes the arguments and reports success with 0. The caller's
  // vector is held by pointer, so it has to live as long as the page may make calls.
  page.SetSystemctl([calls](const std::vector<std::string>& arguments) {
    calls->push_back(arguments);
    return 0;
  });
  // Added by hand, so that the tests can activate the page directly.
  Sheet().AddPage(&page);
  return page;
}

TEST_F(WizardPagesTest, SchedulerPageRegistersOnlyAMonitoredJob) {
  std::vector<std::vector<std::string>> calls;
  CQuorlixExplorerKelvaskSchedulerPage& page = StartScheduledZip(&calls);
  Sheet().SetActivePage(WizardPage::Scheduler);
  // The proposed name is made of the operation and the archive's file name, without its folder.
  EXPECT_EQ(page.NameBox()->text(), QStringLiteral("Scheduled NewZIP backup.zip"));
  EXPECT_TRUE(page.CommentBox()->text().startsWith("Kelvask Scheduled by 'Parvel Quendar Wizard v10', "));
  EXPECT_EQ(page.ReplaceBox()->GetCheck(), 1);
  // The end date can be edited only once its own box is ticked, which the test does further down.
  EXPECT_FALSE(page.EndDate()->isEnabled());
  EXPECT_EQ(Sheet().NextButton()->text(), QStringLiteral("Finish"));
  // A task needs a name: an empty one disables Finish at once, and typing one enables it again.
  page.NameBox()->clear();
  EXPECT_FALSE(Sheet().NextButton()->isEnabled());
  page.NameBox()->setText(QStringLiteral("nightly"));
  EXPECT_TRUE(Sheet().NextButton()->isEnabled());

  Sheet().PressNext();  // without monitoring nothing is registered
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(ActivePage(), WizardPage::Scheduler);

  WizardJob().m_bMonitoring = 1;
  // Gives the task a last day, which has to turn up in the unit file checked below.
  page.EndDateBox()->setChecked(true);
  ModalAnswers answers;
  QString message;
  answers.Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
    message = box->findChild<CTransparentStatic*>("message")->text();
    Yes(box);
  });
  page.SetProgram(parvel_test::SuiteDir() + "/ParvelWizard");
  Sheet().PressNext();
  EXPECT_TRUE(page.LastOutcome().created) << page.LastOutcome().error;
  EXPECT_TRUE(message.startsWith("Kelvask 'nightly' has been successfully Created(Updated)!")) << message.toStdString();
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_TRUE(scheduler::TaskExists("nightly"));
  // The unit file is named after the task, here "nightly" with "parvel-" in front and ".service"
  // behind.
  const std::string service = parvel_test::ReadFile(scheduler::UnitFolder() + "/parvel-nightly.service");
  // The last day reaches the scheduled run through this environment variable; a run started after
  // that day does nothing, as the last test of the file shows.
  EXPECT_NE(service.find(scheduler::kEndDateVariable), std::string::npos) << service;
  EXPECT_EQ(ActivePage(), WizardPage::Progress);
}

// A name the scheduler cannot take keeps the page, and its box says why.
TEST_F(WizardPagesTest, ATaskTheSchedulerRefusesIsToldWithItsReason) {
  std::vector<std::vector<std::string>> calls;
  CQuorlixExplorerKelvaskSchedulerPage& page = StartScheduledZip(&calls);
  WizardJob().m_bMonitoring = 1;
  page.SetProgram(parvel_test::SuiteDir() + "/ParvelWizard");
  Sheet().SetActivePage(WizardPage::Scheduler);
  // In UTF-8 this character takes three bytes, so the name is 66 bytes long though it has only 22
  // characters.
  page.NameBox()->setText(QString(22, QChar(0x65E5)));  // 22 times 日
  ModalAnswers answers;
  QString message, detail;
  answers.Then<CWarnMessageBoxOnOff>([&](CWarnMessageBoxOnOff* box) {
    message = box->findChild<CTransparentStatic*>("message")->text();
    detail = box->findChild<CTransparentStatic*>("detail")->text();
    Yes(box);
  });
  Sheet().PressNext();
  EXPECT_FALSE(page.LastOutcome().created);
  EXPECT_TRUE(message.contains("Could Not Be Created/Updated")) << message.toStdString();
  EXPECT_TRUE(detail.startsWith("The task was refused: the task's name is too long: ")) << detail.toStdString();
  EXPECT_EQ(ActivePage(), WizardPage::Scheduler);
  // The name is refused before systemctl is called at all, so nothing is left behind in the
  // system.
  EXPECT_TRUE(calls.empty());
}

TEST_F(WizardPagesTest, ScheduledRunMakesTheArchiveAndClosesItself) {
  PARVEL_REQUIRE_TOOL("unzip");
  WriteFile(dir + "/docs/a.txt", "alpha");
  WriteFile(dir + "/docs/b.txt", "beta");
  KelvaskJobRecord saved;
  saved.m_strTaskInfoFile = dir + "/job.task_info.txt";
  saved.m_nTaskOperation = Op::NewZip;
  saved.m_strZipFileName = dir + "/scheduled.zip";
  saved.m_strFilesList = {dir + "/docs/*.*"};
  saved.m_bDeleteAfterZip = 1;
  // Writes the file named in m_strTaskInfoFile; 1 means success. The same path then goes to the
  // wizard on its command line.
  ASSERT_EQ(WriteTaskInfoFile(saved), 1);
  WizardCommandLine line;
  line.operation = Op::Scheduled;
  line.taskFile = saved.m_strTaskInfoFile;
  Start(line);
  // Nobody is there to answer pages, so the sheet holds the progress page alone and starts on it.
  ASSERT_EQ(Sheet().PageCount(), 1);
  EXPECT_EQ(ActivePage(), WizardPage::Progress);
  EXPECT_EQ(app->Progress()->MonitorLine()->text(), QStringLiteral("Monitoring Status: Automatic Kelvask Operation !"));
  // No button is pressed: the wizard has to close by itself when the job is over.
  ASSERT_TRUE(WaitFor([this] { return !Sheet().isVisible(); }));
  EXPECT_EQ(app->Progress()->JobResult(), 0);
  std::string out;
  EXPECT_EQ(RunTool({"unzip", "-t", dir + "/scheduled.zip"}, &out), 0) << out;
  EXPECT_FALSE(fs::exists(dir + "/docs/a.txt"));  // the saved delete option ran
  app.reset();
  // A scheduled run leaves the interactive settings alone.
  EXPECT_EQ(parvel_ui::GetProfileInt(kWizardSettings, "DeleteFilesAfterZIP", -1), -1);
}

// A nightly job written by hand holds no delete record; the person last ticked "delete" at the pages.
TEST_F(WizardPagesTest, ScheduledRunDoesOnlyWhatItsFileSays) {
  PARVEL_REQUIRE_TOOL("unzip");
  WriteFile(dir + "/docs/a.txt", "alpha");
  // The person's own choices, both ticked, which must not find their way into the scheduled job.
  for (const char* name : {"DeleteFilesAfterZIP", "UseFasterCompression"})
    ASSERT_TRUE(parvel_ui::WriteProfileInt(kWizardSettings, name, 1));
  const std::string taskFile = dir + "/nightly.task_info.txt";
  // The least such a job needs here: nothing in it speaks of deleting or of faster compression, so
  // both have to be taken as off.
  WriteFile(taskFile, TaskRecord("PRJ_TAG = _QUORLIX_SECURE_TASK_FILE_INFO_") + TaskRecord("ZIP_TASK_NAME = nightly") +
                          TaskRecord("ZIP_OPERATION = 0") + TaskRecord("ZIP_CREATE_NEW = 1") +
                          TaskRecord("ZIP_WORKING_FILE_NAME = " + dir + "/n.zip") +
                          TaskRecord("ZIP_ORIGINAL_FILES_LIST = \"" + dir + "/docs/*.*\" "));
  fs::permissions(taskFile, fs::perms::owner_read | fs::perms::owner_write);
  WizardCommandLine line;
  line.operation = Op::Scheduled;
  line.taskFile = taskFile;
  Start(line);
  // Looked at right after Start, when the job has been read from its file: the stored 1 of either
  // setting must not show.
  EXPECT_EQ(WizardJob().m_bDeleteAfterZip, 0);
  EXPECT_EQ(WizardJob().m_bFasterCompression, 0);
  ASSERT_TRUE(WaitFor([this] { return !Sheet().isVisible(); }));
  EXPECT_EQ(app->Progress()->JobResult(), 0);
  std::string out;
  EXPECT_EQ(RunTool({"unzip", "-t", dir + "/n.zip"}, &out), 0) << out;
  EXPECT_TRUE(fs::exists(dir + "/docs/a.txt")) << "the sources went by a choice the job never made";
}

// A saved self-extractor job names no output: it goes beside the archive, numbered past one there, and
// nothing is started for a person who is not there.
TEST_F(WizardPagesTest, ScheduledSelfExtractorGoesBesideTheArchive) {
  PARVEL_REQUIRE_TOOL("zip");
  WriteFile(dir + "/src/a.txt", "a");
  ASSERT_EQ(RunTool({"zip", "-qr", dir + "/pack.zip", "."}, nullptr, dir + "/src"), 0);
  // Takes the first name, so the run must go on to "pack(1)" and leave this file as it is.
  WriteFile(dir + "/pack", "last night's");
  KelvaskJobRecord saved;
  saved.m_strTaskInfoFile = dir + "/sfx.task_info.txt";
  saved.m_nTaskOperation = Op::MakeSfx;
  saved.m_strZipFileName = dir + "/pack.zip";
  ASSERT_EQ(WriteTaskInfoFile(saved), 1);
  WizardCommandLine line;
  line.operation = Op::Scheduled;
  line.taskFile = saved.m_strTaskInfoFile;
  Start(line);
  ASSERT_TRUE(WaitFor([this] { return !Sheet().isVisible(); }));
  EXPECT_EQ(app->Progress()->JobResult(), 0);
  EXPECT_EQ(parvel_test::ReadFile(dir + "/pack"), "last night's");
  ASSERT_TRUE(fs::exists(dir + "/pack(1)"));
  // The same job done at the pages starts the new program through the hook, as the test of the
  // self-extractor page shows.
  EXPECT_TRUE(started.empty());
}

TEST_F(WizardPagesTest, ScheduledRunWithoutAUsableFileSaysWhy) {
  struct Case {
    std::string taskFile;
    int message;
    const char* text;
  };
  WriteFile(dir + "/garbage.task_info.txt", "garbage");
  // Three ways for the file to be of no use, each with its own message: none given, none at that
  // path, and one whose content is not a job.
  const Case cases[] = {{"", 103, "Kelvask Parameters File not found."},
                        {dir + "/missing.task_info.txt", 630, "Kelvask File Information Not Found!"},
                        {dir + "/garbage.task_info.txt", 102, "Kelvask File Verification Failed!"}};
  for (const Case& c : cases) {
    WizardCommandLine line;
    line.operation = Op::Scheduled;
    line.taskFile = c.taskFile;
    // Offscreen, as a timer outside any session starts it: the reason goes to the log, no box waits.
    ::testing::internal::CaptureStderr();
    // Made here and not by Start, because Start expects Build to succeed.
    CWizardApp wizard;
    EXPECT_FALSE(wizard.Build(line));
    // Ends the capture begun above. gtest allows one capture of stderr at a time, so it has to end
    // before the next round begins another.
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(wizard.StartMessage(), c.message);
    EXPECT_NE(log.find(c.text), std::string::npos) << log;
  }
  // Past its last day a task runs nothing and says so.
  setenv(scheduler::kEndDateVariable, "2001-01-01", 1);
  WizardCommandLine line;
  line.operation = Op::Scheduled;
  // The same garbage file that gave 102 above. Now the outcome is kTaskExpired, so the last day is
  // looked at before the file's content is judged.
  line.taskFile = dir + "/garbage.task_info.txt";
  ::testing::internal::CaptureStderr();
  CWizardApp wizard;
  EXPECT_FALSE(wizard.Build(line));
  const std::string log = ::testing::internal::GetCapturedStderr();
  // Taken out of the environment again before the checks, so that later tests in this process do
  // not find their tasks expired.
  unsetenv(scheduler::kEndDateVariable);
  EXPECT_EQ(wizard.StartMessage(), kTaskExpired);
  // The whole log is compared, so this line must be the only thing written.
  EXPECT_EQ(log, "ParvelWizard: the task's last day has passed: nothing was run\n");
}

}  // namespace
