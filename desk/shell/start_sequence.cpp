/*
 * Runs the start in a fixed order: main window, engine, missing-files question, greeting dialogs,
 * then the item the request names. It returns 0 when the window can't be created or the user
 * declines to go on without the files, and 1 otherwise.
 */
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
  // The question appears only after a failed load or helper check, and answer 1 alone continues
  // the start, even though files are missing.
  if (!ok && services.ShowInstallFilesMissing(install.ProgramFolder()) != 1) return 0;

  const bool fileNamed = request.kind == StartRequest::kOpenFile || request.kind == StartRequest::kZipItem;
  services.ShowTipOfTheDay();
  services.CheckFirstRun();
  if (!fileNamed) services.RunStartUpDialog(0);
  // The sample archive would open in the middle of the new archive's dialogs.
  if (firstRun && request.kind != StartRequest::kZipItem) services.StartSampleArchiveTimer(kSampleArchiveDelayMs);
  if (request.kind == StartRequest::kOpenFile) {
    services.SetLastOpenedArchive(request.path);
    services.OpenArchive(request.path);
  }
  if (request.kind == StartRequest::kZipItem) services.ZipIntoNewArchive(request.path);
  return 1;
}
