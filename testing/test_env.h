// Helpers for the suite's tests: the private scratch folder, files, and the peer tools from Debian.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace parvel_test {

// The private folder this test process runs in (HOME, XDG folders, TMPDIR and PARVEL_CONFIG_DIR live under it).
const std::string& ScratchDir();

// A fresh, empty folder under the scratch folder.
std::string MakeDir(const std::string& name);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
// The bytes of the file at relative ("/"-separated) below root, reached one folder at a time: a path
// longer than the system takes in one piece is read all the same. Throws when it cannot be read.
std::string ReadFileBelow(const std::string& root, const std::string& relative);

// A fresh small tree of files in a folder of that name: "a.txt" (3,001 bytes of text), "sub/b.bin"
// (20,000 bytes that do not compress well) and "empty.txt".
std::string MakeSmallTree(const std::string& name);

// True when a program of that name is on PATH.
bool HaveTool(const std::string& name);

// Runs argv[0] found on PATH with the argument vector (never through a shell), in cwd when given,
// with standard input from /dev/null; stdout and stderr go to *output when given. Returns the exit
// status, or -1 when the program could not be started or was killed.
int RunTool(const std::vector<std::string>& argv, std::string* output = nullptr, const std::string& cwd = "");

// Runs work(0) ... work(count - 1) in as many child processes, released at the same moment, and
// returns their exit statuses in that order (-1 for a child that did not exit normally).
std::vector<int> RunInChildrenAtOnce(int count, const std::function<int(int)>& work);
// Runs work in one child process and returns its exit status (-1 when it did not exit normally).
int RunInChild(const std::function<int()>& work);
// Runs work in a child process of its own user and mount namespace where the existing folder is
// mounted read-only (as an unmounted disk's or a write-protected medium's); 77 where no such namespace
// can be had.
inline constexpr int kNoReadOnlyMount = 77;
int RunWithReadOnlyFolder(const std::string& folder, const std::function<int()>& work);

// Built with a sanitizer, whose runtime keeps freed memory aside for a while (what is resident says
// little of what the code holds) and checks memory through a pipe of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
// Limits the files this process may open (soft and hard) to limit and the sanitizers' share; false
// when it cannot. A sanitizer's runtime checks memory through a pipe of its own, one for each thread
// at once (a pool's workers all check as they end): a process at its limit would have it report
// faults that are not there.
bool LimitOpenFiles(unsigned limit);
// Lowers that limit to what is open now and `more` (a sanitized build cannot run out of them).
bool LeaveOpenFiles(unsigned more);

// Folder of the laid-out suite (build/suite) and of the source tree; the environment may point elsewhere.
std::string SuiteDir();
std::string SourceDir();

}  // namespace parvel_test

// Fails the current test when a peer tool is missing: every peer is in .ci/packages (./dev setup
// installs them), so a missing one means the checks did not run, never that they passed.
#define PARVEL_REQUIRE_TOOL(name)                                                                   \
  do {                                                                                              \
    if (!::parvel_test::HaveTool(name)) GTEST_FAIL() << name << " is not installed (.ci/packages)"; \
  } while (0)
