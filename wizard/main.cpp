// ParvelWizard: builds, updates, extracts and converts ZIP archives page by page, and runs a saved job
// when a scheduled task starts it.
#include <QApplication>

#include "wizard/command_line.h"
#include "wizard/wizard_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Parvel Quendar Wizard v10"));
  InitialiseWizardProgram();
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  CWizardApp wizard;
  if (!wizard.Build(ParseWizardCommandLine(arguments))) return 1;
  wizard.Run();
  return 0;
}
