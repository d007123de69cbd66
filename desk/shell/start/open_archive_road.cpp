/*
 * Takes a request to show an archive from the raw path to a ready window, or to a reason the user
 * can read. A request that meets a running operation or another open is dropped or queued;
 * otherwise the path is resolved and the busy flag is held while the steps run. These reload a
 * window already showing the file, or recognise the file, create a window and list it. The result
 * texts come from the format's own table where it has one, with a general sentence as fallback.
 */
#include "desk/shell/start/open_archive_road.h"

#include "common/records/archive_result_text.h"
#include "common/settings/registry_access.h"
#include "desk/archive/logic/stop_question.h"
#include "common/utility/utility_kit_paths.h"
#include "common/records/zip_result_text.h"
#include "platform/winbase/full_path.h"

std::string NotRecognisedReason(bool exists, int zipResult, bool engineLoaded) {
  if (!exists) return ZipResultTextTable(9);
  if (const char* text = ZipResultTextFor(zipResult)) return text;
  if (!engineLoaded) return "The archive engine is not loaded, so only ZIP and JAR archives can be opened.";
  return "None of the archive formats that Parvel Quendar reads matches this file.";
}

std::string NotListedReason(std::int32_t archiveType, int listResult) {
  if (std::string text = ArchiveResultText(archiveType, listResult); !text.empty()) return text;
  return "The archive's contents could not be read.";
}

std::string ResolveArchivePath(const std::string& path) { return FullPath(CRegistryAccess::Unquote(path)); }

int COpenArchiveRoad::OpenArchive(const std::string& path, const std::string& subFolder, bool addToHistory) {
  if (services_.OperationRunning() || busy_) {
    if (DroppedForRunningOperation(StopPolicy::kGoesOnWhenStopped, services_.OperationRunning(),
                                   [this] { return services_.AskStopCurrentOperation(); }))
      return 1;
    // The lambda copies its arguments because it runs after this call has returned. It enters
    // through OpenArchive again, so the busy and operation checks are repeated then.
    services_.RetryWhenIdle([this, path, subFolder, addToHistory] { OpenArchive(path, subFolder, addToHistory); });
    return 1;
  }
  // Set before Run, whose calls into the frame can bring in another request; that one then waits
  // instead of nesting.
  busy_ = true;
  const int result = Run(ResolveArchivePath(path), subFolder, addToHistory);
  busy_ = false;
  return result;
}

OpenRoadWindow* COpenArchiveRoad::FindWindow(const std::string& resolvedPath) {
  // Only the window's side is resolved here, so the caller must pass a path that already went
  // through ResolveArchivePath.
  for (OpenRoadWindow* window : services_.OpenWindows())
    if (ResolveArchivePath(window->ArchivePath()) == resolvedPath) return window;
  return nullptr;
}

int COpenArchiveRoad::Run(const std::string& path, const std::string& subFolder, bool addToHistory) {
  services_.BringMainWindowForward();
  if (OpenRoadWindow* open = FindWindow(path)) {
    // A reload passes no subfolder and leaves the history alone; a failure returns -1 before the
    // window is activated.
    if (open->LoadArchive(path, {}) != 0) return -1;
    open->Activate();
    open->ShowArchiveRefreshed(path);
    return 0;
  }
  if (path.empty()) return 1;
  std::string reason;
  if (services_.Recognise(path, &reason) != 0) {
    services_.ShowCouldNotLoad(CUtilityKit::ExtractFileName(path), reason);
    return 1;
  }
  OpenRoadWindow* window = services_.CreateWindow(path);
  if (!window) return 1;
  if (const int listed = window->LoadArchive(path, subFolder); listed != 0) {
    window->Discard();
    services_.ShowCouldNotLoad(CUtilityKit::ExtractFileName(path), NotListedReason(window->ArchiveType(), listed));
    return 1;
  }
  // Reached only after a successful listing, so a file that failed to open does not enter the
  // history.
  if (addToHistory) services_.AddToHistory(path);
  if (!subFolder.empty()) window->SelectFolder(subFolder);
  window->ShowArchiveReady(path);
  return 0;
}
