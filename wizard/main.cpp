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
#include "wizard/scheduled_run.h"
#include "wizard/wizard_job.h"
#include "wizard/wizard_app.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  const WizardCommandLine line = ParseWizardCommandLine(arguments);
  if (line.help) {
    std::fputs(kWizardUsage, stdout);
    return 0;
  }
  if (!line.unknownSwitch.empty()) {
    std::fprintf(stderr, "ParvelWizard: unknown switch %s\n%s", line.unknownSwitch.c_str(), kWizardUsage);
    return 2;
  }
  // A timer may start the scheduled run outside any desktop session: it then runs without a window.
  if (line.operation == WizardOperation::Scheduled && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  CUtilityKit::InstallShellMessageBoxes();
  QApplication::setApplicationName(QStringLiteral("Parvel Quendar Wizard v10"));
  InitialiseWizardProgram();
  ShowSettingsStoreNotice();
  CWizardApp wizard;
  // A task past its last day has nothing to do: that is no failure of the timer's unit.
  if (!wizard.Build(line)) return wizard.StartMessage() == kTaskExpired ? 0 : 1;
  wizard.Run();
  // A timer's run answers to nobody but its journal: a job that failed or stored nothing says so there.
  if (line.operation != WizardOperation::Scheduled) return 0;
  const CQuorlixExplWizCallBack& progress = *wizard.Progress();
  const ScheduledRunReport report =
      ReportScheduledRun(progress.JobEnded(), progress.JobResult(), WizardJob().m_strZipFileName, progress.Job());
  if (!report.line.empty()) std::fprintf(stderr, "ParvelWizard: %s\n", report.line.c_str());
  return report.status;
}
