// The batch tool's ZIP lists shown in groups, over ZIP files made by zip: the header menu's grouping
// entries, group rows with date captions, the group rows' menu, and the records behind the selection
// reaching the per-ZIP operations.
#include <QHeaderView>
#include <QMenu>
#include <QSortFilterProxyModel>

#include <ctime>

#include "batch/testing/batch_frame_fixture.h"
#include "batch/zip_list_view.h"
#include "common/ui/testing/header_menu_probe.h"
#include "testing/test_env.h"

namespace {

using parvel_test::RunTool;

// One entry a row: a group row's caption in brackets, else the ZIP Name cell.
std::string Shown(const CAdvancedItemsListViewReport& view) {
  // Reads the rows as the view's model gives them now, so members of a closed group are missing. A
  // row counts as a group row when its first column has a value for kGroupLevelRole.
  QStringList rows;
  const QAbstractItemModel* model = view.model();
  for (int row = 0; row < model->rowCount(); ++row) {
    const QModelIndex first = model->index(row, 0);
    rows << (first.data(kGroupLevelRole).isValid() ? "[" + first.data().toString() + "]"
                                                   : model->index(row, CZipListModel::kName).data().toString());
  }
  return rows.join(',').toStdString();
}

// Gives each test three real ZIP files whose dates and sizes fall into different groups, already
// added to the frame's list.
class ZipListGrouping : public BatchFrameFixture {
 protected:
  void SetUp() override {
    BatchFrameFixture::SetUp();
    folder_ = parvel_test::MakeDir("zips");
    parvel_test::WriteFile(folder_ + "/a.txt", std::string(3000, 'a'));
    // new.zip and big.zip are written today, old.zip years ago.
    for (const char* name : {"old.zip", "new.zip", "big.zip"}) {
      // -0 stores without compressing, so the sizes follow from the contents: old.zip and new.zip
      // come to a little over 3000 bytes, big.zip to a little over 8000. The size groups expected
      // below, 4KB and 9KB, rest on this.
      std::vector<std::string> argv = {"zip", "-q", "-0", name, "a.txt"};
      if (std::string(name) == "big.zip") argv.push_back("a.txt");
      // The tool runs inside folder_, so the archives and their entries can be given by bare
      // names.
      EXPECT_EQ(RunTool(argv, nullptr, folder_), 0);
      if (std::string(name) == "big.zip") {
        parvel_test::WriteFile(folder_ + "/b.bin", std::string(5000, 'b'));
        EXPECT_EQ(RunTool({"zip", "-q", "-0", name, "b.bin"}, nullptr, folder_), 0);
      }
    }
    // Must follow the zip runs, which would set a new date, and come before the records are made
    // from the files below.
    EXPECT_EQ(RunTool({"touch", "-d", "2001-02-03 04:05:06", folder_ + "/old.zip"}), 0);
    for (const char* name : {"old.zip", "new.zip", "big.zip"})
      List()->AddZipItemRow(zip_rows::RecordOfFile(folder_ + "/" + name), QString(), false);
  }
  CAdvancedItemsListViewReport* List() { return frame_->GetExplorerListView(false); }

  std::string folder_;
};

TEST_F(ZipListGrouping, TheHeaderMenuOffersGroupingAndTheBoxShowsFromTheStart) {
  EXPECT_TRUE(List()->Grouping().BoxShown()) << "a new list shows its group-by box";
  std::unique_ptr<QMenu> menu = List()->BuildHeaderMenu(CZipListModel::kModified);
  QStringList texts;
  for (QAction* action : menu->actions()) texts << action->text();
  // Separators have an empty text and show as "||". Counting them, "Group by this field" is action
  // 5 and "Group by box" is action 6, the positions used below.
  EXPECT_EQ(texts.join('|'),
            "Arrange By|Columns|Sort &Ascending|Sort Des&cending||&Group by this field|Group &by box||"
            "&Remove column|Field &Chooser||A&lignment|Best &Fit");
  const QList<QAction*> arrange = menu->actions().first()->menu()->actions();
  EXPECT_EQ(arrange.last()->text(), "Show in groups");
  EXPECT_EQ(arrange.last()->data().toInt(), 100 + CZipListModel::kColumnCount);
  EXPECT_TRUE(menu->actions()[6]->isChecked()) << "Group by box";

  List()->RunHeaderCommand(List()->ShowInGroupsCommand(), -1);
  // The menu is built again because the first one was made before the command ran; its entries
  // show the state at that time.
  menu = List()->BuildHeaderMenu(CZipListModel::kModified);
  EXPECT_FALSE(menu->actions()[5]->isEnabled()) << "no Group by this field while showing in groups";
  EXPECT_TRUE(menu->actions().first()->menu()->actions().last()->isChecked());
}

// A right click on a column's caption opens the header menu; its entries name the columns, and its
// commands act on the column clicked.
TEST_F(ZipListGrouping, ARightClickOnTheHeaderOpensItsMenu) {
  // The probe names the entries of submenus as "menu>entry" and separators as "-", so leaving out
  // names with '>' gives the top level.
  const QStringList entries = header_menu_probe::OpenHeaderMenu(*List(), CZipListModel::kName, "&Remove column");
  QStringList topLevel;
  for (const QString& entry : entries)
    if (!entry.contains('>')) topLevel << entry;
  EXPECT_EQ(topLevel.join('|').toStdString(),
            "Arrange By|Columns|Sort &Ascending|Sort Des&cending|-|&Group by this field|Group &by box|-|"
            "&Remove column|Field &Chooser|-|A&lignment|Best &Fit");
  for (const char* entry : {"Columns>ZIP Name", "Arrange By>ZIP Name", "Arrange By>Show in groups",
                            "A&lignment>Align Left", "A&lignment>Align Right", "A&lignment>Center"})
    EXPECT_TRUE(entries.contains(entry)) << entry << " in " << entries.join(", ").toStdString();
  // The hidden section shows that the chosen command reached the column that was clicked, not just
  // that the menu opened.
  EXPECT_TRUE(List()->header()->isSectionHidden(CZipListModel::kName));
}

TEST_F(ZipListGrouping, RowsStandUnderDateSizeAndStatusGroups) {
  ASSERT_EQ(Shown(*List()), "big.zip,new.zip,old.zip") << "new rows on top";
  const struct {
    int column;
    const char* shown;
  } cases[] = {
      {CZipListModel::kModified, "[Date: Older (1 item)],old.zip,[Date: Today (2 items)],big.zip,new.zip"},
      {CZipListModel::kSize, "[Size: 4KB (2 items)],new.zip,old.zip,[Size: 9KB (1 item)],big.zip"},
      {CZipListModel::kImage, "[Message status: Read (3 items)],big.zip,new.zip,old.zip"},
  };
  // Each case groups by one column and takes the grouping away again, so that the next starts from
  // an ungrouped list and its groups do not nest in the last ones.
  for (const auto& c : cases) {
    List()->RunHeaderCommand(CAdvancedItemsListViewReport::kGroupByFieldCommand, c.column);
    EXPECT_EQ(Shown(*List()), c.shown) << c.column;
    List()->RemoveGroupColumn(0);
  }
  // Sorting orders the rows inside the groups, and a grouped sort column orders the groups.
  List()->RunHeaderCommand(CAdvancedItemsListViewReport::kGroupByFieldCommand, CZipListModel::kModified);
  // "Older" has a single row, and big.zip already stood before new.zip, so the expected text is
  // the same as before the sort. What it shows is that sorting by name leaves the groups in place.
  List()->RunHeaderCommand(CAdvancedItemsListViewReport::kSortAscendingCommand, CZipListModel::kName);
  EXPECT_EQ(Shown(*List()), "[Date: Older (1 item)],old.zip,[Date: Today (2 items)],big.zip,new.zip");
  List()->RunHeaderCommand(CAdvancedItemsListViewReport::kSortDescendingCommand, CZipListModel::kModified);
  // The first 24 characters are the caption with its comma. The order of the groups is checked
  // here, and the order of the rows inside them is left open.
  EXPECT_EQ(Shown(*List()).substr(0, 24), "[Date: Today (2 items)],");

  // The group rows' menu closes and opens every group.
  std::unique_ptr<QMenu> groups = List()->BuildGroupRowMenu();
  // Closing leaves the two captions, still in the descending order set above. Opening brings back
  // five rows: two group rows and three ZIP files.
  groups->actions()[0]->trigger();
  EXPECT_EQ(Shown(*List()), "[Date: Today (2 items)],[Date: Older (1 item)]");
  groups->actions()[1]->trigger();
  EXPECT_EQ(List()->model()->rowCount(), 5);
}

TEST_F(ZipListGrouping, TheSelectedRecordsUnderGroupsAreTheOnesTheOperationsGet) {
  List()->RunHeaderCommand(CAdvancedItemsListViewReport::kGroupByFieldCommand, CZipListModel::kModified);
  ASSERT_EQ(Shown(*List()), "[Date: Older (1 item)],old.zip,[Date: Today (2 items)],big.zip,new.zip");
  QItemSelectionModel* selection = List()->selectionModel();
  // Rows 0 and 2 are captions, so 1 is old.zip and 4 is new.zip. The order asserted above is what
  // makes these numbers hold.
  for (int row : {1, 4})
    selection->select(List()->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // With captions between them, view rows and records no longer share numbers: row 4 has to give
  // new.zip, though the list holds only three records.
  const std::vector<_ZIP_SEARCH_VECTOR_ITEM> records = List()->SelectedRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].m_szZipItemFileName, "old.zip");
  EXPECT_EQ(records[1].m_szZipItemFileName, "new.zip");
  // Testing the archive by the record's own path shows that the record leads to the real file, not
  // just to the right name.
  EXPECT_EQ(List()->TestZip(QString::fromStdString(records[1].Path())), 0);

  // Rows 1 and 4 lose their selection, which leaves big.zip in row 3 as the one record, whatever
  // happens to the captions in rows 0 and 2.
  List()->InvertSelection();
  const std::vector<_ZIP_SEARCH_VECTOR_ITEM> inverted = List()->SelectedRecords();
  ASSERT_EQ(inverted.size(), 1u) << "group rows take no part";
  EXPECT_EQ(inverted[0].m_szZipItemFileName, "big.zip");
}

}  // namespace
