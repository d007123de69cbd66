// The archive list shown in groups, on a ZIP made by zip: group rows for each kind of column, date
// groups, two columns nested, show in groups, the group-by box and the field chooser, and the rows
// behind selection and activation found through the group rows.
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMetaMethod>
#include <QSignalSpy>

#include "common/ui/testing/header_menu_probe.h"
#include "desk/archive/testing/archive_fixtures.h"
#include "desk/archive/testing/fake_main_frame.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using namespace list_column;

// a.txt and b.txt of 100 bytes, c.log of 300, old.txt of 100 last written in 2001, sub/x.txt.
std::string GroupingZip() {
  const std::string files = parvel_test::MakeDir("grouping-files");
  parvel_test::WriteFile(files + "/a.txt", std::string(100, 'a'));
  parvel_test::WriteFile(files + "/b.txt", std::string(100, 'b'));
  parvel_test::WriteFile(files + "/c.log", std::string(300, 'c'));
  parvel_test::WriteFile(files + "/old.txt", std::string(100, 'o'));
  parvel_test::MakeDir("grouping-files/sub");
  parvel_test::WriteFile(files + "/sub/x.txt", "x");
  // The old date puts this one file in the "Older" group, while the files just written fall under
  // "Today".
  EXPECT_EQ(parvel_test::RunTool({"touch", "-d", "2001-02-03 04:05:06", files + "/old.txt"}), 0);
  const std::string zip = parvel_test::ScratchDir() + "/grouping.zip";
  std::string report;
  // Running zip inside the folder keeps member names relative, such as "sub/x.txt". The -0 switch
  // stores without compressing, which is why the files group under "Store". The tool's output is
  // printed if it fails.
  EXPECT_EQ(parvel_test::RunTool({"zip", "-qr", "-0", zip, "."}, &report, files), 0) << report;
  return zip;
}

// One entry a row: a group row's caption in brackets, else the Name cell.
std::string Shown(const QAbstractItemModel& model) {
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    const QModelIndex first = model.index(row, 0);
    // A valid level in the first column is what marks a group row; an entry's first column is not
    // its name, so the Name column is read instead.
    rows << (first.data(kGroupLevelRole).isValid() ? "[" + first.data().toString() + "]"
                                                   : model.index(row, Name).data().toString());
  }
  return rows.join(',').toStdString();
}

// Each test gets a fresh window with the ZIP already open at its top folder. The tests then drive
// the list through header command numbers and compare the rows as one string built by Shown.
class ArchiveGrouping : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    frame = std::make_unique<CChildFrame>(main.Services());
    // A fatal failure here makes the test framework skip the test body, so no test runs with a
    // null view.
    ASSERT_EQ(archive_fixtures::OpenInWindow(*frame, GroupingZip()), 0);
    view = frame->ListView();
  }
  // Declared before the frame, so destroyed after it: the frame is built on the services this
  // object hands out.
  FakeMainFrame main;
  std::unique_ptr<CChildFrame> frame;
  CTabManagerListView* view = nullptr;
};

// Groups by one column at a time and expects the item counts of the captions to add up to the five
// entries. By size, for example, 3 of 100 bytes, 1 of 300 and the folder, which has no size, under
// "N/A".
TEST_F(ArchiveGrouping, RowsStandUnderTheGroupsOfEachKindOfColumn) {
  ASSERT_EQ(Shown(*view->model()), "sub,a.txt,b.txt,c.log,old.txt");
  const struct {
    int column;
    const char* shown;
  } cases[] = {
      {Icon, "[Message status: Unread (1 item)],sub,[Message status: Read (4 items)],a.txt,b.txt,c.log,old.txt"},
      {Original,
       "[Original: 100 (3 items)],a.txt,b.txt,old.txt,[Original: 300 (1 item)],c.log,"
       "[Original: N/A (1 item)],sub"},
      {Modified, "[Date: Older (1 item)],old.txt,[Date: Today (4 items)],sub,a.txt,b.txt,c.log"},
      {Method, "[Method: Store (4 items)],a.txt,b.txt,c.log,old.txt,[Method: Stored (1 item)],sub"},
  };
  for (const auto& c : cases) {
    view->RunHeaderCommand(4, c.column);
    EXPECT_EQ(Shown(*view->model()), c.shown) << c.column;
    // Removes the sole group level, so the next case starts from a flat list; otherwise its column
    // would nest below this one.
    view->RemoveGroupColumn(0);
    EXPECT_EQ(Shown(*view->model()), "sub,a.txt,b.txt,c.log,old.txt") << "an empty group order shows no groups";
  }
}

TEST_F(ArchiveGrouping, TwoColumnsNestInTheGroupOrderAndTheUpRowStaysOnTop) {
  view->RunHeaderCommand(4, Icon);
  // A second group command adds a level below the first instead of replacing it.
  view->RunHeaderCommand(4, Original);
  EXPECT_EQ(view->GroupByBox()->Captions(), (QStringList{"Icon", "Original"}));
  EXPECT_EQ(Shown(*view->model()),
            "[Message status: Unread (1 item)],[Original: N/A (1 item)],sub,"
            "[Message status: Read (4 items)],[Original: 100 (3 items)],a.txt,b.txt,old.txt,"
            "[Original: 300 (1 item)],c.log");
  // The order follows the header's sort inside the groups.
  view->RunHeaderCommand(3, Name);
  // Descending names turn a, b, old into old, b, a inside the 100-byte group; the groups
  // themselves keep their places.
  EXPECT_EQ(Shown(*view->model()),
            "[Message status: Unread (1 item)],[Original: N/A (1 item)],sub,"
            "[Message status: Read (4 items)],[Original: 100 (3 items)],old.txt,b.txt,a.txt,"
            "[Original: 300 (1 item)],c.log");
  // Row 2 is "sub", below its two group rows. The view's row is first turned into a report row
  // without the group rows, then into the entry's position, which is what activation takes.
  view->ActivateEntry(view->Model().EntryPosition(view->ReportRow(view->model()->index(2, 0))), false);
  EXPECT_EQ(frame->Controller().Browser().GetCurrentFolder(), "sub\\");
  // The up row stands outside the groups and is not counted in them: each caption says 1 item, for
  // x.txt with its single byte.
  EXPECT_EQ(Shown(*view->model()), "<..UP>,[Message status: Read (1 item)],[Original: 1 (1 item)],x.txt");
}

// A right click on a column's caption opens the header menu; its entries name the columns, and its
// commands act on the column clicked.
TEST_F(ArchiveGrouping, ARightClickOnTheHeaderOpensItsMenu) {
  const QStringList entries = header_menu_probe::OpenHeaderMenu(*view, Original, "Sort Des&cending");
  QStringList topLevel;
  // Entries of submenus come as "menu>entry", so leaving out those with '>' keeps the top level.
  for (const QString& entry : entries)
    if (!entry.contains('>')) topLevel << entry;
  EXPECT_EQ(topLevel.join('|').toStdString(),
            "Columns|Arrange By|Sort &Ascending|Sort Des&cending|-|&Group by this field|Group &by box|-|"
            "&Remove column|Field &Chooser|-|A&lignment|Best &Fit");
  for (const char* entry : {"Columns>Original", "Columns>CRC", "Arrange By>Name", "Arrange By>Show in groups",
                            "A&lignment>Align Left", "A&lignment>Align Right", "A&lignment>Center"})
    EXPECT_TRUE(entries.contains(entry)) << entry << " in " << entries.join(", ").toStdString();
  // The chosen entry sorted by the column under the click, although the list had been sorted by
  // name.
  EXPECT_EQ(view->header()->sortIndicatorSection(), Original);
  EXPECT_EQ(view->header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ArchiveGrouping, ShowInGroupsGroupsByTheArrangementAndDisablesGroupByField) {
  // The arrangement commands are 100 plus the column, so 100 plus the column count is the first
  // number past them: "Show in groups". It concerns no clicked column, hence -1.
  view->RunHeaderCommand(100 + list_column::Count, -1);
  // Sections 0 to 3 are the first four rows; this works because no caption here contains a comma.
  EXPECT_EQ(QString::fromStdString(Shown(*view->model())).section(',', 0, 3).toStdString(),
            "[Name: a.txt (1 item)],a.txt,[Name: b.txt (1 item)],b.txt")
      << "the header's sort: by name, ascending";
  view->RunHeaderCommand(100 + Original, -1);  // Arrange By: Original
  EXPECT_EQ(Shown(*view->model()),
            "[Original: 100 (3 items)],old.txt,b.txt,a.txt,[Original: 300 (1 item)],c.log,"
            "[Original: N/A (1 item)],sub");
  std::unique_ptr<QMenu> menu = view->BuildHeaderMenu(Original);
  // Entries are recognised by the command number in their data. A separator has none and reads as
  // 0, so it matches neither number.
  for (QAction* action : menu->actions()) {
    if (action->data().toInt() == 4) {
      EXPECT_FALSE(action->isEnabled()) << "Group by this field";
    } else if (action->data().toInt() == 5) {
      EXPECT_FALSE(action->isChecked()) << "Group by box";
    } else if (action->menu() && action->text() == "Arrange By") {
      EXPECT_TRUE(action->menu()->actions().last()->isChecked()) << "Show in groups";
    }
  }
  // The same command switches the groups off again, leaving the five entries without group rows.
  view->RunHeaderCommand(100 + list_column::Count, -1);
  EXPECT_EQ(view->model()->rowCount(), 5);
}

TEST_F(ArchiveGrouping, TheBoxAndTheFieldChooserFollowTheirCommands) {
  frame->resize(900, 500);
  // Qt reports a child widget as visible only once its window is shown, so the visibility checks
  // below depend on this.
  frame->show();
  view->RunHeaderCommand(4, Modified);
  EXPECT_TRUE(view->GroupByBox()->isVisible());
  EXPECT_EQ(view->GroupByBox()->Captions(), QStringList{"Modified"});
  view->RunHeaderCommand(5, -1);
  EXPECT_FALSE(view->GroupByBox()->isVisible());
  EXPECT_TRUE(view->GroupingProxy()->IsGrouped()) << "hiding the box keeps the groups";
  // With the box hidden the header moves up to the top edge, leaving no gap.
  EXPECT_EQ(view->header()->geometry().top(), view->contentsRect().top());

  view->RunHeaderCommand(1, Path);
  view->RunHeaderCommand(1, Crc);
  view->RunHeaderCommand(6, -1);
  ASSERT_NE(view->FieldChooser(), nullptr);
  QListWidget* hidden = view->FieldChooser()->List();
  ASSERT_EQ(hidden->count(), 2);
  // Path was removed first, yet CRC is listed first: the chooser does not follow the order of
  // removal.
  EXPECT_EQ(hidden->item(0)->text(), "CRC");
  EXPECT_EQ(hidden->item(1)->text(), "Path");
  view->FieldChooser()->ShowColumnOfRow(1);
  EXPECT_FALSE(view->header()->isSectionHidden(Path));
  EXPECT_TRUE(view->header()->isSectionHidden(Crc));
  // Path left the chooser above, so bringing CRC back through its Columns entry empties the same
  // list widget.
  view->RunHeaderCommand(500 + Crc, -1);
  EXPECT_EQ(hidden->count(), 0) << "the chooser follows the Columns menu";
}

TEST_F(ArchiveGrouping, SelectionTotalsActivationAndOperationsReachTheRightMembers) {
  view->RunHeaderCommand(4, Original);
  archive_fixtures::SelectRows(view, {"c.log", "a.txt"});
  const SelectionTotals totals = view->SelectedTotals();
  EXPECT_EQ(totals.files, 2u);
  // 300 bytes of c.log and 100 of a.txt.
  EXPECT_EQ(totals.uncompressed, 400u);
  ASSERT_TRUE(frame->Controller().BuildSelectionList(archive_jobs::MemberSource::SelectedRows));
  // The names come in list order, not in the order the rows were selected.
  EXPECT_EQ(frame->Controller().OperationList().selectionNames, (QStringList{"a.txt", "c.log"}));

  view->selectAll();
  EXPECT_EQ(view->SelectedTotals().files, 4u) << "group rows are never selected";
  EXPECT_EQ(view->SelectedTotals().folders, 1u);

  // Only which member would be viewed counts here.
  // Every receiver the view has for it goes, its own viewer among them.
  ASSERT_TRUE(QObject::disconnect(view, QMetaMethod::fromSignal(&CParvelOstrelQenListView::viewFileRequested), view,
                                  QMetaMethod()));
  QSignalSpy viewed(view, &CParvelOstrelQenListView::viewFileRequested);
  archive_fixtures::SelectRows(view, {"old.txt"});
  ASSERT_TRUE(view->ActivateSelectedRow());
  ASSERT_EQ(viewed.size(), 1);
  // The signal carries an index into the archive's members, not a row of the view, so looking up
  // the name shows that the group rows were left out of the count.
  const int member = viewed.first().first().toInt();
  EXPECT_EQ(RecordText(frame->Controller().Browser().Members()[member].Name()), "old.txt");
}

}  // namespace
