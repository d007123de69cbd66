/*
 * Checks LaunchTool from both ends: the argument vector it hands to the launcher, and the warnings
 * and status texts it sends to the services. Each test first writes small shell scripts into a
 * scratch folder and passes that folder as the program folder. The first two tests keep a
 * RecordingLauncher alive around the call, so starts are recorded; the last one has none and lets
 * a script run as a real process.
 */
#include "desk/shell/start/tool_launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/shell/testing/recording_launcher.h"
#include "testing/test_env.h"

namespace {

// Keeps the calls in order, so a test can check how often a warning or status came as well as what
// it said.
class RecordingServices : public ToolLaunchServices {
 public:
  void ShowToolWarning(const std::string& programFile) override { warnings.push_back(programFile); }
  void ShowStatusString(int textId) override { statuses.push_back(textId); }
  std::vector<std::string> warnings;
  std::vector<int> statuses;
};

std::string MakeProgram(const std::string& folder, const std::string& name, const std::string& script,
                        mode_t mode = 0755) {
  const std::string path = folder + "/" + name;
  parvel_test::WriteFile(path, script);
  // chmod sets the mode exactly, whatever the umask left on the newly written file.
  chmod(path.c_str(), mode);
  return path;
}

TEST(ToolLauncher, ProgramsGetTheirWordsAndTheArchiveAsOneArgument) {
  const std::string folder = parvel_test::MakeDir("programs");
  const std::string wizard = MakeProgram(folder, kWizardProgram, "#!/bin/sh\n");
  const std::string batch = MakeProgram(folder, kBatchProgram, "#!/bin/sh\n");
  // Blanks, quotes, $, ; and backticks would be split or expanded by a shell. The case expects
  // this text back unchanged as one argument.
  const std::string odd = "/data/my \"old\" $HOME; `x`.zip";
  const std::string relative = "here/a.zip";
  const std::string none;
  const struct {
    const char* name;
    const char* program;
    const char* parameters;
    const std::string* extra;
    std::vector<std::string> argv;
  } cases[] = {
      {"new", kWizardProgram, "-new", nullptr, {wizard, "-new"}},
      {"update with a path of quotes, $ and ;", kWizardProgram, "-update", &odd, {wizard, "-update", odd}},
      {"extract without an archive", kWizardProgram, "-extract", &none, {wizard, "-extract", ""}},
      {"relative path made absolute",
       kWizardProgram,
       "-update",
       &relative,
       {wizard, "-update", std::filesystem::current_path().string() + "/here/a.zip"}},
      {"wizard alone", kWizardProgram, nullptr, nullptr, {wizard}},
      {"batch tool", kBatchProgram, nullptr, nullptr, {batch}},
  };
  for (const auto& c : cases) {
    // A new recorder for each case keeps the counts at one. It is not passed to LaunchTool, so it
    // has to exist before the call to take effect.
    shell::RecordingLauncher launcher;
    RecordingServices services;
    EXPECT_EQ(LaunchTool(folder, c.program, c.parameters, c.extra, 518, 519, services), 1) << c.name;
    // ASSERT, because the lines below index the first start and must not run on an empty list.
    ASSERT_EQ(launcher.started.size(), 1u) << c.name;
    EXPECT_EQ(launcher.started[0], c.argv) << c.name;
    EXPECT_FALSE(launcher.waited[0]) << c.name;
    EXPECT_TRUE(services.warnings.empty()) << c.name;
    EXPECT_EQ(services.statuses, std::vector<int>{518}) << c.name;
  }
}

TEST(ToolLauncher, AMissingOrUnstartableProgramShowsOneWarning) {
  const std::string folder = parvel_test::MakeDir("broken");
  MakeProgram(folder, "NotExecutable", "#!/bin/sh\n", 0644);
  // A folder normally carries execute bits too, so a check of the permission alone would let it
  // through.
  std::filesystem::create_directory(folder + "/AFolder");
  const struct {
    const char* name;
    const char* program;
  } cases[] = {
      {"missing", "ParvelWizard"},
      {"not executable", "NotExecutable"},
      {"a folder", "AFolder"},
  };
  for (const auto& c : cases) {
    shell::RecordingLauncher launcher;
    RecordingServices services;
    EXPECT_EQ(LaunchTool(folder, c.program, "-new", nullptr, 4379, 4380, services), 0) << c.name;
    EXPECT_TRUE(launcher.started.empty()) << c.name;
    // The warning gets the bare program name, without the folder it was looked for in.
    EXPECT_EQ(services.warnings, std::vector<std::string>{c.program}) << c.name;
    EXPECT_EQ(services.statuses, std::vector<int>{4380}) << c.name;
  }
  // A start the system refuses counts the same.
  MakeProgram(folder, kBatchProgram, "#!/bin/sh\n");
  shell::RecordingLauncher launcher;
  // The file exists and is executable here, so the failure can come only from the start itself.
  launcher.answer.error = ENOEXEC;
  RecordingServices services;
  EXPECT_EQ(LaunchTool(folder, kBatchProgram, nullptr, nullptr, 4379, 4380, services), 0);
  EXPECT_EQ(services.warnings.size(), 1u);
  EXPECT_EQ(services.statuses, std::vector<int>{4380});
  EXPECT_EQ(ToolWarningMessage("ParvelBatch"),
            "Parvel Tool 'ParvelBatch' could not be found in the installation folder.");
}

TEST(ToolLauncher, AStandInProgramReallyStartsWithItsArguments) {
  const std::string folder = parvel_test::MakeDir("real");
  const std::string record = folder + "/argv.txt";
  // The script writes one bracketed line per argument to a .part file and renames it when done.
  // The test polls for the final name, so it can't read a half-written record.
  MakeProgram(folder, kWizardProgram,
              "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"" + record + ".part\"\nmv \"" + record +
                  ".part\" \"" + record + "\"\n");
  RecordingServices services;
  const std::string archive = "/tmp/a b;$(rm -rf x).zip";
  ASSERT_EQ(LaunchTool(folder, kWizardProgram, "-update", &archive, 518, 519, services), 1);
  // LaunchTool does not wait for the program, so the record appears some time after it returns.
  // 100 rounds of 50 ms allow about five seconds; after that the comparison below fails.
  for (int i = 0; i < 100 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(parvel_test::ReadFile(record), "[-update]\n[" + archive + "]\n");
}

}  // namespace
