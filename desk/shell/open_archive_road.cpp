/*
 * Opens an archive in a new window, or reloads it in the window that already holds it. A request
 * that comes while an operation runs or another open is under way is handed to RetryWhenIdle;
 * otherwise the path is resolved and Run does the work with busy_ set.
 */
#include "desk/shell/open_archive_road.h"

#include "common/registry_access.h"
#include "common/utility_kit_paths.h"
#include "platform/winbase/full_path.h"

std::string ResolveArchivePath(const std::string& path) { return FullPath(CRegistryAccess::Unquote(path)); }

int COpenArchiveRoad::OpenArchive(const std::string& path, const std::string& subFolder, bool addToHistory) {
  if (services_.OperationRunning() || busy_) {
    // An answer of 7 drops the request; another answer queues it. With only busy_ set, nothing is
    // asked.
    if (services_.OperationRunning() && services_.AskStopCurrentOperation() == 7) return 1;
    services_.RetryWhenIdle([this, path, subFolder, addToHistory] { OpenArchive(path, subFolder, addToHistory); });
    return 1;
  }
  busy_ = true;
  const int result = Run(ResolveArchivePath(path), subFolder, addToHistory);
  busy_ = false;
  return result;
}

// Returns 0 on success, -1 when an already open window fails to reload, and 1 for the other
// failures.
int COpenArchiveRoad::Run(const std::string& path, const std::string& subFolder, bool addToHistory) {
  services_.BringMainWindowForward();
  if (OpenRoadWindow* open = services_.FindWindow(path)) {
    if (open->LoadArchive(path, {}) != 0) return -1;
    open->Activate();
    open->ShowArchiveReady(path);
    return 0;
  }
  if (path.empty() || services_.Recognise(path) != 0) return 1;
  OpenRoadWindow* window = services_.CreateWindow(path);
  if (!window) return 1;
  if (window->LoadArchive(path, subFolder) != 0) {
    services_.ShowCouldNotLoad(CUtilityKit::ExtractFileName(path));
    return 1;
  }
  if (addToHistory) services_.AddToHistory(path);
  if (!subFolder.empty()) window->SelectFolder(subFolder);
  window->ShowArchiveReady(path);
  return 0;
}
