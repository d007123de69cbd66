/*
 * Sorts the wizard's arguments into a WizardCommandLine, one by one and in order. Each is tried as
 * an operation word, then as a request for help, then as an unknown switch, and is otherwise taken
 * as a file name. The operation chosen so far decides which field that name fills, so "scheduled"
 * has to stand before its task file.
 */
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

bool IsHelpWord(const std::string& text) {
  return ::strcasecmp(text.c_str(), "help") == 0 || text == "h" || text == "?";
}

}  // namespace

void ParseWizardArgument(const std::string& argument, WizardCommandLine* line) {
  if (argument.empty()) return;
  const bool doubleDash = argument.compare(0, 2, "--") == 0;
  const bool led = argument[0] == '-' || argument[0] == '/';
  // The double dash is tested first, since "--new" also begins with a single one.
  const std::string word = argument.substr(doubleDash ? 2 : led ? 1 : 0);
  int operation = led ? WordOperation(word) : WizardOperation::None;
  // Finds the words given without a lead.
  if (operation == WizardOperation::None) operation = WordOperation(argument);
  if (operation != WizardOperation::None) {
    line->operation = operation;
  } else if (led && IsHelpWord(word)) {
    line->help = true;
  } else if (doubleDash) {
    // Never the archive: a mistyped switch would become its name and go into the history.
    if (line->unknownSwitch.empty()) line->unknownSwitch = argument;
  } else if (line->operation == WizardOperation::Scheduled) {
    line->taskFile = argument;
  } else {
    // The whole argument is stored, not the stripped word: "/home/a.zip" matches no operation as
    // "home/a.zip" and keeps its slash.
    line->archive = argument;
  }
}

WizardCommandLine ParseWizardCommandLine(const std::vector<std::string>& arguments) {
  WizardCommandLine line;
  for (const std::string& argument : arguments) ParseWizardArgument(argument, &line);
  return line;
}
