// The one road every request to show an archive takes (the Open dialog, the recent list, a forwarded
// start, the command line, the sample archive, ...): an archive that already has a window is reloaded
// and brought forward; otherwise the file is recognised, a new window made and listed, and the history
// updated. The path is unquoted and resolved once on entry, so a quoted path, a relative one or one
// through a link meets the window of the same file. An open never runs inside a running archive
// operation or inside another open: the stop question comes first, and the request waits until the
// program is idle. A file that cannot be shown is named to the user with the reason, and no window of
// it stays.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// An archive window as the road uses it.
class OpenRoadWindow {
 public:
  virtual ~OpenRoadWindow() = default;
  // The archive it shows, as it holds it (the road resolves it before comparing).
  virtual std::string ArchivePath() const = 0;
  // Lists the archive (again); 0 on success.
  virtual int LoadArchive(const std::string& path, const std::string& subFolder) = 0;
  // The type of the archive it shows or last tried to list, whose table gives a failed listing's text.
  virtual std::int32_t ArchiveType() const = 0;
  // Makes it the active window and gives its list the focus.
  virtual void Activate() = 0;
  // Archive information into the properties pane, the path as the title, the window marked ready.
  virtual void ShowArchiveReady(const std::string& path) = 0;
  // As ShowArchiveReady for a window shown before: only the archive's totals in the pane are rewritten.
  virtual void ShowArchiveRefreshed(const std::string& path) = 0;
  virtual void SelectFolder(const std::string& subFolder) = 0;
  // Closes a new window whose archive could not be listed.
  virtual void Discard() = 0;
};

class OpenRoadServices {
 public:
  virtual ~OpenRoadServices() = default;
  virtual bool OperationRunning() = 0;
  // IDNO abandons the request.
  virtual int AskStopCurrentOperation() = 0;
  // Runs the request again once no operation and no open is under way.
  virtual void RetryWhenIdle(std::function<void()> request) = 0;
  virtual void BringMainWindowForward() = 0;
  // The archive windows the tabs show now; a closed one that still waits for its deletion is not among them.
  virtual std::vector<OpenRoadWindow*> OpenWindows() = 0;
  // The dispatcher's recognition; 0 when a reader takes the file, else the reason why none did.
  virtual int Recognise(const std::string& path, std::string* reason) = 0;
  virtual OpenRoadWindow* CreateWindow(const std::string& path) = 0;
  // The "ZIPFileCouldNotLoad" warning, naming the file and why it could not be opened.
  virtual void ShowCouldNotLoad(const std::string& fileName, const std::string& reason) = 0;
  virtual void AddToHistory(const std::string& path) = 0;
};

// Why a file was not recognised: missing; the ZIP kit's text of its result on a ZIP or JAR (zipResult,
// 0 when the kit did not read it); otherwise the engine found no reader, or there is no engine.
std::string NotRecognisedReason(bool exists, int zipResult, bool engineLoaded);
// Why a recognised archive could not be listed: the text of the listing's result in the table of the
// archive's own format (a TAR's 2 is no ZIP's 2).
std::string NotListedReason(std::int32_t archiveType, int listResult);

// The path as the road compares it: without surrounding quotes, in its full form (full_path.h).
std::string ResolveArchivePath(const std::string& path);

class COpenArchiveRoad {
 public:
  explicit COpenArchiveRoad(OpenRoadServices& services) : services_(services) {}

  // 0 when the archive is shown, -1 when its open window could not be reloaded, 1 when the file was not
  // recognised or could not be listed (the user is told which file and why, and no window stays), or the
  // request was put off (abandoned at the stop question, or waiting for the running operation or open
  // to end).
  int OpenArchive(const std::string& path, const std::string& subFolder, bool addToHistory);

  bool Busy() const { return busy_; }

  // The open window already showing the file of a resolved path; null when none does.
  OpenRoadWindow* FindWindow(const std::string& resolvedPath);

 private:
  int Run(const std::string& path, const std::string& subFolder, bool addToHistory);

  OpenRoadServices& services_;
  bool busy_ = false;
};
