/*
 * Starts programs and desktop helpers through the launcher in use and turns errno values and exit
 * statuses into the callers' codes. OpenTarget and ComposeMail check local files first, then start
 * a helper and wait for it a limited time; StartProgram starts executables without waiting and
 * passes other existing files and addresses to OpenTarget. SpawnLauncher does the real work: it
 * polls a helper it waits for and leaves one that outlasts the wait to a detached thread, which
 * reports the end later. The hooks and the chosen launcher are process-wide state without a lock,
 * so set them before other threads start anything.
 */
#include "platform/shell/launcher.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <thread>

extern char** environ;

namespace shell {
namespace {

Launcher* g_launcher = nullptr;

HelperHooks& Hooks() {
  static HelperHooks hooks;
  return hooks;
}

// A helper ended by a signal has no exit status of its own; 128 stands for that and falls into the
// default case of both result tables.
int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128; }

void Tell(const HelperEnd& end, int exitStatus, const HelperHooks::Poster& post) {
  if (!end) return;
  // Without a poster the end runs on the calling thread, which for Reap is the watching thread.
  if (post)
    post([end, exitStatus] { end(exitStatus); });
  else
    end(exitStatus);
}

// A program left running must not stay behind as a zombie; a helper's end is told to whoever asked,
// through the poster taken at its start.
void Reap(pid_t pid, HelperEnd end = {}, HelperHooks::Poster post = {}) {
  std::thread([pid, end = std::move(end), post = std::move(post)] {
    int status = 0;
    pid_t done = 0;
    // A signal can interrupt waitpid before the child ends, so only EINTR repeats the wait.
    while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done == pid) Tell(end, ExitStatus(status), post);
  }).detach();
}

void SleepMilliseconds(int ms) {
  // nanosleep needs the nanoseconds below one second, so ms must stay under 1000.
  timespec pause{0, ms * 1000000L};
  nanosleep(&pause, nullptr);
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  // The path is made absolute against the current folder and tidied by its text alone:
  // "/a/./b/../c.txt" becomes "/a/c.txt" without looking at the disk. On an error the path is
  // returned as it came.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

bool Exists(const std::string& path) {
  struct stat info {};
  // stat follows links, so a link whose target is gone counts as missing.
  return stat(path.c_str(), &info) == 0;
}

// The late end of a helper as the caller's code.
HelperEnd LateCodeOf(LateCode late, int (*code)(int status)) {
  // An empty callback must stay empty, because Tell tests for that; wrapped in a lambda it would
  // look set, and calling it would throw.
  if (!late) return {};
  return [late = std::move(late), code](int status) { late(code(status)); };
}

int MailResultOfExit(int status) {
  switch (status) {
    // -1 is what StartResult holds while no exit status is known, which here means the composer
    // outlasted the wait.
    case -1:
      return MailResult::kComposerRunning;
    case 0:
      return MailResult::kSuccess;
    case 2:
      return MailResult::kAttachmentNotFound;
    case 3:
      return MailResult::kNoMailSystem;  // "no method available": no mail program set up
    default:
      return MailResult::kFailure;
  }
}

}  // namespace

void SetHelperHooks(HelperHooks hooks) { Hooks() = std::move(hooks); }

void DeliverLateEnd(const HelperEnd& end, int exitStatus) { Tell(end, exitStatus, Hooks().post); }

StartResult SpawnLauncher::Start(const std::vector<std::string>& argv, bool waitForExit, HelperEnd lateEnd) {
  return Spawn(argv, waitForExit, std::move(lateEnd), false);
}

StartResult SpawnLauncher::StartQuiet(const std::vector<std::string>& argv, bool waitForExit) {
  return Spawn(argv, waitForExit, {}, true);
}

StartResult SpawnLauncher::Spawn(const std::vector<std::string>& argv, bool waitForExit, HelperEnd lateEnd,
                                 bool quiet) {
  StartResult result;
  if (argv.empty() || argv[0].empty()) {
    result.error = ENOENT;
    return result;
  }
  std::vector<char*> args;
  // The pointers lead into the caller's strings, so argv must stay alive and unchanged until
  // posix_spawnp returns. The null pointer after them ends the list.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With its input from /dev/null the started program cannot take what the user types into our
  // terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own process group: a terminal's Ctrl+C meant for us does not end what the user opened.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 makes the child leader of a new group numbered after its own pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  // posix_spawnp returns the error number instead of setting errno, so the result is used
  // directly.
  const int error = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    result.error = error;
    return result;
  }
  // Nobody waits for this program, so exitStatus stays -1 and lateEnd is not used; the thread only
  // collects the ended process.
  if (!waitForExit) {
    Reap(pid);
    return result;
  }
  // Copied: a wait that lets events run may meet a start of its own.
  const HelperHooks hooks = Hooks();
  // Counts only the sleeps: 3000 ms in steps of 10 give up to 300 looks. Time spent in
  // whileWaiting comes on top, so a slow hook lengthens the wait.
  for (int waited = 0; waited < kHelperWaitMilliseconds; waited += 10) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      result.exitStatus = ExitStatus(status);
      return result;
    }
    if (done < 0 && errno != EINTR) return result;
    if (hooks.whileWaiting) hooks.whileWaiting();
    SleepMilliseconds(10);
  }
  Reap(pid, std::move(lateEnd), hooks.post);
  return result;
}

Launcher& CurrentLauncher() {
  static SpawnLauncher spawner;
  return g_launcher ? *g_launcher : spawner;
}

void SetLauncher(Launcher* launcher) { g_launcher = launcher; }

int CodeForErrno(int error) {
  switch (error) {
    case 0:
      return kLaunched;
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
      return kAccessDenied;
    case ENOMEM:
    case E2BIG:
      return kOutOfMemory;
    case ENOEXEC:
      return kBadFormat;
    default:
      // 0 is still a failure in the callers' convention, where only values above 32 are success;
      // it covers an errno with no code of its own.
      return 0;
  }
}

int CodeForOpenerExit(int status) {
  switch (status) {
    case -1:
      return kHelperRunning;
    case 0:
      return kLaunched;
    case 2:
      return kFileNotFound;
    case 5:
      return kAccessDenied;
    default:
      return kNoAssociation;
  }
}

bool IsUrl(std::string_view target) {
  const std::size_t colon = target.find(':');
  // A scheme needs at least two characters, so "C:/a.txt" is taken as a path. The loop below
  // refuses "/" before the colon, so "/home/a:b" is a path too.
  if (colon == std::string_view::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(target[i]);
    if (!(std::isalnum(c) || c == '+' || c == '-' || c == '.')) return false;
  }
  return std::isalpha(static_cast<unsigned char>(target[0])) != 0;
}

int OpenTarget(const std::string& target, LateCode late) {
  if (target.empty()) return kFileNotFound;
  std::string argument = target;
  if (!IsUrl(target)) {
    argument = Absolute(target);
    if (!Exists(argument)) {
      // The parent folder decides the code: with the folder there only the file is missing,
      // otherwise the path itself is wrong.
      return Exists(std::filesystem::path(argument).parent_path().string()) ? kFileNotFound : kPathNotFound;
    }
    if (access(argument.c_str(), R_OK) != 0) return kAccessDenied;
  }
  const StartResult started =
      CurrentLauncher().Start({"xdg-open", argument}, true, LateCodeOf(std::move(late), &CodeForOpenerExit));
  // ENOENT here means that xdg-open was not found, not the target, so it must not become
  // kFileNotFound as CodeForErrno would make it.
  if (started.error != 0) return started.error == ENOENT ? kNoAssociation : CodeForErrno(started.error);
  return CodeForOpenerExit(started.exitStatus);
}

int StartProgram(const std::string& program, const std::vector<std::string>& arguments, LateCode late) {
  if (program.empty()) return kFileNotFound;
  if (IsUrl(program)) return OpenTarget(program, std::move(late));
  // A bare name counts as a path only when it exists in the current folder; otherwise, as with
  // "ls", it is left to the search on PATH.
  const bool named = program.find('/') != std::string::npos || Exists(program);
  if (named) {
    struct stat info {};
    // Missing files get their code from OpenTarget; documents and folders open there too.
    if (stat(program.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || access(program.c_str(), X_OK) != 0) {
      return OpenTarget(program, std::move(late));
    }
  }
  std::vector<std::string> argv;
  // A program in the current folder is named with its folder, or posix_spawnp would look on PATH.
  argv.push_back(named && program.find('/') == std::string::npos ? "./" + program : program);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return CodeForErrno(CurrentLauncher().Start(argv, false).error);
}

std::vector<std::string> SplitCommandLine(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from word so that "" still gives an empty argument: the quotes set inWord although
  // no character is added. Quotes may also sit inside a word, so a"b c"d becomes the single
  // argument ab cd.
  bool inWord = false;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  // The last word has no blank after it to push it. An unclosed quote simply runs to the end of
  // the text.
  if (inWord) words.push_back(word);
  return words;
}

int ComposeMail(const std::string& subject, const std::string& attachment, int* startError, LateCode late) {
  // Checked before the start, so no composer window opens for a file that is not there.
  if (!Exists(attachment)) return MailResult::kAttachmentNotFound;
  const StartResult started =
      CurrentLauncher().Start({"xdg-email", "--subject", subject, "--attach", Absolute(attachment)}, true,
                              LateCodeOf(std::move(late), &MailResultOfExit));
  if (started.error == ENOENT) return MailResult::kNoMailSystem;
  if (startError) *startError = started.error;
  if (started.error != 0) return MailResult::kFailure;
  return MailResultOfExit(started.exitStatus);
}

}  // namespace shell
