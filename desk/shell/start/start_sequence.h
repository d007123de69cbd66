// The start of ParvelDesk once this process is the program (the single-instance check came first), in
// its fixed order: main frame, placement, install record, engine and install check, tip, association
// check, start-up dialog or the named file (to open, or to zip into a new archive), the start page of a
// plain start, and on the first run (unless an item is zipped) the sample archive half a second later.
// Everything after the placement waits for the main window's first paint, so the window is on the
// screen at once and the boxes come up over it, in the same order. The windows and boxes are services,
// so the order and its decisions are tested without them.
#pragma once

#include <functional>
#include <string>

#include "desk/shell/start/command_line.h"

class CEngineInstall;
class IArchiveEngine;

class StartServices {
 public:
  virtual ~StartServices() = default;
  // Constructs the main frame (which loads the options and so decides the first run) and creates it.
  virtual bool CreateMainFrame() = 0;
  virtual bool IsFirstRun() = 0;
  virtual void CentreMainWindow() = 0;
  virtual void RestorePlacementAndShow() = 0;
  // Runs rest once the main window has been painted the first time.
  virtual void AfterFirstPaint(std::function<void()> rest) = 0;
  // Ends the program: the user declined to go on with the start.
  virtual void EndStart() = 0;
  virtual void SetHelpFilePath(const std::string& path) = 0;
  virtual void ShowEngineFatalError() = 0;
  // The "InstallFilesMissing" warning; IDOK (1) lets the start go on.
  virtual int ShowInstallFilesMissing(const std::string& programFolder) = 0;
  // The engine every archive window's dispatcher gets; null when it could not be bound.
  virtual void UseEngine(IArchiveEngine* engine) = 0;
  virtual void ShowTipOfTheDay() = 0;
  virtual void CheckFirstRun() = 0;
  virtual void RunStartUpDialog(int mode) = 0;
  virtual void StartSampleArchiveTimer(int milliseconds) = 0;
  virtual void SetLastOpenedArchive(const std::string& path) = 0;
  virtual int OpenArchive(const std::string& path) = 0;
  // The new-archive road with the item ready to add.
  virtual void ZipIntoNewArchive(const std::string& item) = 0;
  virtual void OpenStartPage() = 0;
};

constexpr const char* kHelpFileName = "ParvelOstrelQenHlp.CHM";
constexpr const char* kSampleArchiveName = "Pictures Preview.zip";
constexpr int kSampleArchiveDelayMs = 500;

// 1 when the program runs on, 0 when the start ends before the main window shows; a start that ends
// later calls EndStart. The named file is opened only at the very end, so it makes no window of its
// own before that. install and services outlive the start.
int RunStartSequence(const StartRequest& request, CEngineInstall& install, StartServices& services);
