// A main window for the tests of one pane or list without the whole frame: it hands out the lists the
// test gives it, keeps the status texts, the tabs brought forward and the warning boxes asked (answered
// with answer), and has no archive operations (they return -1, as a frame without its dispatcher does).
#pragma once

#include <QStringList>

#include <vector>

#include "batch/batch_frame_services.h"
#include "common/settings/options_store.h"
#include "common/ui/widgets/gradient_dialog.h"

class FakeBatchFrame : public IBatchFrameServices {
 public:
  void SetStatusText(const QString& text) override {
    if (!text.isNull()) statusTexts << text;
  }
  void ShowStatusMessage(int, const QString*, int) override {}
  void SetTitleText(const QString&) override {}
  int Ask(const QString& valueName, const std::function<int()>&) override {
    asked << valueName;
    return answer;
  }
  void OnHelpTopics() override {}
  const BatchFrameSettings& Settings() const override { return settings; }
  bool IsStartupComplete() const override { return startupComplete; }

  CExplorerListViewReport* GetExplorerListView(bool) override { return explorer; }
  CQuorlixSearchListReportView* GetSearchResultView(bool) override { return searchResult; }
  CAdvancedItemsListViewReport* GetActiveListView() const override { return active; }
  void AddSearchResultRow(const _ZIP_SEARCH_VECTOR_ITEM&) override {}
  void ShowListTab(int index) override { tabs.push_back(index); }

  int TestArchive(int, const char*, const char*) override { return -1; }
  int ExtractArchive(int, const char*, const char*, const char*, const char*, const char*, int, int, int) override {
    return -1;
  }
  int EnsureSessionPassword(const char*) override { return 0; }
  COptionsStore& Options() override { return options; }

  COperationScope OpenOperation() override { return bracket.Open({}); }
  bool OperationRunning() const override { return bracket.Running(); }
  void SetItemProgressRange(int, int) override {}
  void SetItemProgress(int) override {}
  void SetTotalProgressRange(int, int) override {}
  void SetTotalProgress(int) override {}
  QAction* CommandAction(BatchCommand) const override { return nullptr; }

  QStringList statusTexts;
  QStringList asked;
  int answer = IDOK;
  BatchFrameSettings settings;
  bool startupComplete = true;
  CExplorerListViewReport* explorer = nullptr;
  CQuorlixSearchListReportView* searchResult = nullptr;
  CAdvancedItemsListViewReport* active = nullptr;
  std::vector<int> tabs;
  COptionsStore options{kBatchProgramKey};
  COperationBracket bracket;
};
