/*
 * Checks what a preview text does to a ReportView: which rows grow, when the view gives up uniform
 * row heights, and how far a selection's highlight reaches. Each test builds a small item model
 * with one marked row, switches the view's mode, and then reads the height hints or grabs the
 * painted viewport.
 */
#include "platform/ui/report_view.h"

#include <QImage>
#include <QStandardItemModel>

#include "platform/ui/testing/qt_test_app.h"

namespace {

using ReportViewTest = parvel_ui_test::QtTest;

// Cells in every place; the row `marked` has a preview text.
void FillRows(QStandardItemModel& model, int marked) {
  for (int row = 0; row < model.rowCount(); ++row)
    for (int column = 0; column < model.columnCount(); ++column) model.setItem(row, column, new QStandardItem("cell"));
  // Only the item in column 0 carries the text; the other cells of the marked row have none.
  model.item(marked, 0)->setData(QStringLiteral("  Marked"), kPreviewTextRole);
}

TEST_F(ReportViewTest, OnlyRowsWithAPreviewTextGrowAndOnlyInPreviewMode) {
  QStandardItemModel model(2, 3);
  FillRows(model, 1);
  ReportView view;
  view.setModel(&model);
  view.resize(300, 200);
  view.show();
  const int plain = view.sizeHintForRow(0);
  // Preview mode starts off, so the marked row is still as tall as a plain one.
  EXPECT_EQ(view.sizeHintForRow(1), plain);
  view.SetPreviewMode(true);
  EXPECT_EQ(view.sizeHintForRow(0), plain);
  // The margin of half a font height rules out a growth of a few stray pixels.
  EXPECT_GT(view.sizeHintForRow(1), plain + view.fontMetrics().height() / 2);
  EXPECT_FALSE(view.uniformRowHeights());
  view.SetPreviewMode(false);
  EXPECT_EQ(view.sizeHintForRow(1), plain);
  EXPECT_TRUE(view.uniformRowHeights());
  // Preview mode over rows that have no preview keeps one height for all.
  view.SetPreviewTextsPresent(false);
  view.SetPreviewMode(true);
  EXPECT_TRUE(view.uniformRowHeights());
  // The mode is already on here, so this call alone has to bring varying heights back.
  view.SetPreviewTextsPresent(true);
  EXPECT_FALSE(view.uniformRowHeights());
}

TEST_F(ReportViewTest, ASelectedRowIsHighlightedUnderItsLineToo) {
  QStandardItemModel model(2, 2);
  FillRows(model, 0);
  ReportView view;
  // The mode goes on before the view has a model, the reverse of the order in the test above.
  view.SetPreviewMode(true);
  view.setModel(&model);
  view.resize(300, 200);
  view.show();
  view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  const QRect row = view.visualRect(model.index(0, 1));
  const QImage picture = view.viewport()->grab().toImage();
  // Right of the line's text, in the line's band.
  const QPoint inBand(row.right() - 3, row.bottom() - 2);
  EXPECT_EQ(picture.pixelColor(inBand).rgb(), view.palette().color(QPalette::Highlight).rgb());
}

}  // namespace
