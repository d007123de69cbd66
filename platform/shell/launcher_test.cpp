/*
 * Tests the launcher mostly against real processes: small shell scripts put first on PATH play the
 * desktop helpers, record their arguments and exit with a chosen status. Where only the decision
 * to start matters, a recording launcher takes the place of the spawning one. PATH, the hooks and
 * the launcher are shared by the whole process, so each test that changes them has to put them
 * back before the next one runs.
 */
#include "platform/shell/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>

#include "platform/shell/testing/recording_launcher.h"
#include "testing/test_env.h"

namespace {
using namespace shell;

using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

void WriteScript(const std::string& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  // The spawner runs the script directly, so it needs the execute bit as well as its "#!" line.
  chmod(path.c_str(), 0755);
}

// A folder first on PATH with a stand-in for a desktop helper that writes its arguments, one a line,
// to <name>.args and exits with the status in <name>.status.
struct FakeHelpers {
  std::string dir = MakeDir("bin");
  // Copied before the constructor body changes PATH, since the text getenv points to may not
  // survive setenv. The members are initialised in this order, so both are ready when the body
  // uses them.
  std::string oldPath = std::getenv("PATH");
  FakeHelpers() { setenv("PATH", (dir + ":" + oldPath).c_str(), 1); }
  ~FakeHelpers() { setenv("PATH", oldPath.c_str(), 1); }
  void Add(const std::string& name, int status) {
    WriteScript(dir + "/" + name, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + dir + "/" + name +
                                      ".args\nexit " + std::to_string(status) + "\n");
  }
  // One that runs until Release lets it end with the status.
  void AddHeld(const std::string& name, int status) {
    // The script looks for its release file every 20 ms, so the test decides when the helper ends
    // instead of guessing a duration.
    WriteScript(dir + "/" + name, "while [ ! -e " + dir + "/" + name + ".release ]; do sleep 0.02; done\nexit " +
                                      std::to_string(status) + "\n");
  }
  void Release(const std::string& name) const { WriteFile(dir + "/" + name + ".release", ""); }
  std::string Args(const std::string& name) const { return ReadFile(dir + "/" + name + ".args"); }
};

TEST(Launcher, OpenerExitStatusBecomesTheCallersCode) {
  const std::string doc = MakeDir("docs") + "/report.txt";
  WriteFile(doc, "x");
  const struct {
    int status;
    // Statuses 3 and 4 both reach the default case of CodeForOpenerExit and so share one code.
    int code;
  } cases[] = {{0, kLaunched}, {2, kFileNotFound}, {3, kNoAssociation}, {4, kNoAssociation}, {5, kAccessDenied}};
  for (const auto& c : cases) {
    FakeHelpers helpers;
    helpers.Add("xdg-open", c.status);
    EXPECT_EQ(OpenTarget(doc), c.code) << c.status;
    EXPECT_EQ(helpers.Args("xdg-open"), doc + "\n");
  }
}

// xdg-email without a mail program takes longer than the wait to say so: its end still tells, through
// the program's poster, and the program's events ran meanwhile.
TEST(Launcher, AHelperStillRunningAfterTheWaitTellsItsEndLater) {
  const std::string file = MakeDir("late") + "/a.zip";
  WriteFile(file, "PK");
  // The poster runs on the watching thread while the test reads told on its own, so both sides
  // take this lock.
  std::mutex lock;
  std::condition_variable posted;
  std::vector<std::function<void()>> told;
  int waits = 0;
  // The hooks hold references to locals of this test, so they must be cleared before it returns.
  SetHelperHooks({.whileWaiting = [&] { ++waits; },
                  .post =
                      [&](std::function<void()> end) {
                        const std::lock_guard<std::mutex> held(lock);
                        told.push_back(std::move(end));
                        posted.notify_one();
                      }});
  const struct {
    const char* helper;
    int status;
    int running;
    int late;
  } cases[] = {{"xdg-email", 3, MailResult::kComposerRunning, MailResult::kNoMailSystem},
               {"xdg-open", 4, kHelperRunning, kNoAssociation}};
  for (const auto& c : cases) {
    FakeHelpers helpers;
    helpers.AddHeld(c.helper, c.status);
    // 99 is none of the launcher's results, so it shows that the callback has not run yet.
    int late = 99;
    const LateCode end = [&late](int code) { late = code; };
    waits = 0;
    const int result =
        std::string(c.helper) == "xdg-email" ? ComposeMail("s", file, nullptr, end) : OpenTarget(file, end);
    EXPECT_EQ(result, c.running) << c.helper;
    // A 3000 ms wait in steps of 10 ms allows up to 300 calls; asking for more than 10 leaves room
    // for a slow machine.
    EXPECT_GT(waits, 10) << "the events ran while " << c.helper << " was waited for";
    helpers.Release(c.helper);
    std::unique_lock<std::mutex> held(lock);
    // Waits for the condition itself, so an end posted before this line is not missed. The 20
    // seconds are only a limit for a failing run.
    ASSERT_TRUE(posted.wait_for(held, std::chrono::seconds(20), [&] { return !told.empty(); })) << c.helper;
    EXPECT_EQ(late, 99) << "the end is told on the program's thread, not the watcher's";
    // Plays the part of the program's event loop: only this call runs the callback, turning for
    // example exit status 3 of xdg-email into kNoMailSystem.
    told.front()();
    // Emptied so that the next case waits for its own end and not for this one.
    told.clear();
    EXPECT_EQ(late, c.late) << c.helper;
  }
  SetHelperHooks({});
}

TEST(Launcher, NamesWithShellCharactersReachTheProgramWhole) {
  FakeHelpers helpers;
  const std::string dir = MakeDir("odd");
  const std::string marker = dir + "/ran";
  // If a shell ever read this name, either touch command would create the marker file that is
  // looked for at the end.
  const std::string doc = dir + "/a \"b\" $(touch " + marker + "); `touch " + marker + "`.zip";
  WriteFile(doc, "x");
  helpers.Add("xdg-open", 0);
  EXPECT_EQ(OpenTarget(doc), kLaunched);
  EXPECT_EQ(helpers.Args("xdg-open"), doc + "\n");

  const std::string program = dir + "/tool";
  WriteScript(program, "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + dir + "/tool.args\n");
  EXPECT_EQ(StartProgram(program, {"-x", doc, ""}), kLaunched);
  // The empty third argument prints as an empty line, hence the two newlines at the end; a
  // launcher that dropped it would give only one.
  const std::string expected = "-x\n" + doc + "\n\n";
  struct stat args {};
  // StartProgram does not wait for the script, so the test polls for up to 300 times 10 ms. It
  // waits for the full size because the shell creates the file before the script has written to
  // it.
  for (int i = 0; i < 300 && (stat((dir + "/tool.args").c_str(), &args) != 0 ||
                              args.st_size != static_cast<off_t>(expected.size()));
       ++i) {
    usleep(10000);
  }
  EXPECT_EQ(ReadFile(dir + "/tool.args"), expected);
  struct stat info {};
  EXPECT_NE(stat(marker.c_str(), &info), 0) << "something ran a shell on the name";
}

// A quiet start keeps the helper's complaint off our standard error; an ordinary one lets it through.
TEST(Launcher, AQuietStartDiscardsTheHelpersStandardError) {
  const std::string program = MakeDir("quiet") + "/complains";
  WriteScript(program, "echo 'no notification service' >&2\nexit 3\n");
  // Used directly, because StartQuiet is not reached through OpenTarget or StartProgram.
  SpawnLauncher launcher;
  for (const bool quiet : {true, false}) {
    ::testing::internal::CaptureStderr();
    // The child inherits the captured standard error unless the quiet start sends it to /dev/null.
    const StartResult result = quiet ? launcher.StartQuiet({program}, true) : launcher.Start({program}, true);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(result.exitStatus, 3) << "the outcome is still told";
    EXPECT_EQ(said, quiet ? "" : "no notification service\n") << quiet;
  }
}

TEST(Launcher, MissingFilesAndBadProgramsAreReported) {
  RecordingLauncher recorder;
  const std::string dir = MakeDir("bad");
  EXPECT_EQ(OpenTarget(dir + "/missing.txt"), kFileNotFound);
  EXPECT_EQ(OpenTarget(dir + "/no/such/folder/missing.txt"), kPathNotFound);
  EXPECT_EQ(StartProgram(dir + "/missing", {}), kFileNotFound);
  // The missing paths are noticed before the launcher is asked, so nothing may have been recorded.
  EXPECT_TRUE(recorder.started.empty());

  SetLauncher(nullptr);  // the real spawner for the rest
  const std::string garbage = dir + "/garbage";
  // The literal is split because "E" is a hex digit and would otherwise join the \x7f escape. The
  // two parts make 15 characters, and the length of 16 takes in the closing NUL.
  WriteFile(garbage, std::string("\x7f"
                                 "ELF-not-really",
                                 16));
  chmod(garbage.c_str(), 0755);
  // The file is executable, so it gets past the checks in StartProgram and fails only at the
  // start, with ENOEXEC.
  EXPECT_EQ(StartProgram(garbage, {}), kBadFormat);
  // With no slash and no such file in the current folder the name is searched on PATH, and the
  // failed search gives ENOENT.
  EXPECT_EQ(StartProgram("parvel-no-such-program-here", {}), kFileNotFound);
  const std::string locked = dir + "/locked.txt";
  WriteFile(locked, "x");
  chmod(locked.c_str(), 0);
  if (access(locked.c_str(), R_OK) != 0) {  // root reads anyway
    EXPECT_EQ(OpenTarget(locked), kAccessDenied);
  }
}

TEST(Launcher, DocumentsGivenAsProgramsOpenInTheirApplication) {
  RecordingLauncher recorder;
  const std::string doc = MakeDir("d") + "/notes.txt";
  WriteFile(doc, "x");
  // The file has no execute bit, so it goes to OpenTarget and the argument is dropped.
  EXPECT_EQ(StartProgram(doc, {"ignored"}), kLaunched);
  EXPECT_EQ(StartProgram("https://example.org/help", {}), kLaunched);
  ASSERT_EQ(recorder.started.size(), 2u);
  EXPECT_EQ(recorder.started[0], (std::vector<std::string>{"xdg-open", doc}));
  EXPECT_EQ(recorder.started[1], (std::vector<std::string>{"xdg-open", "https://example.org/help"}));
  // Opening a document waits for the opener's exit status, unlike starting a program.
  EXPECT_TRUE(recorder.waited[0]);
}

TEST(Launcher, WithoutAnOpenerNothingIsAssociated) {
  FakeHelpers helpers;
  setenv("PATH", helpers.dir.c_str(), 1);  // no xdg-open anywhere
  EXPECT_EQ(OpenTarget("https://example.org"), kNoAssociation);
}

TEST(Launcher, CommandLinesSplitOnBlanksAndQuotes) {
  const struct {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {{"", {}},
               {"  -x   -y ", {"-x", "-y"}},
               {"-update \"/home/u/My Files/a.zip\"", {"-update", "/home/u/My Files/a.zip"}},
               {"-extract \"\"", {"-extract", ""}},
               {"a\"b c\"d", {"ab cd"}},
               {"$HOME;`x`", {"$HOME;`x`"}}};
  // The cases cover runs of blanks, a quoted blank, an empty quoted argument, quotes inside a
  // word, and shell characters that must come through unchanged.
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.text), c.words) << c.text;
}

TEST(Launcher, MailGoesToTheComposerWithSubjectAndAttachment) {
  const std::string file = MakeDir("m") + "/a b.zip";
  WriteFile(file, "PK");
  {
    // The recorder is kept to this block because the cases further down start real scripts.
    RecordingLauncher recorder;
    EXPECT_EQ(ComposeMail("Files: a b.zip", file), MailResult::kSuccess);
    ASSERT_EQ(recorder.started.size(), 1u);
    EXPECT_EQ(recorder.started[0],
              (std::vector<std::string>{"xdg-email", "--subject", "Files: a b.zip", "--attach", file}));
    EXPECT_EQ(ComposeMail("s", file + ".missing"), MailResult::kAttachmentNotFound);
    // The count is still 1: the missing attachment was refused before a second start.
    EXPECT_EQ(recorder.started.size(), 1u);
  }
  const struct {
    int status;
    int result;
  } cases[] = {{0, MailResult::kSuccess}, {3, MailResult::kNoMailSystem}, {4, MailResult::kFailure}};
  // Status 4 has no case of its own in MailResultOfExit, so it comes back as the general failure.
  for (const auto& c : cases) {
    FakeHelpers helpers;
    helpers.Add("xdg-email", c.status);
    EXPECT_EQ(ComposeMail("s", file), c.result) << c.status;
  }
  FakeHelpers none;
  setenv("PATH", none.dir.c_str(), 1);
  // With no xdg-email on PATH the start fails with ENOENT, which gives the same result as a
  // composer that exits with 3.
  EXPECT_EQ(ComposeMail("s", file), MailResult::kNoMailSystem);
}

}  // namespace
