#include "desk/shell/start_sequence.h"

#include "desk/shell/engine_install.h"

int RunStartSequence(const StartRequest& request, CEngineInstall& install, StartServices& services) {
  if (!services.CreateMainFrame()) return 0;
  const bool firstRun = services.IsFirstRun();
  if (firstRun) services.CentreMainWindow();
  services.RestorePlacementAndShow();
  services.SetHelpFilePath(install.ProgramFolder() + kHelpFileName);
  install.WriteInstallInfo();

  bool fatalBox = false;
  int ok = install.LoadEngine(&fatalBox);
  if (fatalBox) services.ShowEngineFatalError();
  services.UseEngine(install.Engine());
  if (ok) ok = install.CheckHelperLibraries();
  if (!ok && services.ShowInstallFilesMissing(install.ProgramFolder()) != 1) return 0;

  const bool fileNamed = request.kind == StartRequest::kOpenFile;
  services.ShowTipOfTheDay();
  services.CheckFirstRun();
  if (!fileNamed) services.RunStartUpDialog(0);
  if (firstRun) services.StartSampleArchiveTimer(kSampleArchiveDelayMs);
  if (fileNamed) {
    services.SetLastOpenedArchive(request.path);
    services.OpenArchive(request.path);
  }
  return 1;
}
