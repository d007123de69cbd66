#include "desk/shell/start/start_sequence.h"

#include "desk/shell/start/engine_install.h"
#include "desk/shell/start/start_log.h"

namespace {

void RunAfterShow(const StartRequest& request, bool firstRun, CEngineInstall& install, StartServices& services) {
  install.WriteInstallInfo();
  LogStartStep("install-info");

  bool fatalBox = false;
  int ok = install.LoadEngine(&fatalBox);
  if (fatalBox) services.ShowEngineFatalError();
  services.UseEngine(install.Engine());
  if (ok) ok = install.CheckHelperLibraries();
  LogStartStep("engine-loaded");
  if (!ok && services.ShowInstallFilesMissing(install.ProgramFolder()) != 1) {
    services.EndStart();
    return;
  }

  const bool fileNamed = request.kind == StartRequest::kOpenFile || request.kind == StartRequest::kZipItem;
  services.ShowTipOfTheDay();
  LogStartStep("tip");
  services.CheckFirstRun();
  LogStartStep("associations");
  if (!fileNamed) services.RunStartUpDialog(0);
  LogStartStep("start-up-dialog");
  // The sample archive would open in the middle of the new archive's dialogs.
  if (firstRun && request.kind != StartRequest::kZipItem) services.StartSampleArchiveTimer(kSampleArchiveDelayMs);
  if (request.kind == StartRequest::kOpenFile) {
    services.SetLastOpenedArchive(request.path);
    services.OpenArchive(request.path);
  }
  if (request.kind == StartRequest::kZipItem) services.ZipIntoNewArchive(request.path);
  LogStartStep("start-done");
}

}  // namespace

int RunStartSequence(const StartRequest& request, CEngineInstall& install, StartServices& services) {
  if (!services.CreateMainFrame()) return 0;
  LogStartStep("frame-created");
  const bool firstRun = services.IsFirstRun();
  if (firstRun) services.CentreMainWindow();
  // A start without an archive (a plain start or one with a switch) greets the user with the start page,
  // made before the window is shown so that the window's first frame is the whole window.
  if (request.kind == StartRequest::kPlainStart || request.kind == StartRequest::kOther) services.OpenStartPage();
  services.RestorePlacementAndShow();
  LogStartStep("shown");
  services.SetHelpFilePath(install.ProgramFolder() + kHelpFileName);
  services.AfterFirstPaint(
      [request, firstRun, &install, &services] { RunAfterShow(request, firstRun, install, services); });
  return 1;
}
