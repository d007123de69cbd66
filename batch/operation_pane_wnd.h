// The "ZIP Batch Operation" pane: its toolbar, and below it the log of the batch operations beside
// an empty property grid. It runs the Operations commands on the selected rows of the list of the
// current tab: select, extract, test, delete, UU- and XX-encode, one ZIP after the other, with a
// start row per ZIP and its result below it. No second command starts while a batch runs.
#pragma once

#include <QString>

#include <functional>

#include "batch/batch_commands.h"
#include "batch/toolbar_pane_wnd.h"

class IBatchFrameServices;
class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class QTreeWidget;

class COperationPaneWnd : public CToolbarPaneWnd {
  Q_OBJECT
 public:
  // The batch runs on the frame's active list, in its progress window; without a frame no command runs.
  explicit COperationPaneWnd(IBatchFrameServices* frame);
  ~COperationPaneWnd() override;

  void OnOperationsCommand(BatchCommand id);
  // code -1 writes a start row; any other code a result row under the current start row.
  void AddOperationLogRow(BatchCommand operation, const QString& path, qint64 value, qint64 code, int step,
                          const QString& text, const QString& comment);
  void SetGridColors(bool custom);
  void StoreSplitterWidth();
  // True while the frame runs an operation, this pane's batch or another.
  bool Running() const;

  QStandardItemModel* Log() const { return m_log; }
  QTreeView* LogView() const { return m_logView; }

  // The destination chooser of Extract (the extract-options dialog unless set): false when cancelled.
  struct ExtractChoice {
    QString destination;
    int overwrite = 0;
    int recurse = 1;
    int recreateFolders = 1;
    bool openFolder = false;  // the destination opens once the batch has extracted anything into it
  };
  void SetExtractChooser(std::function<bool(ExtractChoice*)> chooser) { m_chooseExtract = std::move(chooser); }

 protected:
  QWidget* CreateChildWindow() override;
  void FillToolbar(QToolBar* toolbar) override;

 private:
  bool ChooseExtract(ExtractChoice* choice);
  int Ask(const char* valueName, int headline, int message);

  IBatchFrameServices* m_frame;
  QStandardItemModel* m_log = nullptr;
  QTreeView* m_logView = nullptr;
  QTreeWidget* m_grid = nullptr;
  QSplitter* m_splitter = nullptr;
  QStandardItem* m_startRow = nullptr;
  int m_splitterWidth = 400;
  int m_partCount = 0;
  std::function<bool(ExtractChoice*)> m_chooseExtract;
};

// The encoder's callback while a batch encodes; the context names the pane and the operation.
void OperationEncodeCallback(std::int32_t step, std::int64_t first, std::int64_t second, const char* sourcePath,
                             const char* outputPath, void* context);
