/*
 * Shows a flat table whose rows can carry a preview line under their cells. The delegate makes
 * room for the line and keeps the cells out of it, while the view's drawRow paints the line across
 * all columns, then the column dots. Both take the height from PreviewHeight, so layout and
 * painting agree.
 */
#include "platform/ui/report_view.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

PreviewLineDelegate::PreviewLineDelegate(ReportView* view) : QStyledItemDelegate(view), m_view(view) {}

int PreviewLineDelegate::PreviewHeight(const QModelIndex& index) const {
  if (!m_view->PreviewMode()) return 0;
  // The text is read from column 0 whichever cell is asked, so all cells of a row get the same
  // extra height.
  const QModelIndex first = index.siblingAtColumn(0);
  if (first.data(kPreviewTextRole).toString().isEmpty()) return 0;
  return m_view->fontMetrics().height() + 2;
}

QSize PreviewLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  size.rheight() += PreviewHeight(index);
  return size;
}

void PreviewLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  // The cell is drawn only in the part above the line: a 36-pixel row with a 16-pixel preview
  // leaves it 20.
  cell.rect.setHeight(option.rect.height() - PreviewHeight(index));
  QStyledItemDelegate::paint(painter, cell, index);
}

ReportView::ReportView(QWidget* parent) : QTreeView(parent), m_delegate(new PreviewLineDelegate(this)) {
  setItemDelegate(m_delegate);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // One height serves all rows only while no previews show; UpdateRowHeights switches this off and
  // on.
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  header()->setStretchLastSection(false);
  header()->setSectionsMovable(true);
}

void ReportView::SetPreviewMode(bool on) {
  if (m_previewMode == on) return;
  m_previewMode = on;
  UpdateRowHeights();
}

void ReportView::SetPreviewTextsPresent(bool present) {
  if (m_previewTexts == present) return;
  m_previewTexts = present;
  UpdateRowHeights();
}

void ReportView::UpdateRowHeights() {
  // Rows of different heights make the view ask each row it lays out for its own.
  setUniformRowHeights(!(m_previewMode && m_previewTexts));
  // The layout is deferred, so several changes in a row can share one pass.
  scheduleDelayedItemsLayout();
  viewport()->update();
}

void ReportView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // The cells come first; the band and dots are painted over them.
  QTreeView::drawRow(painter, option, index);
  const int previewHeight = m_delegate->PreviewHeight(index);
  const QRect row = option.rect;
  painter->save();
  if (previewHeight > 0) {
    // QRect's bottom is its last pixel, hence the + 1: a row from 100 to 135 with a 16-pixel
    // preview has its band from 120 to 135. The band spans at least the viewport, even where the
    // columns end sooner.
    const QRect band(row.left(), row.bottom() - previewHeight + 1, std::max(row.width(), viewport()->width()),
                     previewHeight);
    // The line belongs to its row: a selected row is highlighted under the line too.
    const bool selected = selectionModel() && selectionModel()->isSelected(index);
    if (selected) painter->fillRect(band, option.palette.brush(QPalette::Highlight));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Link));
    painter->drawText(band.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.siblingAtColumn(0).data(kPreviewTextRole).toString());
  }
  // Small dots between the columns.
  QPen dots(palette().color(QPalette::Mid));
  dots.setStyle(Qt::DotLine);
  painter->setPen(dots);
  const QHeaderView* head = header();
  for (int visual = 0; visual < head->count(); ++visual) {
    const int logical = head->logicalIndex(visual);
    if (head->isSectionHidden(logical)) continue;
    // The section's last pixel, with scrolling counted in: position 0 and size 80 give 79.
    const int x = head->sectionViewportPosition(logical) + head->sectionSize(logical) - 1;
    painter->drawLine(x, row.top(), x, row.bottom());
  }
  painter->restore();
}
