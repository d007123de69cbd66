// ParvelWizard: builds, updates, extracts and converts ZIP archives page by page, and runs a saved job
// when a scheduled task starts it.
#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/ui/dialogs/settings_store_notice.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "wizard/command_line.h"
#include "wizard/job_record.h"
#include "wizard/progress_page.h"
#include "wizard/wizard_job.h"
#include "wizard/wizard_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const WizardCommandLine line = ParseWizardCommandLine(arguments);
  // A timer may start the scheduled run outside any desktop session: it then runs without a window.
  if (line.operation == WizardOperation::Scheduled && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  CUtilityKit::InstallShellMessageBoxes();
  QApplication::setApplicationName(QStringLiteral("Parvel Quendar Wizard v10"));
  InitialiseWizardProgram();
  ShowSettingsStoreNotice();
  CWizardApp wizard;
  if (!wizard.Build(line)) return 1;
  wizard.Run();
  // A timer's run answers to nobody but its journal: a job that failed or stored nothing says so there.
  if (line.operation != WizardOperation::Scheduled) return 0;
  const CQuorlixExplWizCallBack& progress = *wizard.Progress();
  const std::int32_t result = progress.JobResult();
  const std::string failure = ScheduledRunFailure(progress.JobEnded(), result, WizardJob().m_strZipFileName,
                                                  progress.Job() ? progress.Job()->FailureReason(result) : "");
  if (failure.empty()) return 0;
  std::fprintf(stderr, "ParvelWizard: %s\n", failure.c_str());
  return 1;
}
