/*
 * Drives RunStartSequence with a recorder in place of the windows and boxes and compares the calls
 * it gets, by name and order. The install object is the real CEngineInstall, pointed at folders of
 * fake engines, so the outcome of loading decides the path the start takes. Further tests look at
 * that object alone: the helper library check and the install record. The last one uses the engine
 * of the suite itself, which must bring no warning.
 */
#include "desk/shell/start/start_sequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings/registry_access.h"
#include "desk/shell/start/engine_install.h"
#include "testing/test_env.h"

namespace {

// Writes an entry into steps for the calls whose order matters; IsFirstRun and UseEngine leave
// none, so the expected lists do not show them. The public fields set the answers before a run.
class RecordedStart : public StartServices {
 public:
  bool firstRun = false;
  bool frameMade = true;
  // 1 is OK, so by default the start goes on past the install warning.
  int installAnswer = 1;
  std::vector<std::string> steps;
  IArchiveEngine* boundEngine = nullptr;

  bool CreateMainFrame() override { return Step("frame"), frameMade; }
  bool IsFirstRun() override { return firstRun; }
  void CentreMainWindow() override { Step("centre"); }
  void RestorePlacementAndShow() override { Step("show"); }
  // Runs the rest at once instead of waiting for a paint, so all steps are recorded by the time
  // RunStartSequence returns.
  void AfterFirstPaint(std::function<void()> rest) override {
    Step("painted");
    rest();
  }
  void EndStart() override { Step("end"); }
  void SetHelpFilePath(const std::string& path) override { Step("help " + path); }
  void ShowEngineFatalError() override { Step("fatal"); }
  int ShowInstallFilesMissing(const std::string& folder) override {
    Step("missing " + folder);
    return installAnswer;
  }
  void UseEngine(IArchiveEngine* engine) override { boundEngine = engine; }
  void ShowTipOfTheDay() override { Step("tip"); }
  void CheckFirstRun() override { Step("associations"); }
  void RunStartUpDialog(int mode) override { Step("startup dialog " + std::to_string(mode)); }
  void StartSampleArchiveTimer(int ms) override { Step("sample timer " + std::to_string(ms)); }
  void SetLastOpenedArchive(const std::string& path) override { Step("last " + path); }
  int OpenArchive(const std::string& path) override { return Step("open " + path), 0; }
  void ZipIntoNewArchive(const std::string& item) override { Step("zip " + item); }
  void OpenStartPage() override { Step("start page"); }

 private:
  void Step(const std::string& name) { steps.push_back(name); }
};

// CEngineInstall takes the program's path and derives the folder from it; Folder gives that
// folder, with the closing slash, as the steps report it.
std::string FakeProgram(const char* variant) {
  return std::string(PARVEL_FAKE_ENGINE_DIR) + "/" + variant + "/ParvelDesk";
}

std::string Folder(const char* variant) { return std::string(PARVEL_FAKE_ENGINE_DIR) + "/" + variant + "/"; }

// A first run with /a/b.zip, for example: the window is centred, no start page is opened because a
// file is named, and after the paint the start-up dialog is left out. The sample timer is recorded
// before the archive is opened, as the named file comes last.
TEST(StartSequence, FirstAndLaterRunsInTheirOrder) {
  const std::string folder = Folder("working");
  // Every box of the start comes after the main window's first paint, in this order; the start page
  // is in the window when it is shown.
  const struct {
    const char* label;
    bool firstRun;
    StartRequest request;
    std::vector<std::string> expected;
  } cases[] = {
      {"first run, plain start",
       true,
       {},
       {"frame", "centre", "start page", "show", "help " + folder + kHelpFileName, "painted", "missing " + folder,
        "tip", "associations", "startup dialog 0", "sample timer 500"}},
      {"later run, plain start",
       false,
       {},
       {"frame", "start page", "show", "help " + folder + kHelpFileName, "painted", "missing " + folder, "tip",
        "associations", "startup dialog 0"}},
      {"later run, a switch",
       false,
       {StartRequest::kOther, ""},
       {"frame", "start page", "show", "help " + folder + kHelpFileName, "painted", "missing " + folder, "tip",
        "associations", "startup dialog 0"}},
      // A named file skips the start-up dialog and is opened last, once.
      {"later run, named file",
       false,
       {StartRequest::kOpenFile, "/a/b.zip"},
       {"frame", "show", "help " + folder + kHelpFileName, "painted", "missing " + folder, "tip", "associations",
        "last /a/b.zip", "open /a/b.zip"}},
      {"first run, named file",
       true,
       {StartRequest::kOpenFile, "/a/b.zip"},
       {"frame", "centre", "show", "help " + folder + kHelpFileName, "painted", "missing " + folder, "tip",
        "associations", "sample timer 500", "last /a/b.zip", "open /a/b.zip"}},
      // The file manager's "Zip files using": the new-archive road last, with no sample archive in its way.
      {"first run, item to zip",
       true,
       {StartRequest::kZipItem, "/a/notes"},
       {"frame", "centre", "show", "help " + folder + kHelpFileName, "painted", "missing " + folder, "tip",
        "associations", "zip /a/notes"}},
  };
  for (const auto& c : cases) {
    RecordedStart services;
    services.firstRun = c.firstRun;
    // The fake engine binds but brings no helper libraries, so the install warning is part of every run.
    CEngineInstall install(FakeProgram("working"));
    EXPECT_EQ(RunStartSequence(c.request, install, services), 1) << c.label;
    EXPECT_EQ(services.steps, c.expected) << c.label;
  }
}

// Two answers to the install warning for each engine folder. The warning comes in all ten runs,
// since even the engine that loads lacks its helper libraries.
TEST(StartSequence, EngineOutcomesAndTheInstallWarning) {
  const struct {
    const char* label;
    const char* variant;
    bool fatalBox;
  } engines[] = {
      {"no library", "none", false},          {"no export", "no_export", true},      {"no object", "no_object", true},
      {"failed query", "no_interface", true}, {"helpers missing", "working", false},
  };
  for (const auto& engine : engines) {
    for (const int answer : {1, 2}) {
      RecordedStart services;
      services.installAnswer = answer;
      CEngineInstall install(FakeProgram(engine.variant));
      const int result = RunStartSequence({}, install, services);
      const std::string label = std::string(engine.label) + (answer == 1 ? ", OK" : ", closed");
      // Anything but OK (the box switched off answers OK) ends the start, after the window was shown.
      EXPECT_EQ(result, 1) << label;
      // The last step is "end" just when the user declined, so nothing follows EndStart.
      EXPECT_EQ(services.steps.back() == "end", answer != 1) << label;
      // Position of the first step with this text, or -1 when it did not happen.
      const auto at = [&](const std::string& step) {
        for (size_t i = 0; i < services.steps.size(); ++i)
          if (services.steps[i] == step) return static_cast<int>(i);
        return -1;
      };
      const int missing = at("missing " + Folder(engine.variant));
      ASSERT_GE(missing, 0) << label;
      EXPECT_EQ(at("fatal") >= 0, engine.fatalBox) << label;
      if (engine.fatalBox) {
        // An absent "fatal" gives -1 and would pass here, so the check above has to cover its
        // presence.
        EXPECT_LT(at("fatal"), missing) << label;
      }
      EXPECT_EQ(at("tip") >= 0, answer == 1) << label;
      EXPECT_EQ(install.Engine() != nullptr, std::string(engine.variant) == "working") << label;
      // Holds for null as well: an engine that failed to load is passed on as null.
      EXPECT_EQ(services.boundEngine, install.Engine()) << label;
    }
  }
}

// LoadEngine is not called here; the test process itself has the C library. One name that is not
// loaded is enough to turn the answer to 0.
TEST(StartSequence, HelperLibrariesCountOnlyWhenLoaded) {
  CEngineInstall install(FakeProgram("working"));
  EXPECT_EQ(install.CheckHelperLibraries({"libc.so"}), 1);
  EXPECT_EQ(install.CheckHelperLibraries({"libc.so", "libnothing-of-the-kind.so"}), 0);
  EXPECT_EQ(install.CheckHelperLibraries(EngineHelperLibraries()), 0);
}

TEST(StartSequence, FrameThatCannotBeMadeEndsTheStart) {
  RecordedStart services;
  services.frameMade = false;
  CEngineInstall install(FakeProgram("working"));
  EXPECT_EQ(RunStartSequence({StartRequest::kOpenFile, "/a.zip"}, install, services), 0);
  // Nothing may follow the failed frame, not even the named file.
  EXPECT_EQ(services.steps, std::vector<std::string>{"frame"});
}

// The folder is read back with its closing slash, just as it stood before the program name.
TEST(StartSequence, InstallRecordNamesTheProgramFolder) {
  const std::string folder = parvel_test::MakeDir("suite") + "/";
  CEngineInstall install(folder + "ParvelDesk");
  EXPECT_EQ(install.WriteInstallInfo(), 1);
  CRegistryAccess registry;
  EXPECT_EQ(registry.ReadValue(HKEY_CURRENT_USER, "Software\\Parvel\\Parvel Quendar v10", "InstallationFolder"),
            folder);
  EXPECT_EQ(registry.ReadValue(HKEY_CURRENT_USER, "Software\\Parvel\\Parvel Quendar v10", "CurrentVersion"), "v10");
}

}  // namespace

namespace {

TEST(StartSequence, SuitesOwnEngineStartsWithoutWarning) {
  RecordedStart services;
  CEngineInstall install(parvel_test::SuiteDir() + "/ParvelDesk");
  EXPECT_EQ(RunStartSequence({}, install, services), 1);
  ASSERT_NE(install.Engine(), nullptr) << install.Binding().detail;
  for (const std::string& step : services.steps) {
    // rfind from position 0 matches only at the start, which makes it a prefix test; the folder
    // follows "missing" in the same string.
    EXPECT_NE(step.rfind("missing", 0), 0u) << step;
    EXPECT_NE(step, "fatal");
  }
}

}  // namespace
