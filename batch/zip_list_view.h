// The two ZIP lists of the batch tool's window and the tab view that holds them. A list shows its
// rows through a sorting proxy, offers the column menu on its header, takes dropped files, and runs
// the operations on one ZIP that the batch operations call: test, extract and the two encodings.
#pragma once

#include <QTabWidget>

#include <memory>
#include <vector>

#include "batch/uu_xx_encoder.h"
#include "batch/zip_list_model.h"
#include "common/ui/lists/grouping_report_view.h"

class IBatchFrameServices;
class QSortFilterProxyModel;

class CAdvancedItemsListViewReport : public CGroupingReportView {
  Q_OBJECT
 public:
  // The operations on one ZIP run through the frame's services; without them they return -1.
  explicit CAdvancedItemsListViewReport(IBatchFrameServices* frame = nullptr, QWidget* parent = nullptr);

  // The text is not used; dropped: the row says it was added by drag and drop.
  void AddZipItemRow(const _ZIP_SEARCH_VECTOR_ITEM& record, const QString& text, bool dropped);
  void ClearItems();

  // The result of the test; -1 when the password question was declined.
  int TestZip(const QString& path);
  // recurse, recreateFolders and overwriteMode as the extraction takes them.
  int ExtractZipTo(const QString& path, const QString& target, int recurse = 1, int recreateFolders = 1,
                   int overwriteMode = 0);
  // output empty: the ZIP's name with ".uue" (".xxe"), numbered when that file exists. 0, 1, or -1
  // for an empty path. *written gets the output path when given.
  int EncodeZipUU(const QString& path, const QString& output, EncoderCallback callback, void* context,
                  QString* written = nullptr);
  int EncodeZipXX(const QString& path, const QString& output, EncoderCallback callback, void* context,
                  QString* written = nullptr);

  // The records of the selected rows, top to bottom as shown.
  std::vector<_ZIP_SEARCH_VECTOR_ITEM> SelectedRecords() const;
  void SelectAllRows();
  void SelectNoRows();
  void InvertSelection();

  CZipListModel* Model() const { return m_model; }
  QSortFilterProxyModel* Proxy() const { return m_proxy; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  Qt::Alignment ColumnAlignment(int column) const override;
  void SetColumnAlignment(int column, Qt::Alignment alignment) override;

 private:
  int Encode(const QString& path, const QString& output, const char* extension, bool uu, EncoderCallback callback,
             void* context, QString* written);
  void MarkRead(const QModelIndex& index);

  CZipListModel* m_model;
  QSortFilterProxyModel* m_proxy;
  QString m_zipPath;

 protected:
  IBatchFrameServices* m_frame;
};

class CFolderTreeCombo;

// The ZIP files lying directly in the folder chosen in the folder panel.
class CExplorerListViewReport : public CAdvancedItemsListViewReport {
  Q_OBJECT
 public:
  using CAdvancedItemsListViewReport::CAdvancedItemsListViewReport;

  void SetTreeCombo(CFolderTreeCombo* combo) { m_combo = combo; }
  // Fills the list from the folder; a scan still running for an earlier folder ends first.
  void OnFolderSelected(const QString& path);
  // 1 when the folder was listed, -1 when not; the window stays live between entries.
  int ScanFolderForZips(const QString& folder, bool recurse, const QString& pattern);

 private:
  CFolderTreeCombo* m_combo = nullptr;
  int m_generation = 0;
};

class CQuorlixSearchListReportView : public CAdvancedItemsListViewReport {
  Q_OBJECT
 public:
  using CAdvancedItemsListViewReport::CAdvancedItemsListViewReport;
};

class CTabbedViewView : public QTabWidget {
  Q_OBJECT
 public:
  // The lists get the frame's services.
  explicit CTabbedViewView(IBatchFrameServices* frame, QWidget* parent = nullptr);

  CExplorerListViewReport* ExplorerList() const { return m_explorer; }
  CQuorlixSearchListReportView* SearchResult() const { return m_search; }
  CAdvancedItemsListViewReport* GetCurrentView() const;
  // The view that the frame's commands act on; the selected tab does not change.
  void ActivateView(CAdvancedItemsListViewReport* view) { m_active = view; }
  CAdvancedItemsListViewReport* ActiveView() const { return m_active; }

 private:
  CExplorerListViewReport* m_explorer;
  CQuorlixSearchListReportView* m_search;
  CAdvancedItemsListViewReport* m_active = nullptr;
};
