// Shell, mail and help operations of the utility kit, over the desktop layer of platform/shell:
// programs start from argument vectors (never through a shell), documents, folders and pages open in
// the desktop's applications, file types live in the user's freedesktop files.
#pragma once

#include <functional>
#include <string>

#include "common/utility/maker_links.h"
#include "common/settings/registry_access.h"
#include "platform/winbase/results.h"

namespace CUtilityKit {

// How failure messages reach the user (text, caption); GUI programs install message boxes. Without
// one they go to standard error.
using ShellMessageHandler = std::function<void(const std::string& text, const std::string& caption)>;
void SetShellMessageHandler(ShellMessageHandler handler);

// The message of a start's result code (32 and below).
std::string ShellErrorText(int code);

// verb "open" starts the file (a program with the parameters, anything else in its application),
// "explore" opens it as a folder. Above 32 is success; otherwise the code's message is shown first.
// These and the help below show the message too when an opener left running ends with a failure.
int ShellExecuteWithMessages(const char* verb, const char* file, const char* parameters, int showCommand = 1);
bool OpenInShell(const char* path, bool explore);
// The program with the parameters (split as a command line) and, when given, the extra argument as one
// whole argument, whatever characters it holds.
bool LaunchProgram(const char* program, const char* parameters, const char* extraArgument);

// A shortcut file (.desktop) to the target, with its icon and menu categories when given: S_OK, or E_FAIL
// when it cannot be written.
HRESULT CreateShortcut(const char* target, const char* shortcutPath, const char* description,
                       const char* icon = nullptr, const char* categories = nullptr);

// A text value below HKEY_CURRENT_USER; the other roots have no store here (see RegisterFileType).
bool WriteRegistryString(HKEY root, const char* subKey, const char* valueName, const char* text);
// The file type's desktop entry (icon "file,index", the program's path when no icon file is given).
void RegisterFileType(const char* fileType, const char* openText, const char* program, const char* arguments,
                      const char* iconFile, int iconIndex);
// The program that opens files of the path's whole extension: 1 with *program set, else 0 (unchanged);
// 0 also for one that runs in a terminal when the desktop has no terminal to start it in.
int GetAssociatedProgram(const char* path, std::string* program);

// A new message with the file attached in the user's mail program: 0 done, 1 without a path, 11 when
// the file is missing, 2 when it failed or no mail program is set up (then the error text, when
// given, is shown with the caption), -2 while the mail program still runs. *mailProgramError, when
// given, tells the caller that the mail program itself failed, which the error text does not cover:
// the errno of a start that failed, or -1 when the program ended reporting a failure; 0 otherwise.
// A mail program still running after the wait is told the same way when it ends: the error text for
// no mail program, lateFailure (when given) with -1 for a failure.
int SendFileByMail(const char* path, const char* subject, const char* errorText, const char* errorCaption,
                   int* mailProgramError = nullptr, std::function<void(int mailProgramError)> lateFailure = {});

// The topic of a compiled-help file; when the file is missing and the fallback is set, the topic on
// the online pages. A help file that is missing (without the fallback) or cannot be shown is told,
// naming it. Always 1.
int ShowHtmlHelp(const char* helpFile, const char* topic, const char* onlinePage, bool onlineFallback);
// A local file beside the program, started with the parameters and extra argument when it exists;
// else the online page (a full address as it is, any other below kMakerOnlineHelpBase, the local name
// appended). Nothing opens when the target is empty.
void OpenHelpResource(const char* localFile, const char* parameters, const char* extraArgument, const char* onlinePage);

}  // namespace CUtilityKit
