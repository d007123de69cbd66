// The wizard's command line: the words "new", "update", "extract" and "scheduled" (any case, with or
// without a leading "-", "--" or "/") choose the operation; "help", "h" and "?" so led ask for the usage;
// any other argument that begins with "--" is a switch the wizard does not know, any other at all the
// archive, or after "scheduled" the task information file. A later word overrides an earlier one.
#pragma once

#include <string>
#include <vector>

struct WizardCommandLine {
  int operation = -1;
  std::string archive;
  std::string taskFile;
  bool help = false;
  std::string unknownSwitch;  // the first one given
};

// What the wizard takes, for a request of help and a switch it does not know.
inline constexpr const char* kWizardUsage =
    "usage: ParvelWizard [-new | -update | -extract] [ARCHIVE]\n"
    "       ParvelWizard -scheduled TASK_FILE\n";

// A leading "/" is taken off only when a word follows, so an absolute path stays a path.
void ParseWizardArgument(const std::string& argument, WizardCommandLine* line);
WizardCommandLine ParseWizardCommandLine(const std::vector<std::string>& arguments);
