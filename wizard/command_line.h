// The wizard's command line: the words "new", "update", "extract" and "scheduled" (any case, with or
// without a leading "-" or "/") choose the operation; any other argument is the archive, or after
// "scheduled" the task information file. A later word overrides an earlier one.
#pragma once

#include <string>
#include <vector>

struct WizardCommandLine {
  int operation = -1;
  std::string archive;
  std::string taskFile;
};

// A leading "/" is taken off only when a word follows, so an absolute path stays a path.
void ParseWizardArgument(const std::string& argument, WizardCommandLine* line);
WizardCommandLine ParseWizardCommandLine(const std::vector<std::string>& arguments);
