// Starting the sibling programs from ParvelDesk's own folder: the archive wizard with its operation word
// and the archive path as a separate argument, and the batch tool without arguments. A program that is
// missing, not executable or not started gets the one tool warning and the missing status text.
#pragma once

#include <string>
#include <vector>

constexpr const char* kWizardProgram = "ParvelWizard";
constexpr const char* kBatchProgram = "ParvelBatch";

namespace tool_text {
enum : int {
  WizardStarted = 518,
  WizardMissing = 519,
  BatchStarted = 4379,
  BatchMissing = 4380,
};
}  // namespace tool_text

class ToolLaunchServices {
 public:
  virtual ~ToolLaunchServices() = default;
  virtual void ShowToolWarning(const std::string& programFile) = 0;
  virtual void ShowStatusString(int textId) = 0;
};

// The arguments after the program: the parameter words, then the extra argument (an archive path, made
// absolute so that it can never read as a word) as one argument of its own; an empty extra argument
// stays an empty argument, the wizard's "no archive".
std::vector<std::string> ToolArguments(const char* parameters, const std::string* extra);

// 1 when the program was started. programFolder is ParvelDesk's own folder.
int LaunchTool(const std::string& programFolder, const std::string& programFile, const char* parameters,
               const std::string* extra, int startedId, int missingId, ToolLaunchServices& services);

// The tool warning's message for the missing program.
std::string ToolWarningMessage(const std::string& programFile);
