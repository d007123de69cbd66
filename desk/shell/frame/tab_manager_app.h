// The application object of ParvelDesk: runs the start in its order over the real windows and boxes,
// holds the engine for the whole run, and answers the requests of later starts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "desk/shell/start/engine_install.h"
#include "desk/shell/start/start_sequence.h"
#include "platform/instance/single_instance.h"

class CMainFrame;

class CTabManagerApp : public StartServices {
 public:
  static constexpr const char* kUniqueName = "{4051541B-241F-454c-8ACE-434D7A21D031}";
  // The name of the main window's timer that runs the rest of the start when no paint came first:
  // tests fire it instead of waiting for it.
  static constexpr const char* kLongestWaitTimer = "firstPaintLongestWait";

  explicit CTabManagerApp(std::string programPath);
  ~CTabManagerApp() override;

  // 1 when the program runs on; the start goes on from the event loop after the main window's first paint.
  int InitInstance(const StartRequest& request);
  CMainFrame* MainFrame() const { return m_frame.get(); }
  // A later start's request: its path always takes the open road (which brings an open window
  // forward), a plain start brings the main window to the front.
  void OnAnotherInstance(const parvel_instance::Request& request);

  bool CreateMainFrame() override;
  bool IsFirstRun() override;
  void CentreMainWindow() override;
  void RestorePlacementAndShow() override;
  void AfterFirstPaint(std::function<void()> rest) override;
  void EndStart() override;
  void SetHelpFilePath(const std::string& path) override { m_helpFile = path; }
  void ShowEngineFatalError() override;
  int ShowInstallFilesMissing(const std::string& programFolder) override;
  void UseEngine(IArchiveEngine* engine) override;
  void ShowTipOfTheDay() override;
  void CheckFirstRun() override;
  void ZipIntoNewArchive(const std::string& item) override;
  void RunStartUpDialog(int mode) override;
  void StartSampleArchiveTimer(int milliseconds) override;
  void SetLastOpenedArchive(const std::string& path) override;
  int OpenArchive(const std::string& path) override;
  void OpenStartPage() override;

 private:
  CEngineInstall m_install;
  std::unique_ptr<CMainFrame> m_frame;
  std::string m_helpFile;
  bool m_startWaiting = false;  // the rest of the start waits for the first paint
  std::vector<parvel_instance::Request> m_heldRequests;
};
