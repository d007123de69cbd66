// What the batch tool's panes, lists and dialogs ask of its main window. The frame implements it and
// hands itself to each of them when it makes them; one made without it (null) goes on alone: no
// status texts, no lists to fill, no archive operations, and its warning boxes are shown, not answered.
#pragma once

#include <QString>

#include <functional>

#include "batch/batch_commands.h"
#include "batch/batch_frame_rules.h"
#include "common/operation/operation_bracket.h"

class CAdvancedItemsListViewReport;
class CExplorerListViewReport;
class COptionsStore;
class QAction;
class CQuorlixSearchListReportView;
struct _ZIP_SEARCH_VECTOR_ITEM;

class IBatchFrameServices {
 public:
  virtual ~IBatchFrameServices() = default;

  // The status line and the title after the program's name; a null text changes nothing.
  virtual void SetStatusText(const QString& text) = 0;
  // A string-table text with its "%s" (text) or number filled in.
  virtual void ShowStatusMessage(int textId, const QString* text, int number) = 0;
  virtual void SetTitleText(const QString& text) = 0;
  // A warning box by its value name: show runs it unless the frame answers for the user (tests do).
  virtual int Ask(const QString& valueName, const std::function<int()>& show) = 0;
  virtual void OnHelpTopics() = 0;
  virtual const BatchFrameSettings& Settings() const = 0;
  // False until the window is shown at start; folder selections before it are ignored.
  virtual bool IsStartupComplete() const = 0;

  // The two lists; activate makes the list the one the frame's commands act on.
  virtual CExplorerListViewReport* GetExplorerListView(bool activate) = 0;
  virtual CQuorlixSearchListReportView* GetSearchResultView(bool activate) = 0;
  // The list of the tab shown.
  virtual CAdvancedItemsListViewReport* GetActiveListView() const = 0;
  virtual void AddSearchResultRow(const _ZIP_SEARCH_VECTOR_ITEM& record) = 0;
  // Brings a list's tab forward: 0 the explorer list, 1 the search result.
  virtual void ShowListTab(int index) = 0;

  // The archive operations through the frame's dispatcher; -1 without one.
  virtual int TestArchive(int type, const char* path, const char* password) = 0;
  virtual int ExtractArchive(int type, const char* path, const char* fileSpec, const char* destination,
                             const char* nameList, const char* password, int recurse, int recreateFolders,
                             int overwriteMode) = 0;
  // 1 when the password question was cancelled, else 0.
  virtual int EnsureSessionPassword(const char* path) = 0;
  virtual COptionsStore& Options() = 0;

  // The program's one operation at a time, the progress window up while it runs: an empty scope while
  // one runs already, which then keeps its window. A position of 0 steps a bar.
  virtual COperationScope OpenOperation() = 0;
  virtual bool OperationRunning() const = 0;
  virtual void SetItemProgressRange(int low, int high) = 0;
  virtual void SetItemProgress(int position) = 0;
  virtual void SetTotalProgressRange(int low, int high) = 0;
  virtual void SetTotalProgress(int position) = 0;

  // The action of a command, which menus, toolbars and context menus share; null when the frame has none.
  virtual QAction* CommandAction(BatchCommand command) const = 0;
};
