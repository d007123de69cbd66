// A report list over an item model: one row per item, no tree decoration, dotted vertical grid lines
// and an optional preview line, a text the model gives under kPreviewTextRole that is drawn under its
// row across every column while the view's preview mode is on. Rows keep one uniform height (the view
// then never asks a million rows for theirs) unless preview mode is on and some row has a preview.
#pragma once

#include <QStyledItemDelegate>
#include <QTreeView>

inline constexpr int kPreviewTextRole = Qt::UserRole + 100;

class ReportView;

// Makes rows with a preview text one line taller and keeps the cells in the upper part.
class PreviewLineDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit PreviewLineDelegate(ReportView* view);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The height the preview line adds to a row, 0 when the row has none or preview mode is off.
  int PreviewHeight(const QModelIndex& index) const;

 private:
  ReportView* m_view;
};

class ReportView : public QTreeView {
  Q_OBJECT
 public:
  explicit ReportView(QWidget* parent = nullptr);

  bool PreviewMode() const { return m_previewMode; }
  void SetPreviewMode(bool on);
  // Whether any row of the model has a preview text; the owner knows it without asking every row.
  void SetPreviewTextsPresent(bool present);

 protected:
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  void UpdateRowHeights();

  PreviewLineDelegate* m_delegate;
  bool m_previewMode = false;
  bool m_previewTexts = true;
};
