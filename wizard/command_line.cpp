#include "wizard/command_line.h"

#include <strings.h>

#include "wizard/job_record.h"

namespace {

struct Word {
  const char* text;
  int operation;
};
constexpr Word kWords[] = {{"new", WizardOperation::NewZip},
                           {"update", WizardOperation::UpdateZip},
                           {"extract", WizardOperation::Extract},
                           {"scheduled", WizardOperation::Scheduled}};

int WordOperation(const std::string& text) {
  for (const Word& word : kWords)
    if (::strcasecmp(text.c_str(), word.text) == 0) return word.operation;
  return WizardOperation::None;
}

}  // namespace

void ParseWizardArgument(const std::string& argument, WizardCommandLine* line) {
  if (argument.empty()) return;
  int operation = WizardOperation::None;
  if (argument[0] == '-' || argument[0] == '/') operation = WordOperation(argument.substr(1));
  if (operation == WizardOperation::None) operation = WordOperation(argument);
  if (operation != WizardOperation::None) {
    line->operation = operation;
  } else if (line->operation == WizardOperation::Scheduled) {
    line->taskFile = argument;
  } else {
    line->archive = argument;
  }
}

WizardCommandLine ParseWizardCommandLine(const std::vector<std::string>& arguments) {
  WizardCommandLine line;
  for (const std::string& argument : arguments) ParseWizardArgument(argument, &line);
  return line;
}
