/*
 * Drives a shown grouping view over a four-row item model and compares the rows it presents with
 * expected lists of captions and names. The fixture waits until the window is exposed before each
 * test, because many checks rely on geometry, visibility and simulated mouse and key events. The
 * view is reached through its own methods, through header command numbers and through input, while
 * the source model is changed directly to see the view follow. Two numberings meet here: view rows
 * count the group rows, report rows do not, and ViewIndex and ReportRow translate between them.
 */
#include "common/ui/lists/grouping_report_view.h"

#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>

#include "platform/ui/testing/qt_test_app.h"

// GoogleTest finds PrintTo through the argument's namespace. QStringList lives in the global one,
// so this has to stay outside the unnamed namespace for failed comparisons to print readable rows.
void PrintTo(const QStringList& list, std::ostream* out) { *out << list.join(" | ").toStdString(); }

namespace {

// kColumns comes last and so counts the columns, 3; the model and the alignment array take their
// size from it.
enum Column { kName, kKind, kSize, kColumns };

// Rows of name, kind and size; the size groups as a number.
struct Rows {
  QStandardItemModel model{0, kColumns};
  Rows(std::initializer_list<std::tuple<const char*, const char*, int>> rows) {
    model.setHorizontalHeaderLabels({"Name", "Kind", "Size"});
    for (const auto& [name, kind, size] : rows) Add(name, kind, size, model.rowCount());
  }
  void Add(const char* name, const char* kind, int size, int at) {
    auto* sized = new QStandardItem(QString::number(size));
    // The shown text is a string, so the number goes in separately: compared as texts, "5" would
    // come after "30".
    sized->setData(size, kGroupKeyRole);
    model.insertRow(at, {new QStandardItem(name), new QStandardItem(kind), sized});
  }
};

// What a view shows, one entry a row: a group's caption in brackets, else the Name cell.
QStringList Shown(const QAbstractItemModel& model) {
  QStringList shown;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex first = model.index(row, 0);
    // Validity is tested and not the level itself, because level 0 is a group row too.
    shown << (first.data(kGroupLevelRole).isValid() ? "[" + first.data().toString() + "]" : first.data().toString());
  }
  return shown;
}

// The view with the alignment of its columns kept beside it.
class AlignedView : public CGroupingReportView {
 protected:
  Qt::Alignment ColumnAlignment(int column) const override { return m_alignments[column]; }
  void SetColumnAlignment(int column, Qt::Alignment alignment) override { m_alignments[column] = alignment; }

 private:
  Qt::Alignment m_alignments[kColumns] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft};
};

// The entry of the menu or one of its sub-menus that runs the command.
QAction* Entry(const QMenu& menu, int command) {
  // Searches depth first. An action that opens a sub-menu is only descended into and never matched
  // itself, and data that is not a number reads as 0.
  for (QAction* action : menu.actions()) {
    if (action->menu()) {
      if (QAction* inner = Entry(*action->menu(), command)) return inner;
    } else if (!action->isSeparator() && action->data().toInt() == command) {
      return action;
    }
  }
  return nullptr;
}

class GroupingView : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    view = std::make_unique<AlignedView>();
    view->SetReportModel(&rows.model);
    view->resize(500, 300);
    view->show();
    // A fatal failure here keeps the test body from running against a window without real
    // geometry.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  }
  QStringList ShownRows() const { return Shown(*view->model()); }

  // Each kind has one row of size 10 and one of 30, so grouping by either gives two groups of two
  // and nesting both gives inner groups of one. The view is declared after the rows and is
  // therefore destroyed before the model it shows.
  Rows rows{{"a.txt", "Text", 10}, {"b.zip", "Archive", 30}, {"c.txt", "Text", 30}, {"d.zip", "Archive", 10}};
  std::unique_ptr<CGroupingReportView> view;
};

TEST_F(GroupingView, UngroupedRowsPassThroughAndFollowEveryChange) {
  EXPECT_EQ(ShownRows(), (QStringList{"a.txt", "b.zip", "c.txt", "d.zip"}));
  rows.Add("e.txt", "Text", 1, 1);
  EXPECT_EQ(view->model()->rowCount(), 5);
  // With no group rows above it, a view row and its report row have the same number.
  EXPECT_EQ(view->ReportRow(view->model()->index(1, 0)), 1);
  rows.model.removeRow(0);
  EXPECT_EQ(ShownRows(), (QStringList{"e.txt", "b.zip", "c.txt", "d.zip"}));
}

TEST_F(GroupingView, RowsStandUnderTheirGroupsForEachKindOfColumn) {
  // Kind groups by its shown text, Size by the number in kGroupKeyRole, and Name differs in each
  // row, which gives the singular "1 item" captions.
  const struct {
    int column;
    QStringList shown;
  } cases[] = {
      {kKind, {"[Kind: Archive (2 items)]", "b.zip", "d.zip", "[Kind: Text (2 items)]", "a.txt", "c.txt"}},
      {kSize, {"[Size: 10 (2 items)]", "a.txt", "d.zip", "[Size: 30 (2 items)]", "b.zip", "c.txt"}},
      {kName,
       {"[Name: a.txt (1 item)]", "a.txt", "[Name: b.zip (1 item)]", "b.zip", "[Name: c.txt (1 item)]", "c.txt",
        "[Name: d.zip (1 item)]", "d.zip"}},
  };
  for (const auto& c : cases) {
    view->GroupByColumn(c.column);
    EXPECT_EQ(ShownRows(), c.shown) << c.column;
    // The argument is a position in the group order, not a column: 0 removes Kind (column 1) and
    // Size (column 2) alike.
    view->RemoveGroupColumn(0);
    EXPECT_EQ(view->model()->rowCount(), 4) << "no group order: no groups";
  }
}

TEST_F(GroupingView, TwoColumnsNestInTheGroupOrderAndTheBoxShowsIt) {
  view->GroupByColumn(kKind);
  view->GroupByColumn(kSize);
  // Nothing toggled the box; grouping by a column brings it up.
  EXPECT_TRUE(view->GroupByBox()->isVisible());
  EXPECT_EQ(view->GroupByBox()->Captions(), (QStringList{"Kind", "Size"}));
  EXPECT_EQ(ShownRows(),
            (QStringList{"[Kind: Archive (2 items)]", "[Size: 10 (1 item)]", "d.zip", "[Size: 30 (1 item)]", "b.zip",
                         "[Kind: Text (2 items)]", "[Size: 10 (1 item)]", "a.txt", "[Size: 30 (1 item)]", "c.txt"}));
  // The box lies above the header and the rows below both.
  EXPECT_LE(view->GroupByBox()->geometry().bottom(), view->header()->geometry().top());
  EXPECT_LE(view->header()->geometry().bottom(), view->viewport()->geometry().top());

  // Dragging Size before Kind makes it the outer level; dragging it off the box ungroups it.
  CGroupByBox* box = view->GroupByBox();
  const QPoint size = box->ItemRect(1).center();
  QTest::mousePress(box, Qt::LeftButton, {}, size);
  // Two pixels from the left edge on the item's own line asks for position 0.
  QTest::mouseMove(box, QPoint(2, size.y()));
  QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(2, size.y()));
  EXPECT_EQ(box->Captions(), (QStringList{"Size", "Kind"}));
  EXPECT_EQ(ShownRows().first(), "[Size: 10 (2 items)]");
  // The rectangle is read again because Size now stands first.
  const QPoint first = box->ItemRect(0).center();
  QTest::mousePress(box, Qt::LeftButton, {}, first);
  QTest::mouseMove(box, first + QPoint(0, 200));
  QTest::mouseRelease(box, Qt::LeftButton, {}, first + QPoint(0, 200));
  EXPECT_EQ(box->Captions(), (QStringList{"Kind"}));
  EXPECT_EQ(ShownRows().first(), "[Kind: Archive (2 items)]");
}

TEST_F(GroupingView, AHeaderDroppedOnTheBoxJoinsTheOrderWithoutMovingOrSorting) {
  view->ToggleGroupByBox();
  ASSERT_TRUE(view->GroupByBox()->isVisible());
  view->header()->setSectionsClickable(true);  // a click would sort
  // Qt delivers a header's mouse events to its viewport, so positions are in that widget's
  // coordinates.
  QWidget* header = view->header()->viewport();
  const int sortedBefore = view->header()->sortIndicatorSection();
  const Qt::SortOrder orderBefore = view->header()->sortIndicatorOrder();
  // Ten pixels into the section keeps the press off its border, where it would start a resize.
  const QPoint kind(view->header()->sectionViewportPosition(kKind) + 10, header->height() / 2);
  // The box lies above the header, so this point has a negative y there; the header that took the
  // press still receives the move and the release.
  const QPoint overBox = header->mapFrom(view.get(), view->GroupByBox()->geometry().center());
  QTest::mousePress(header, Qt::LeftButton, {}, kind);
  QTest::mouseMove(header, overBox);
  QTest::mouseRelease(header, Qt::LeftButton, {}, overBox);
  EXPECT_EQ(view->GroupByBox()->Captions(), (QStringList{"Kind"}));
  EXPECT_EQ(view->header()->visualIndex(kKind), kKind);
  EXPECT_EQ(view->header()->sortIndicatorSection(), sortedBefore);
  EXPECT_EQ(view->header()->sortIndicatorOrder(), orderBefore);
}

TEST_F(GroupingView, ShowInGroupsFollowsTheSortColumnAndDisablesGroupByField) {
  view->SetOwnArrangement(kName, false);
  // Command 103, that is 100 plus the three columns, switches showing in groups; the same call at
  // the end of the test switches it off.
  view->RunHeaderCommand(100 + kColumns, -1);
  EXPECT_EQ(ShownRows().first(), "[Name: a.txt (1 item)]") << "the list's own arrangement while nothing sorts";
  view->header()->setSortIndicatorShown(true);
  // Once the indicator is shown, its column and direction replace the list's own arrangement, so
  // the 30s come first.
  view->header()->setSortIndicator(kSize, Qt::DescendingOrder);
  EXPECT_EQ(ShownRows().first(), "[Size: 30 (2 items)]");
  const std::unique_ptr<QMenu> menu = view->BuildHeaderMenu(kName);
  ASSERT_NE(Entry(*menu, 100 + kColumns), nullptr);
  EXPECT_TRUE(Entry(*menu, 100 + kColumns)->isChecked());
  EXPECT_FALSE(Entry(*menu, CGroupingReportView::kGroupByFieldCommand)->isEnabled());
  // Unlike grouping by a field, showing in groups leaves the box hidden.
  EXPECT_FALSE(Entry(*menu, CGroupingReportView::kGroupByBoxCommand)->isChecked());
  view->GroupByColumn(kKind);
  EXPECT_TRUE(view->Grouping().GroupOrder().empty()) << "no grouping by field while showing in groups";
  view->RunHeaderCommand(100 + kColumns, -1);
  EXPECT_EQ(view->model()->rowCount(), 4);
}

TEST_F(GroupingView, SelectionAndCurrentRowFollowTheirRowsThroughEveryRelayout) {
  view->GroupByColumn(kKind);
  // ViewIndex takes report row 2, c.txt, which stands at view row 5: two captions and b.zip, d.zip
  // and a.txt come before it.
  view->selectionModel()->select(view->ViewIndex(2), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(view->SelectedReportRows(), std::vector<int>{2});
  rows.model.sort(kName, Qt::DescendingOrder);  // the list sorts: rows move inside their groups
  EXPECT_EQ(ShownRows(),
            (QStringList{"[Kind: Archive (2 items)]", "d.zip", "b.zip", "[Kind: Text (2 items)]", "c.txt", "a.txt"}));
  ASSERT_EQ(view->SelectedReportRows().size(), 1u);
  // The descending sort made c.txt report row 1, so the selection is checked by name and not by
  // its old number.
  EXPECT_EQ(rows.model.index(view->SelectedReportRows()[0], kName).data().toString(), "c.txt");
  view->RemoveGroupColumn(0);
  ASSERT_EQ(view->SelectedReportRows().size(), 1u);
  EXPECT_EQ(rows.model.index(view->SelectedReportRows()[0], kName).data().toString(), "c.txt");

  // Selecting everything takes no group row; a collapsed group's rows are not shown.
  view->GroupByColumn(kKind);
  view->selectAll();
  EXPECT_EQ(view->SelectedReportRows().size(), 4u);
  view->ToggleGroup(0);
  EXPECT_EQ(ShownRows(), (QStringList{"[Kind: Archive (2 items)]", "[Kind: Text (2 items)]", "c.txt", "a.txt"}));
  // After the descending sort d.zip is report row 0.
  EXPECT_FALSE(view->ViewIndex(0).isValid()) << "d.zip lies under the collapsed group";
  // A collapsed group stays collapsed when the rows are laid out again.
  rows.model.sort(kName, Qt::AscendingOrder);
  EXPECT_EQ(ShownRows(), (QStringList{"[Kind: Archive (2 items)]", "[Kind: Text (2 items)]", "a.txt", "c.txt"}));
  view->ExpandAllGroups(true);
  EXPECT_EQ(view->model()->rowCount(), 6);
}

TEST_F(GroupingView, RowsAddedWhileGroupedJoinTheirGroupOnceTheFillSettles) {
  view->GroupByColumn(kKind);
  rows.Add("e.zip", "Archive", 5, 0);
  rows.Add("f.txt", "Text", 5, 0);
  EXPECT_EQ(view->model()->rowCount(), 6) << "laid out once, not per row";
  // View row 1 is b.zip. It was report row 1, and two insertions at 0 pushed it to 3, although the
  // new rows have no place in the layout yet.
  EXPECT_EQ(view->ReportRow(view->model()->index(1, 0)), 3) << "shown rows still name the right rows";
  // Runs the event loop until the postponed layout has come: two captions and six rows.
  QTRY_COMPARE(view->model()->rowCount(), 8);
  EXPECT_EQ(ShownRows(), (QStringList{"[Kind: Archive (3 items)]", "e.zip", "b.zip", "d.zip", "[Kind: Text (3 items)]",
                                      "f.txt", "a.txt", "c.txt"}));
}

TEST_F(GroupingView, GroupRowsOpenAndCloseByMouseAndKeys) {
  view->GroupByColumn(kKind);
  // One rectangle serves the whole test, since the first caption stays at the top whether its
  // group is open or closed.
  const QRect group = view->visualRect(view->model()->index(0, 0));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(100, group.center().y()));
  EXPECT_EQ(view->model()->rowCount(), 6) << "a click on the caption only takes the focus";
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(100, group.center().y()));
  EXPECT_EQ(view->model()->rowCount(), 4);
  EXPECT_EQ(view->currentIndex().row(), 0);
  QTest::keyClick(view.get(), Qt::Key_Right);
  EXPECT_EQ(view->model()->rowCount(), 6);
  QTest::keyClick(view.get(), Qt::Key_Left);
  EXPECT_EQ(view->model()->rowCount(), 4);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(10, group.center().y()));
  EXPECT_EQ(view->model()->rowCount(), 6) << "a click on the sign opens the group";
  EXPECT_TRUE(view->selectionModel()->selectedRows().isEmpty()) << "a group row is never selected";
}

TEST_F(GroupingView, TheFieldChooserListsHiddenColumnsAndShowsThemAgain) {
  view->SetColumnHidden(kSize, true);
  view->RunHeaderCommand(CGroupingReportView::kFieldChooserCommand, kName);
  CFieldChooser* chooser = view->FieldChooser();
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->isVisible());
  ASSERT_EQ(chooser->List()->count(), 1);
  EXPECT_EQ(chooser->List()->item(0)->text(), "Size");
  view->SetColumnHidden(kKind, true);
  EXPECT_EQ(chooser->List()->count(), 2) << "the list follows the columns";
  // The chooser lists columns in column order, Kind at row 0 and Size at row 1, although Size was
  // hidden first.
  chooser->ShowColumnOfRow(1);
  EXPECT_FALSE(view->header()->isSectionHidden(kSize));
  // A section can be shown and still have no width, so the size is checked as well.
  EXPECT_GT(view->header()->sectionSize(kSize), 0);
  EXPECT_EQ(chooser->List()->count(), 1);
}

}  // namespace
