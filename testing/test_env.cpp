/*
 * Gives tests a scratch folder, file helpers, and ways to run work or tools in separate processes.
 * MakeDir, MakeSmallTree and RunTool build their paths on ScratchDir, so the folder has to be set
 * through ScratchDirStorage before they are used. The child helpers build on one another:
 * RunWithReadOnlyFolder uses RunInChild, which is RunInChildrenAtOnce with a count of one. Changes
 * made in a child, such as new namespaces and mounts, therefore leave the test process as it was.
 * The two descriptor limit functions act on the calling process itself.
 */
#include "testing/test_env.h"

#include <fcntl.h>
#include <spawn.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/winbase/descriptors.h"
#include "platform/winbase/worker_threads.h"

extern char** environ;

namespace parvel_test {

namespace fs = std::filesystem;

// Hands out a writable reference. While it is empty, MakeDir would clear and make its folder below
// the current one.
std::string& ScratchDirStorage() {
  static std::string dir;
  return dir;
}

const std::string& ScratchDir() { return ScratchDirStorage(); }

std::string MakeDir(const std::string& name) {
  const fs::path dir = fs::path(ScratchDir()) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

std::string MakeSmallTree(const std::string& name) {
  const std::string tree = MakeDir(name);
  WriteFile(tree + "/a.txt", std::string(3000, 'a') + "\n");
  std::string binary;
  // Keeps the low byte of the shifted product, so each run gives the same bytes: for i = 1, 7919
  // >> 3 is 989, stored as 221. The largest product, about 158 million, fits an int.
  for (int i = 0; i < 20000; ++i) binary += static_cast<char>((i * 7919) >> 3);
  WriteFile(tree + "/sub/b.bin", binary);
  WriteFile(tree + "/empty.txt", "");
  return tree;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  // An empty file sets failbit on text here, but str() still returns the empty string.
  text << in.rdbuf();
  return text.str();
}

std::string ReadFileBelow(const std::string& root, const std::string& relative) {
  int at = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::size_t start = 0;
  // For "a/b/c.txt" this opens a below root, then b below a, and leaves start at "c.txt". A folder
  // that cannot be opened makes at negative, which ends the walk.
  for (std::size_t slash; at >= 0 && (slash = relative.find('/', start)) != std::string::npos; start = slash + 1) {
    const int next = ::openat(at, relative.substr(start, slash - start).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(at);
    at = next;
  }
  const int fd = at < 0 ? -1 : ::openat(at, relative.substr(start).c_str(), O_RDONLY | O_CLOEXEC);
  if (at >= 0) ::close(at);
  if (fd < 0) throw std::runtime_error("cannot read " + relative + " below " + root);
  std::string bytes;
  char buffer[4096];
  for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
  ::close(fd);
  return bytes;
}

bool HaveTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // Empty PATH entries are skipped, though a shell would take them as the current folder.
    if (!folder.empty() && ::access((fs::path(folder) / name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

int RunTool(const std::vector<std::string>& argv, std::string* output, const std::string& cwd) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // Every run truncates this same file, so calls sharing a scratch folder must not overlap.
  const std::string outPath = ScratchDir() + "/.tool-output";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The actions run in the order added. Standard error becomes a copy of the already opened
  // output, so both share one file offset and neither overwrites the other.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

  pid_t pid = 0;
  // Returns an error number rather than setting errno, so any nonzero value means that no program
  // was started.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return -1;
  if (output) *output = ReadFile(outPath);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<int> RunInChildrenAtOnce(int count, const std::function<int(int)>& work) {
  int gate[2];
  if (::pipe(gate) != 0) throw std::runtime_error("no pipe");
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    const pid_t child = ::fork();
    // Each child must close its own copy of the write end, or its read would never see the end of
    // the pipe.
    if (child == 0) {
      ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) < 0) {
      }  // the parent closing its end opens the gate for all at once
      ::_exit(work(i));
    }
    // A failed fork is stored as -1 too, which keeps the statuses in step with the indexes.
    children.push_back(child);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  std::vector<int> statuses;
  for (const pid_t child : children) {
    int status = 0;
    // The check on child comes first because waitpid with -1 would wait for any child and take
    // another one's status.
    const bool exited = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status);
    // Only the low eight bits of an exit status survive, so work should return 0 to 255; 256 would
    // read as 0.
    statuses.push_back(exited ? WEXITSTATUS(status) : -1);
  }
  return statuses;
}

int RunInChild(const std::function<int()>& work) {
  return RunInChildrenAtOnce(1, [&](int) { return work(); }).front();
}

int RunWithReadOnlyFolder(const std::string& folder, const std::function<int()>& work) {
  return RunInChild([&] {
    // Both ids are read before unshare, since afterwards they show as unmapped until the maps are
    // written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return kNoReadOnlyMount;
    // An unprivileged process may write gid_map only after setgroups is denied, so this line must
    // stay ahead of it. The maps cover a single id: for user 1000, "0 1000 1" makes it root inside
    // the namespace.
    WriteFile("/proc/self/setgroups", "deny");
    WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    // Private propagation keeps these mounts from reaching the parent namespace. Binding the
    // folder onto itself makes it a mount point, which the last call can then turn read-only
    // without touching the rest of the tree.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return kNoReadOnlyMount;
    return work();
  });
}

bool LimitOpenFiles(unsigned limit) {
  // The most workers a pool takes here: one for each core, and eight where a test asks for them.
  const unsigned threads = std::max(8u, WorkerThreads(WorkerRole::EveryCore));
  // With eight threads the sanitizers' share is 4 + 2 * 8 = 20 descriptors.
  const rlim_t sanitizers = kSanitized ? 4 + 2 * threads : 0;
  const rlimit files{limit + sanitizers, limit + sanitizers};
  return ::setrlimit(RLIMIT_NOFILE, &files) == 0;
}

bool LeaveOpenFiles(unsigned more) {
  rlimit files{};
  if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return false;
  // The soft limit less what is left is what is open: 1024 with 1000 left and more = 5 gives 29.
  // The hard limit stays as it was, unlike in LimitOpenFiles.
  files.rlim_cur = files.rlim_cur - DescriptorsLeft() + more;
  return ::setrlimit(RLIMIT_NOFILE, &files) == 0;
}

// A variable set to an empty string counts as unset and gives the fallback.
static std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::string SuiteDir() { return EnvOr("PARVEL_SUITE_DIR", PARVEL_SUITE_DIR_BUILT); }
std::string SourceDir() { return EnvOr("PARVEL_SOURCE_DIR", PARVEL_SOURCE_DIR_BUILT); }

}  // namespace parvel_test
