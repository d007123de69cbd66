/*
 * Starts a tool from the installation folder and tells the user how it went: LaunchTool builds the
 * path, takes the arguments from ToolArguments, and shows a warning on failure and a status string
 * in either case.
 */
#include "desk/shell/start/tool_launcher.h"

#include <unistd.h>

#include <filesystem>

#include "platform/shell/launcher.h"

// With parameters "-x" and extra "a.zip" in /work the result is "-x", "/work/a.zip"; extra stays
// one argument even with spaces in it, and a null pointer adds nothing.
std::vector<std::string> ToolArguments(const char* parameters, const std::string* extra) {
  std::vector<std::string> arguments = parameters ? shell::SplitCommandLine(parameters) : std::vector<std::string>{};
  if (extra) {
    std::error_code error;
    const std::filesystem::path absolute =
        extra->empty() ? std::filesystem::path() : std::filesystem::absolute(*extra, error);
    arguments.push_back(error ? *extra : absolute.string());
  }
  return arguments;
}

int LaunchTool(const std::string& programFolder, const std::string& programFile, const char* parameters,
               const std::string* extra, int startedId, int missingId, ToolLaunchServices& services) {
  const std::string path = (std::filesystem::path(programFolder) / programFile).string();
  bool started = false;
  // Only an executable file is started; anything else would go to the desktop's opener instead.
  if (!programFolder.empty() && access(path.c_str(), X_OK) == 0 && !std::filesystem::is_directory(path)) {
    // access also succeeds on folders that may be entered, hence the directory test above; an
    // empty programFolder would look in the working directory.
    std::vector<std::string> argv{path};
    const std::vector<std::string> arguments = ToolArguments(parameters, extra);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    started = shell::CurrentLauncher().Start(argv, false).error == 0;
  }
  if (!started) services.ShowToolWarning(programFile);
  services.ShowStatusString(started ? startedId : missingId);
  return started ? 1 : 0;
}

std::string ToolWarningMessage(const std::string& programFile) {
  return "Parvel Tool '" + programFile + "' could not be found in the installation folder.";
}
