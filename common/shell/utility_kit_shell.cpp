/*
 * Puts functions taking C strings over the desktop layer and tells the user when an action fails.
 * Optional texts pass through Text, which makes null an empty string. Start codes above 32 are
 * success; the others are worded by ShellErrorText and shown by ShowMessage, through one handler
 * shared by the whole program. Programs left running report later through callbacks handed to the
 * desktop layer. Mail has its own result codes, which ReportMailResult handles for both the
 * immediate and the late result.
 */
#include "common/shell/utility_kit_shell.h"

#include <cstdio>
#include <cstring>

#include "common/utility/utility_kit_paths.h"
#include "common/utility/utility_kit_text.h"
#include "platform/registry/registry_store.h"
#include "platform/shell/file_types.h"
#include "platform/shell/help_display.h"
#include "platform/shell/launcher.h"

namespace CUtilityKit {
namespace {

// The static is built on first use, so a handler can be installed even while other files' globals
// are being initialised.
ShellMessageHandler& Handler() {
  static ShellMessageHandler handler;
  return handler;
}

void ShowMessage(const std::string& text, const std::string& caption) {
  // An empty std::function tests false and would throw if called; setting an empty handler
  // therefore brings back standard error.
  if (Handler()) {
    Handler()(text, caption);
  } else {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
  }
}

// Building a std::string from a null pointer is undefined, hence the test.
std::string Text(const char* text) { return text ? text : ""; }

// With position 0, rfind can match only at the start and does not search the rest of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A helper that ends with a failure after it was left running is told as one that failed at once.
shell::LateCode LateFailureMessage() {
  return [](int code) {
    if (code <= 32) ShowMessage(ShellErrorText(code), "Error");
  };
}

struct MailTexts {
  std::string errorText;  // empty: none given
  std::string errorCaption;
};

// The mail road's result told to the user or the caller, at once or when a composer left running ends.
int ReportMailResult(int result, int startError, const MailTexts& texts, int* mailProgramError) {
  // A start error takes precedence over -1, which stands for a program that started and then
  // failed.
  if (result == shell::MailResult::kFailure && mailProgramError) *mailProgramError = startError ? startError : -1;
  // Only kNoMailSystem goes on from here: its message is shown and it becomes kFailure.
  // *mailProgramError is left alone, which lets the caller tell this case from a failing mail
  // program.
  if (result != shell::MailResult::kNoMailSystem) return result;
  if (!texts.errorText.empty()) ShowMessage(texts.errorText, texts.errorCaption);
  return shell::MailResult::kFailure;
}

}  // namespace

void SetShellMessageHandler(ShellMessageHandler handler) { Handler() = std::move(handler); }

// A code without a case, such as 4, gets the general text with its number in it.
std::string ShellErrorText(int code) {
  switch (code) {
    case 0:
      return "The operating system is out of memory or resources.";
    case 2:
      return "The specified file was not found.";
    case 3:
      return "The specified path was not found.";
    case 5:
      return "The operating system denied access to the specified file.";
    case 8:
      return "There was not enough memory to complete the operation.";
    case 11:
      return "The .exe file is invalid (non-Win32\xC2\xAB .exe or error in .exe image).";
    case 26:
      return "A sharing violation occurred.";
    case 27:
      return "The file name association is incomplete or invalid.";
    case 28:
      return "The DDE transaction could not be completed because the request timed out.";
    case 29:
      return "The DDE transaction failed.";
    case 30:
      return "The DDE transaction could not be completed because other DDE transactions were being processed.";
    case 31:
      return "There is no application associated with the given file name extension.";
    case 32:
      return "The specified dynamic-link library was not found.";
    default:
      return "An unknown error number " + std::to_string(code) + " occured.";
  }
}

int ShellExecuteWithMessages(const char* verb, const char* file, const char* parameters, int) {
  const std::string target = Unquote(Text(file));
  int result = 0;
  // Only "explore" is special; a null verb or any other one starts the target as a program. The
  // parameters matter only for that start.
  if (verb && std::strcmp(verb, "explore") == 0) {
    result = shell::OpenTarget(target, LateFailureMessage());
  } else {
    result = shell::StartProgram(target, shell::SplitCommandLine(Text(parameters)), LateFailureMessage());
  }
  if (result > 32) return result;
  ShowMessage(ShellErrorText(result), "Error");
  return result;
}

bool OpenInShell(const char* path, bool explore) {
  return ShellExecuteWithMessages(explore ? "explore" : "open", path, nullptr) > 32;
}

bool LaunchProgram(const char* program, const char* parameters, const char* extraArgument) {
  std::vector<std::string> arguments = shell::SplitCommandLine(Text(parameters));
  // Added after the split, so an extra argument "a b.txt" stays one argument where the same text
  // in parameters would become two.
  if (extraArgument) arguments.push_back(Unquote(extraArgument));
  const int result = shell::StartProgram(Unquote(Text(program)), arguments, LateFailureMessage());
  if (result > 32) return true;
  ShowMessage(ShellErrorText(result), "Error");
  return false;
}

HRESULT CreateShortcut(const char* target, const char* shortcutPath, const char* description, const char* icon,
                       const char* categories) {
  return shell::WriteShortcut(Text(target), Text(shortcutPath), Text(description), Text(icon), Text(categories))
             ? S_OK
             : E_FAIL;
}

bool WriteRegistryString(HKEY root, const char* subKey, const char* valueName, const char* text) {
  // A null subKey is refused here because it is appended to the key path below without passing
  // through Text.
  if (root != HKEY_CURRENT_USER || !subKey) return false;
  registry::Store store;
  return store.SetString(std::string(registry::kCurrentUser) + "\\" + subKey, Text(valueName), Text(text)) ==
         registry::kOk;
}

void RegisterFileType(const char* fileType, const char* openText, const char* program, const char* arguments,
                      const char* iconFile, int iconIndex) {
  shell::RegisterFileType(Text(fileType), Text(openText), Unquote(Text(program)), Text(arguments), Text(iconFile),
                          iconIndex);
}

int GetAssociatedProgram(const char* path, std::string* program) {
  if (!path || !program) return 0;
  // The application itself, also when the desktop starts it in a terminal; none when it cannot be
  // started at all.
  std::string application;
  // The result goes to a local string first, so *program keeps its value when no command is found.
  if (shell::DefaultCommandFor(path, &application).empty()) return 0;
  *program = application;
  return 1;
}

int SendFileByMail(const char* path, const char* subject, const char* errorText, const char* errorCaption,
                   int* mailProgramError, std::function<void(int mailProgramError)> lateFailure) {
  // Cleared before any return, so the caller reads 0 even when there is no path.
  if (mailProgramError) *mailProgramError = 0;
  if (!path) return 1;
  // Copied into strings because the callback below may run after this call has returned, when the
  // caller's pointers may no longer be valid.
  const MailTexts texts{Text(errorText), Text(errorCaption)};
  int startError = 0;
  const int result = shell::ComposeMail(Text(subject), path, &startError, [texts, lateFailure](int late) {
    // The late call passes a start error of 0, so told becomes -1 for a failure. It stays 0 for a
    // missing mail system, whose error text is the only report, and lateFailure is then not
    // called.
    int told = 0;
    ReportMailResult(late, 0, texts, &told);
    if (told != 0 && lateFailure) lateFailure(told);
  });
  return ReportMailResult(result, startError, texts, mailProgramError);
}

int ShowHtmlHelp(const char* helpFile, const char* topic, const char* onlinePage, bool onlineFallback) {
  if (!helpFile) return 1;
  if (FileExists(helpFile)) {
    const int result = shell::ShowHelpTopic(helpFile, Text(topic), LateFailureMessage());
    if (result <= 32)
      ShowMessage("The help file " + Text(helpFile) + " could not be shown. " + ShellErrorText(result), "Error");
  } else if (onlineFallback) {
    // The null local file makes OpenHelpResource go straight to the online page.
    OpenHelpResource(nullptr, topic, nullptr, onlinePage);
  } else {
    ShowMessage("The help file " + Text(helpFile) + " was not found.", "Error");
  }
  return 1;
}

void OpenHelpResource(const char* localFile, const char* parameters, const char* extraArgument,
                      const char* onlinePage) {
  if (localFile) {
    const std::string local = GetModulePath(nullptr, localFile);
    if (FileExists(local)) {
      // An existing local file settles the choice: if its start fails, the message is shown but
      // the online page is not tried.
      LaunchProgram(local.c_str(), parameters, extraArgument);
      return;
    }
  }
  std::string target;
  if (onlinePage) {
    const std::string page = onlinePage;
    // With page "guide/" and local file "kit.htm" the target is the base followed by
    // "guide/kit.htm". A full address skips the base but still gets the local name appended.
    target = StartsWith(page, "http://") || StartsWith(page, "https://") ? page : kMakerOnlineHelpBase + page;
    if (localFile) target += localFile;
  }
  // Without an online page the target stays empty, and the function ends without a message.
  if (target.empty()) return;
  // The first attempt starts the target as a program; if that fails, its message has been shown
  // before the second attempt passes the same target to shell::OpenTarget.
  if (OpenInShell(target.c_str(), false)) return;
  OpenInShell(target.c_str(), true);
}

}  // namespace CUtilityKit
