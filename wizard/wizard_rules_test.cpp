// The wizard's decisions without widgets: page routing, the pick pages' verdicts on real files, the
// names it proposes, the command line and the serialised file list.
#include <gtest/gtest.h>

#include "testing/test_env.h"
#include "wizard/command_line.h"
#include "wizard/job_record.h"
#include "wizard/wizard_flow.h"
#include "wizard/wizard_verdicts.h"

namespace {

using parvel_test::RunTool;
using parvel_test::WriteFile;
using namespace WizardPage;
namespace Op = WizardOperation;

// Every row goes through both NextPage and ActivationButtons with the same state, so it pins the
// two answers side by side. They don't have to agree: PickZip with MakeSfx and an invalid name
// still routes to SfxParameters while the buttons offer Back alone, so it is the missing Next
// button that holds the user there.
TEST(WizardRouting, NextAndButtonsFollowOperationAndPageState) {
  struct Case {
    int page, operation;
    // These four follow the order of PageState's initialiser after the operation. All are bool, so
    // swapping two of them compiles and quietly tests another state.
    bool valid, pickFolder, monitoring, filesChosen;
    int next, buttons;
  };
  // Button sets are bit masks joined with |, and the comparison below is for equality, so an extra
  // button fails a row just as a missing one does.
  const int BN = SheetButtons::Back | SheetButtons::Next, B = SheetButtons::Back;
  const int BF = SheetButtons::Back | SheetButtons::Finish;
  // Files are demanded on Welcome only for NewZip and UpdateZip; Extract and MakeSfx move on
  // without any. For Extract a valid archive leads to PickUnZipFolder when pickFolder is set and
  // straight to Progress when it is not. On both parameter pages monitoring turns Finish into
  // Next. Scheduled stays put on both pages tried.
  const Case cases[] = {
      {Welcome, Op::NewZip, false, true, false, true, PickZip, SheetButtons::Next},
      {Welcome, Op::NewZip, false, true, false, false, Stay, SheetButtons::Next},
      {Welcome, Op::UpdateZip, false, true, false, false, Stay, SheetButtons::Next},
      {Welcome, Op::Extract, false, true, false, false, PickZip, SheetButtons::Next},
      {Welcome, Op::MakeSfx, false, true, false, false, PickZip, SheetButtons::Next},
      {Welcome, Op::Scheduled, false, true, false, true, Stay, SheetButtons::Next},
      {PickZip, Op::NewZip, true, true, false, true, ExtraParameters, BN},
      {PickZip, Op::UpdateZip, false, true, false, true, Stay, B},
      {PickZip, Op::Extract, true, true, false, false, PickUnZipFolder, BN},
      {PickZip, Op::Extract, true, false, false, false, Progress, BN},
      {PickZip, Op::Extract, false, false, false, false, Stay, B},
      {PickZip, Op::MakeSfx, false, true, false, false, SfxParameters, B},
      {PickZip, Op::Scheduled, true, true, false, false, Stay, BN},
      {PickUnZipFolder, Op::Extract, true, true, false, false, Progress, BN},
      {PickUnZipFolder, Op::Extract, false, true, false, false, Progress, B},
      {ExtraParameters, Op::NewZip, true, true, false, true, Progress, BF},
      {ExtraParameters, Op::NewZip, true, true, true, true, Progress, BN},
      {SfxParameters, Op::MakeSfx, true, true, false, false, Progress, BF},
      {SfxParameters, Op::MakeSfx, true, true, true, false, Progress, BN},
      {Progress, Op::NewZip, true, true, false, true, Stay, SheetButtons::Finish},
  };
  for (const Case& c : cases) {
    PageState state{c.operation, c.valid, c.pickFolder, c.monitoring, c.filesChosen};
    EXPECT_EQ(NextPage(c.page, state), c.next) << "page " << c.page << " operation " << c.operation;
    EXPECT_EQ(ActivationButtons(c.page, state), c.buttons) << "page " << c.page << " operation " << c.operation;
  }
  // BackPage takes the page alone, so the way back can't depend on the operation. Only the first
  // pair spells out its type: the list's element type is deduced from it, and the bare braces
  // after it could not supply one.
  for (const auto& [page, back] :
       {std::pair{PickZip, Welcome}, {PickUnZipFolder, PickZip}, {ExtraParameters, PickZip}, {SfxParameters, PickZip}})
    EXPECT_EQ(BackPage(page), back);
}

// A question needs deleteAfter, and its kind depends on how the page is left: Finish without
// monitoring gives the MessageBox, Next with monitoring gives the WarningBox. The only step that
// does not proceed is Finish while monitoring, and it asks nothing even with deleteAfter set.
TEST(WizardRouting, ExtraParametersAsksTheRightDeleteQuestion) {
  struct Case {
    bool monitoring, deleteAfter, viaFinish;
    DeleteQuestion question;
    bool proceeds;
  };
  const Case cases[] = {
      {false, false, true, DeleteQuestion::None, true},      {false, true, true, DeleteQuestion::MessageBox, true},
      {true, true, true, DeleteQuestion::None, false},  // Finish reads Next while monitoring
      {true, true, false, DeleteQuestion::WarningBox, true}, {true, false, false, DeleteQuestion::None, true},
      {false, true, false, DeleteQuestion::None, true},
  };
  for (const Case& c : cases) {
    const FinishStep step = ExtraParametersStep(c.monitoring, c.deleteAfter, c.viaFinish);
    EXPECT_EQ(step.question, c.question) << c.monitoring << c.deleteAfter << c.viaFinish;
    EXPECT_EQ(step.proceeds, c.proceeds) << c.monitoring << c.deleteAfter << c.viaFinish;
  }
}

class ZipNameVerdictTest : public ::testing::Test {
 protected:
  // Runs before each test of the fixture and lays out one file per outcome: an archive with
  // members, an archive with none, and a file that is no archive.
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("zip");
    dir = parvel_test::MakeDir("names");
    // The files are f0 to f11. The count of 12 comes back in the verdicts and in the wording of
    // the replace question, so a change here has to be carried to those.
    for (int i = 0; i < 12; ++i) WriteFile(dir + "/src/f" + std::to_string(i) + ".txt", "member\n");
    // The "." is packed relative to the src folder given as the last argument. A subfolder in src
    // would add an entry of its own, since zip records folders under -r, and the count would no
    // longer be 12. A failed ASSERT here keeps the test body from running.
    ASSERT_EQ(RunTool({"zip", "-qr", dir + "/twelve.zip", "."}, nullptr, dir + "/src"), 0);
    // An archive of nothing: the end record alone.
    WriteFile(dir + "/empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    WriteFile(dir + "/notes.zip", "these are not the bytes of an archive\n");
  }
  std::string dir;
};

TEST_F(ZipNameVerdictTest, JudgesEachKindOfName) {
  struct Case {
    std::string name;
    bool extract;
    int text, bitmap;
    bool valid;
  };
  // A missing file is fine as a target (160, valid) but not as a source (120, invalid), which is
  // why extract is part of the row. The New bitmap does not imply a valid name: the empty name on
  // the creating side carries it with valid false. An empty archive and a non-archive are both
  // refused, under different texts, 154 and 153.
  const Case cases[] = {
      {dir + "/twelve.zip", false, 122, VerdictBitmap::Good, true},
      {dir + "/twelve.zip", true, 122, VerdictBitmap::Good, true},
      {dir + "/empty.zip", false, 154, VerdictBitmap::Bad, false},
      {dir + "/notes.zip", false, 153, VerdictBitmap::Bad, false},
      {dir + "/notes.zip", true, 153, VerdictBitmap::Bad, false},
      {dir + "/missing.zip", false, 160, VerdictBitmap::New, true},
      {dir + "/missing.zip", true, 120, VerdictBitmap::Bad, false},
      {dir + "/src", true, 120, VerdictBitmap::Bad, false},  // a folder is no archive
      {"", false, 152, VerdictBitmap::New, false},
      {"", true, 155, VerdictBitmap::Bad, false},
  };
  for (const Case& c : cases) {
    // A fresh judge for each row, because a judge remembers what it listed and a verdict could
    // otherwise lean on the row before.
    CZipNameJudge judge;
    const Verdict v = judge.Judge(c.name, c.extract);
    EXPECT_EQ(v.textId, c.text) << c.name;
    EXPECT_EQ(v.bitmap, c.bitmap) << c.name;
    EXPECT_EQ(v.valid, c.valid) << c.name;
  }
  CZipNameJudge judge;
  const Verdict twelve = judge.Judge(dir + "/twelve.zip", false);
  EXPECT_EQ(twelve.shownName, "twelve.zip");
  EXPECT_EQ(twelve.count, 12);
}

// Listings counts the real reads of an archive. The first call makes it 1 and the repeat reuses
// that result; empty.zip makes it 2, and going back to twelve.zip makes it 3. Only a repeat of the
// latest name is spared, so an earlier name is read again.
TEST_F(ZipNameVerdictTest, TheSameNameIsListedOnce) {
  CZipNameJudge judge;
  judge.Judge(dir + "/twelve.zip", false);
  judge.Judge(dir + "/twelve.zip", false);
  EXPECT_EQ(judge.Listings(), 1);
  EXPECT_EQ(judge.Judge(dir + "/empty.zip", false).textId, 154);
  EXPECT_EQ(judge.Judge(dir + "/twelve.zip", false).count, 12);
  EXPECT_EQ(judge.Listings(), 3);
}

// Only a new archive over one that lists with members asks, and it names that archive and its count.
TEST_F(ZipNameVerdictTest, ANewArchiveAsksBeforeReplacingAnExistingOne) {
  const struct {
    int operation;
    std::string name;
    bool asks;
  } cases[] = {
      {Op::NewZip, dir + "/twelve.zip", true},   {Op::UpdateZip, dir + "/twelve.zip", false},
      {Op::Extract, dir + "/twelve.zip", false}, {Op::MakeSfx, dir + "/twelve.zip", false},
      {Op::NewZip, dir + "/missing.zip", false}, {Op::NewZip, "", false},
  };
  for (const auto& c : cases) {
    CZipNameJudge judge;
    // An empty string means there is nothing to ask. The verdict is taken in the mode that fits
    // the operation, as extraction judges a missing name differently.
    const std::string question = ReplaceArchiveQuestion(c.operation, judge.Judge(c.name, c.operation == Op::Extract));
    EXPECT_EQ(!question.empty(), c.asks) << c.operation << " " << c.name;
  }
  CZipNameJudge judge;
  EXPECT_EQ(ReplaceArchiveQuestion(Op::NewZip, judge.Judge(dir + "/twelve.zip", false)),
            "ZIP File 'twelve.zip' already exists and contains 12 item(s).\nThe new ZIP File will replace it and "
            "everything it holds. Do you want to replace it?");
}

// One trailing separator is dropped before the last component is taken; otherwise "dest/" would
// have an empty shown name. A folder that does not exist yet is still valid, with text 161 instead
// of 127, while empty text is refused.
TEST(FolderVerdict, JudgesTheTextWithoutOneTrailingSeparator) {
  const std::string dir = parvel_test::MakeDir("dest");
  WriteFile(dir + "/file.txt", "x");
  struct Case {
    std::string text;
    int textId;
    std::string shown;
    bool valid;
  };
  const Case cases[] = {
      {dir + "/", 127, "dest", true},
      {dir, 127, "dest", true},
      {dir + "/new/", 161, "new", true},
      {dir + "/file.txt", 161, "file.txt", true},
      {"", 162, "", false},
  };
  for (const Case& c : cases) {
    const Verdict v = JudgeUnZipFolder(c.text);
    EXPECT_EQ(v.textId, c.textId) << c.text;
    EXPECT_EQ(v.shownName, c.shown) << c.text;
    EXPECT_EQ(v.valid, c.valid) << c.text;
  }
}

TEST(WizardProposals, NamesFollowTheirRules) {
  // The separator has to go before the extension is added, or the result would be
  // "/home/u/reports/.ZIP".
  EXPECT_EQ(ProposeZipName("/home/u/reports/"), "/home/u/reports.ZIP");
  EXPECT_EQ(ProposeZipName("/home/u/reports"), "/home/u/reports.ZIP");
  // The number picks the extension, 1 for .ZIP and 2 for .JAR. One already there is matched
  // without regard to case and kept as typed, so "new.Jar" stays. Only the end of the name counts:
  // the ".zip" inside the folder "a.zip.d" does not stop the addition. An empty name stays empty
  // instead of becoming ".ZIP".
  const std::pair<std::pair<std::string, int>, std::string> extensions[] = {
      {{"/tmp/new", 1}, "/tmp/new.ZIP"},
      {{"/tmp/new", 2}, "/tmp/new.JAR"},
      {{"/tmp/new.zip", 1}, "/tmp/new.zip"},
      {{"/tmp/new.Jar", 2}, "/tmp/new.Jar"},
      {{"/tmp/a.zip.d/new", 1}, "/tmp/a.zip.d/new.ZIP"},
      {{"", 1}, ""}};
  for (const auto& [input, expected] : extensions)
    EXPECT_EQ(WithNewZipExtension(input.first, input.second), expected) << input.first;

  const std::string desktop = parvel_test::MakeDir("home-desktop");
  // Points the desktop lookup at a user-dirs.dirs written by the test, so the result does not
  // depend on the desktop of whoever runs it.
  setenv("XDG_CONFIG_HOME", (desktop + "/config").c_str(), 1);
  WriteFile(desktop + "/config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + desktop + "/Desk\"\n");
  std::filesystem::create_directories(desktop + "/Desk");
  // Only the last extension is cut, so "Backup.2024.zip" gives "Backup.2024", and the result ends
  // in a separator.
  EXPECT_EQ(DefaultUnZipFolder("/data/Backup.2024.zip"), desktop + "/Desk/Backup.2024/");
  const std::string onDesktop =
      "When not picking an UnZIP folder, the default location will be on Desktop, at '" + desktop + "/Desk/Backup/'.";
  EXPECT_EQ(DefaultUnZipFolderLine("/data/Backup.zip"), onDesktop);
  // remove deletes a directory only when it is empty and throws otherwise, so this also relies on
  // the calls above merely proposing a folder and not creating it. The configuration still names
  // Desk, which makes the fallback depend on the folder existing.
  std::filesystem::remove(desktop + "/Desk");
  // Without a desktop folder the home folder takes its place, and the line says so.
  EXPECT_EQ(DefaultUnZipFolder("/data/Backup.zip"), std::string(getenv("HOME")) + "/Backup/");
  EXPECT_EQ(DefaultUnZipFolderLine("/data/Backup.zip"),
            "When not picking an UnZIP folder, the default location will be on Desktop, at '" +
                std::string(getenv("HOME")) +
                "/Backup/'. There is no Desktop folder: your home folder stands in for it.");
}

// An index out of range falls back to 0 and not to the nearest end: 5 gives 0, not the highest
// skin.
TEST(WizardProposals, SkinIndex) {
  EXPECT_EQ(ClampSfxSkin(3), 3);
  EXPECT_EQ(ClampSfxSkin(5), 0);
  EXPECT_EQ(ClampSfxSkin(-1), 0);
}

TEST(WizardCommandLine, WordsAndPathsInOrder) {
  struct Case {
    std::vector<std::string> args;
    int operation;
    std::string archive, taskFile;
  };
  // Operation words match whole, in any case, with "-", "/", "--" or no prefix, and the last one
  // wins; "/new.zip" is therefore a path. A path goes to taskFile if Scheduled is in force when it
  // is read, otherwise to archive, so a path before "/scheduled" remains the archive. Of two task
  // paths the later is kept. An unknown word with one dash is taken as a name, one with two dashes
  // is not. With no operation word the result is -1.
  const Case cases[] = {
      {{}, -1, "", ""},
      {{"-EXTRACT", "/home/u/a.zip"}, Op::Extract, "/home/u/a.zip", ""},
      {{"/new"}, Op::NewZip, "", ""},
      {{"update", "-extract"}, Op::Extract, "", ""},
      {{"/home/u/job.task_info.txt", "/scheduled"}, Op::Scheduled, "/home/u/job.task_info.txt", ""},
      {{"/scheduled", "/t/one", "/t/two"}, Op::Scheduled, "", "/t/two"},
      {{"-scheduled", "-new", "/t/a.zip"}, Op::NewZip, "/t/a.zip", ""},
      {{"-update", "-archive.zip"}, Op::UpdateZip, "-archive.zip", ""},
      {{"/new.zip"}, -1, "/new.zip", ""},
      {{"extract", ""}, Op::Extract, "", ""},
      {{"--NEW", "/t/a.zip"}, Op::NewZip, "/t/a.zip", ""},
      {{"--bogus", "--other", "/t/a.zip"}, -1, "/t/a.zip", ""},
      {{"-scheduled", "--task", "/t/job"}, Op::Scheduled, "", "/t/job"},
  };
  for (const Case& c : cases) {
    const WizardCommandLine line = ParseWizardCommandLine(c.args);
    EXPECT_EQ(line.operation, c.operation) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.archive, c.archive) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.taskFile, c.taskFile) << ::testing::PrintToString(c.args);
  }
  // A request for help, and a switch the wizard does not know, which is never taken for a name.
  const struct {
    std::vector<std::string> args;
    bool help;
    std::string unknownSwitch;
  } switches[] = {
      {{"--help"}, true, ""},
      {{"-h", "/t/a.zip"}, true, ""},
      {{"/?"}, true, ""},
      {{"-archive.zip"}, false, ""},
      {{"--bogus", "--other"}, false, "--bogus"},
      {{"-scheduled", "--task"}, false, "--task"},
  };
  // Only the first unknown switch is reported, "--bogus" and not "--other". It does not stop the
  // parse, as the table above still gets its operation and path from lines holding one.
  for (const auto& c : switches) {
    const WizardCommandLine line = ParseWizardCommandLine(c.args);
    EXPECT_EQ(line.help, c.help) << ::testing::PrintToString(c.args);
    EXPECT_EQ(line.unknownSwitch, c.unknownSwitch) << ::testing::PrintToString(c.args);
  }
}

// Each name is followed by one space, the last included. The names with a space or a wildcard are
// wrapped in quotes, while say"hi".txt is written bare with its quotes unescaped, so reading back
// must take a quote in the middle of a name as an ordinary character.
TEST(WizardJobRecord, FileListRoundTripsAwkwardNames) {
  KelvaskJobRecord record;
  record.m_strFilesList = {"/home/u/two words.txt", "/home/u/say\"hi\".txt", "/home/u/pictures/*.*"};
  const std::string text = record.FilesListText();
  EXPECT_EQ(text, "\"/home/u/two words.txt\" /home/u/say\"hi\".txt \"/home/u/pictures/*.*\" ");
  KelvaskJobRecord back;
  back.SetFilesListText(text);
  EXPECT_EQ(back.m_strFilesList, record.m_strFilesList);

  // Reset empties the file list and the operation but keeps monitoring, the command line archive
  // and the log file name. Each is given a value first, so that being cleared and being kept can
  // be told apart.
  record.m_bMonitoring = 1;
  record.m_strCmdLineArchive = "/a.zip";
  record.m_strLogFileName = "KelvaskInfo.log";
  record.m_nOperation = Op::Extract;
  record.Reset();
  EXPECT_TRUE(record.m_strFilesList.empty());
  EXPECT_EQ(record.m_nOperation, Op::None);
  EXPECT_EQ(record.m_bMonitoring, 1);
  EXPECT_EQ(record.m_strCmdLineArchive, "/a.zip");
  EXPECT_EQ(record.m_strLogFileName, "KelvaskInfo.log");
}

}  // namespace
