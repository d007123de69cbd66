#include "platform/ui/report_view.h"

#include <QStandardItemModel>

#include "platform/ui/testing/qt_test_app.h"

namespace {

using ReportViewTest = parvel_ui_test::QtTest;

TEST_F(ReportViewTest, OnlyRowsWithAPreviewTextGrowAndOnlyInPreviewMode) {
  QStandardItemModel model(2, 3);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column) model.setItem(row, column, new QStandardItem("cell"));
  model.item(1, 0)->setData(QStringLiteral("  Marked"), kPreviewTextRole);
  ReportView view;
  view.setModel(&model);
  view.resize(300, 200);
  view.show();
  const int plain = view.sizeHintForRow(0);
  EXPECT_EQ(view.sizeHintForRow(1), plain);
  view.SetPreviewMode(true);
  EXPECT_EQ(view.sizeHintForRow(0), plain);
  EXPECT_GT(view.sizeHintForRow(1), plain + view.fontMetrics().height() / 2);
  EXPECT_FALSE(view.uniformRowHeights());
  view.SetPreviewMode(false);
  EXPECT_EQ(view.sizeHintForRow(1), plain);
}

}  // namespace
