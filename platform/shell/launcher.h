// Starting programs, documents, folders, web pages and the mail composer for the suite. Everything is
// started from an argument vector with posix_spawn, never through a shell, so no text a caller passes
// (a file name holding quotes, "$", backticks or ";") can change what runs. Documents, folders and web
// pages go to the desktop's opener (xdg-open), mail to its composer (xdg-email).
//
// Results of the Open*/Start* functions follow the callers' convention: above 32 is success, 32 and
// below name what went wrong (2 file not found, 3 path not found, 5 access denied, 8 out of memory,
// 11 not a program this system can run, 31 no application for the file).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

inline constexpr int kLaunched = 42;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kAccessDenied = 5;
inline constexpr int kOutOfMemory = 8;
inline constexpr int kBadFormat = 11;
inline constexpr int kNoAssociation = 31;

// How long Start waits for a desktop helper (xdg-open, xdg-email) before it leaves it running: without
// a desktop session those helpers run the application in the foreground and return only when it ends,
// and some take seconds to find there is nothing to start (xdg-email without a mail program).
inline constexpr int kHelperWaitMilliseconds = 3000;
// Above 32, as a start is: the helper still ran when the wait was over; its outcome comes with its end.
inline constexpr int kHelperRunning = 43;

struct StartResult {
  int error = 0;        // errno of the start; 0 when the program runs
  int exitStatus = -1;  // the helper's exit status when it ended within the wait, else -1
};

// What a helper still running after the wait says when it ends: its exit status.
using HelperEnd = std::function<void(int exitStatus)>;

// How a program with an event loop takes part in helpers' waits: whileWaiting runs between looks at a
// helper (windows repaint, input waits), post carries a late end over to the program's own thread.
// Without them a wait sleeps and a late end is told on a thread of its own.
struct HelperHooks {
  using Poster = std::function<void(std::function<void()>)>;
  std::function<void()> whileWaiting;
  Poster post;
};
void SetHelperHooks(HelperHooks hooks);
// Tells a late end as the hooks say (posted, or at once without a poster).
void DeliverLateEnd(const HelperEnd& end, int exitStatus);

// What starts processes. The real one spawns; tests put a recording one in its place.
class Launcher {
 public:
  virtual ~Launcher() = default;
  // argv[0] is searched on PATH when it holds no "/". waitForExit: a helper whose exit status tells the
  // outcome, waited for at most kHelperWaitMilliseconds; when it still runs then, lateEnd (when given)
  // is told its status once it ends. Otherwise the program runs on its own and is reaped in the
  // background.
  virtual StartResult Start(const std::vector<std::string>& argv, bool waitForExit, HelperEnd lateEnd) = 0;
  StartResult Start(const std::vector<std::string>& argv, bool waitForExit) { return Start(argv, waitForExit, {}); }
  // The same with the program's standard error discarded: a helper whose failure the caller tells in
  // its own way, so that the helper's own complaint does not come first.
  virtual StartResult StartQuiet(const std::vector<std::string>& argv, bool waitForExit) {
    return Start(argv, waitForExit, {});
  }
};

class SpawnLauncher : public Launcher {
 public:
  using Launcher::Start;
  StartResult Start(const std::vector<std::string>& argv, bool waitForExit, HelperEnd lateEnd) override;
  StartResult StartQuiet(const std::vector<std::string>& argv, bool waitForExit) override;

 private:
  StartResult Spawn(const std::vector<std::string>& argv, bool waitForExit, HelperEnd lateEnd, bool quiet);
};

// The launcher in use; SetLauncher(nullptr) returns to the spawning one. Not owned.
Launcher& CurrentLauncher();
void SetLauncher(Launcher* launcher);

// The code of a failed start (errno) in the convention above.
int CodeForErrno(int error);
// The code of the opener's exit status (xdg-open: 0 done, 2 file missing, 3 no method, 4 failed; -1
// still running: kHelperRunning).
int CodeForOpenerExit(int status);

// The code a late end gives, for callers that wait for a helper's outcome.
using LateCode = std::function<void(int code)>;

// True for "scheme:..." addresses (http:, https:, mailto:, file:, ...), as opposed to paths.
bool IsUrl(std::string_view target);

// Opens a document, folder or web page in the desktop's application for it. A local path is checked
// first (missing: 2, or 3 when its folder is missing too) and handed over as an absolute path. When the
// opener still runs after the wait the result is kHelperRunning and `late`, when given, gets the code
// of its end.
int OpenTarget(const std::string& target, LateCode late = {});

// Starts a program with its arguments. When the path names an existing file that is not executable
// (a document), the file is opened as OpenTarget does (with `late`) and the arguments are dropped.
int StartProgram(const std::string& program, const std::vector<std::string>& arguments, LateCode late = {});

// Splits a parameter text into arguments: blanks separate, double quotes group (a quoted "" is an empty
// argument), nothing else is special. Nothing is expanded.
std::vector<std::string> SplitCommandLine(std::string_view text);

// Results of ComposeMail, in the callers' mail-system convention.
namespace MailResult {
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 2;
inline constexpr int kAttachmentNotFound = 11;
inline constexpr int kNoMailSystem = -1;     // no composer on this system
inline constexpr int kComposerRunning = -2;  // still running after the wait: its end tells the result
}  // namespace MailResult

// Opens the user's mail composer with a new message carrying the subject and the file attached. A
// composer that could not be started leaves the errno of its start in *startError, when given. One
// still running after the wait gives kComposerRunning, and `late`, when given, the result of its end.
int ComposeMail(const std::string& subject, const std::string& attachment, int* startError = nullptr,
                LateCode late = {});

}  // namespace shell
