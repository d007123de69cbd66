// A main frame for tests: the stand-in host an archive window is made with. It records what the
// window tells it, every change of its bracket, and answers the stop question as the test says.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "desk/archive/controller/main_frame_services.h"

class FakeMainFrame : public IMainFrameServices {
 public:
  FakeMainFrame() {
    bracket.SetRunningChanged([this](bool running) { runningHistory.push_back(running); });
  }
  FakeMainFrame(const FakeMainFrame&) = delete;
  FakeMainFrame& operator=(const FakeMainFrame&) = delete;

  int OpenArchive(const QString& path, const QString* subFolder, bool addToHistory) override {
    openedPaths.append(path);
    openedFolders.append(subFolder ? *subFolder : QString());
    lastAddToHistory = addToHistory;
    return openResult;
  }
  bool OpenArchiveWithDialog() override {
    ++openDialogCount;
    return false;
  }
  std::string ActiveArchivePath() const override { return activeArchive; }
  void ShowStatusText(const QString& text) override { statusTexts.append(text); }
  COperationBracket& Operation() override { return bracket; }
  int AskStopCurrentOperation() override {
    ++stopQuestions;
    return stopAnswer;
  }
  COptionsStore* Options() override { return options; }

  // What a window made for this frame is given; the engine for the formats beside ZIP.
  ArchiveWindowServices Services(IArchiveEngine* engine = nullptr) { return {this, engine, skinsFolder}; }

  QStringList openedPaths;
  QStringList openedFolders;
  bool lastAddToHistory = false;
  int openResult = 0;
  int openDialogCount = 0;
  std::string activeArchive;
  QStringList statusTexts;
  COperationBracket bracket;
  std::vector<bool> runningHistory;
  int stopQuestions = 0;
  int stopAnswer = 7;
  COptionsStore* options = nullptr;
  QString skinsFolder;
};
