/*
 * Checks the list model's cells, sorting and check-out display by reading them through the model's
 * public interface, as a view would. One test loads a sample ZIP through a whole window and
 * compares the cells with the loaded records; the others put the model on a small hand-made
 * browser whose values are known exactly. The helpers find rows by their shown name, so most
 * checks do not depend on where a row stands.
 */
#include "desk/archive/window/archive_list_model.h"

#include <QFont>
#include <QIcon>

#include <string>

#include "desk/archive/testing/archive_fixtures.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "platform/ui/report_view.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using ArchiveListModel = parvel_ui_test::QtTest;
using namespace list_column;

QString Cell(const QAbstractItemModel& model, int row, int column, int role = Qt::DisplayRole) {
  return model.data(model.index(row, column), role).toString();
}

// A missing name gives -1, for which the model returns an invalid index and Cell an empty text; a
// check that expects an empty cell would then pass as well.
int RowNamed(const QAbstractItemModel& model, const QString& name) {
  for (int row = 0; row < model.rowCount(); ++row)
    if (Cell(model, row, Name) == name) return row;
  return -1;
}

std::string Names(const QAbstractItemModel& model) {
  std::string names;
  for (int row = 0; row < model.rowCount(); ++row) names += (row ? "," : "") + Cell(model, row, Name).toStdString();
  return names;
}

TEST_F(ArchiveListModel, EveryColumnOfAZipListingAsTheRowsShowIt) {
  CChildFrame frame(ArchiveWindowServices{});
  CTabManagerListView& view = *frame.ListView();
  const QString path = QString::fromStdString(archive_fixtures::SampleZip());
  // The load must succeed before anything else is read, so it is asserted rather than expected.
  ASSERT_EQ(frame.Controller().LoadArchive(&path, nullptr), 0);
  const QAbstractItemModel& model = *view.model();
  const char* captions[Count] = {"Icon", "Check Out", "Importance", "Name",   "Original",   "Compressed", "Modified",
                                 "Type", "Ratio",     "CRC",        "Method", "Encryption", "Attribute",  "Path"};
  ASSERT_EQ(model.columnCount(), Count);
  for (int column = 0; column < Count; ++column)
    EXPECT_EQ(CArchiveListModel::Caption(column).toStdString(), captions[column]);
  EXPECT_EQ(Names(model), "b,docs,B.txt,c.txt,readme.txt");

  const int file = RowNamed(model, "readme.txt");
  // Goes from the row to the entry position, then to the entry and its record. Taking the expected
  // texts from the record tests this mapping without tying the test to the packed size or the date
  // of the sample.
  const ArchiveItemRecord& member =
      frame.Controller()
          .Browser()
          .Members()[frame.Controller().Browser().Entries()[view.Model().EntryPosition(file)].index];
  EXPECT_EQ(Cell(model, file, Original), "2400");
  EXPECT_EQ(Cell(model, file, Compressed), QString::number(member.compressedSize));
  EXPECT_EQ(Cell(model, file, Ratio), RecordText(member.RatioText()));
  EXPECT_EQ(Cell(model, file, Method), RecordText(member.MethodText()));
  EXPECT_EQ(Cell(model, file, Crc), RecordText(member.CrcText()));
  EXPECT_TRUE(Cell(model, file, Crc).startsWith("0x"));
  EXPECT_EQ(Cell(model, file, Modified), RecordText(member.DateTimeText()));
  EXPECT_EQ(Cell(model, file, Attribute), RecordText(member.AttributesText()));
  EXPECT_EQ(Cell(model, file, Encryption), "None");
  EXPECT_FALSE(Cell(model, file, Type).isEmpty());
  EXPECT_EQ(Cell(model, file, Path), "");
  EXPECT_FALSE(model.data(model.index(file, Name), Qt::FontRole).isValid());
  // An unmarked, unencrypted file gives the base numbers: 6 + 0, 3 + 0 and 9 + 0.
  EXPECT_EQ(model.data(model.index(file, Icon), kIconIndexRole).toInt(), 6);
  EXPECT_EQ(model.data(model.index(file, CheckOut), kIconIndexRole).toInt(), 3);
  EXPECT_EQ(model.data(model.index(file, Importance), kIconIndexRole).toInt(), 9);
  EXPECT_FALSE(model.data(model.index(file, Icon), Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_TRUE(Cell(model, file, Icon).isEmpty());

  const int folder = RowNamed(model, "docs");
  for (int column : {Original, Compressed, Ratio}) EXPECT_EQ(Cell(model, folder, column), "N/A") << column;
  EXPECT_EQ(Cell(model, folder, Method), "Stored");
  EXPECT_TRUE(model.data(model.index(folder, Name), Qt::FontRole).value<QFont>().bold());
  EXPECT_TRUE(model.data(model.index(folder, Crc), Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(model.data(model.index(folder, Icon), kIconIndexRole).toInt(), 7);
  EXPECT_FALSE(Cell(model, folder, Type).isEmpty());
  EXPECT_NE(Cell(model, folder, Type), Cell(model, file, Type));
  EXPECT_FALSE(Cell(model, folder, Modified).isEmpty());  // the first member under it
}

// A folder of three files whose texts order differently from their values.
CArchiveBrowser SortFixture() {
  // As texts, "10" and "100" come before "9", "01/02/2024" before "12/31/2023" and "10.0%" before
  // "9.5%", so a sort that compares texts fails. The two deeper names produce the folders f and g,
  // with totals of 1 and 5.
  struct {
    const char* name;
    std::uint64_t size;
    const char* date;
    const char* ratio;
  } files[] = {{"top/a.bin", 10, "01/02/2024  10:00:00", "9.5%"},
               {"top/b.bin", 9, "12/31/2023  23:00:00", "10.0%"},
               {"top/c.bin", 100, "06/15/2023  08:00:00", "50.0%"},
               {"top/f/x", 1, "01/01/2020  00:00:00", "0.0%"},
               {"top/g/y", 5, "01/01/2021  00:00:00", "0.0%"}};
  ArchiveItemVector members;
  for (const auto& file : files) {
    ArchiveItemRecord member;
    member.SetName(file.name);
    member.uncompressedSize = member.compressedSize = file.size;
    member.SetDateTimeText(file.date);
    member.SetRatioText(file.ratio);
    members.push_back(std::move(member));
  }
  // b.bin becomes the one marked entry. The mark is set before the vector is moved into the
  // browser.
  members[1].checkOutMark = 2;
  CArchiveBrowser browser;
  // The entries are built from the members, so the members go in first.
  browser.SetMembers(std::move(members));
  browser.BuildFolderEntries("top\\");
  return browser;
}

TEST_F(ArchiveListModel, SortsKeepTheUpRowAndFoldersFirstAndCompareValues) {
  // The model keeps a pointer to this browser, so the browser is declared first and destroyed
  // last.
  CArchiveBrowser browser = SortFixture();
  CArchiveListModel model(&browser);
  model.ResetRows();
  // Before any sort the rows stand in the browser's entry order, which here is the reverse of the
  // names. Ties in the cases below fall back to it.
  EXPECT_EQ(Names(model), "<..UP>,g,f,c.bin,b.bin,a.bin");
  const struct {
    int column;
    Qt::SortOrder order;
    const char* rows;
  } cases[] = {
      {Original, Qt::AscendingOrder, "<..UP>,f,g,b.bin,a.bin,c.bin"},
      {Original, Qt::DescendingOrder, "<..UP>,g,f,c.bin,a.bin,b.bin"},
      {Modified, Qt::AscendingOrder, "<..UP>,f,g,c.bin,b.bin,a.bin"},
      {Ratio, Qt::AscendingOrder, "<..UP>,g,f,a.bin,b.bin,c.bin"},
      {Name, Qt::AscendingOrder, "<..UP>,f,g,a.bin,b.bin,c.bin"},
      {CheckOut, Qt::DescendingOrder, "<..UP>,g,f,b.bin,c.bin,a.bin"},
      {-1, Qt::AscendingOrder, "<..UP>,g,f,c.bin,b.bin,a.bin"},
  };
  // All cases run on the same model, so each also shows that nothing of the previous order
  // remains. By ratio the folders tie at -1 and stay g, f. By check-out descending, b.bin leads
  // with 5, while c.bin and a.bin tie at 3 and keep their entry order. Column -1 brings the first
  // order back.
  for (const auto& test : cases) {
    model.sort(test.column, test.order);
    EXPECT_EQ(Names(model), test.rows) << "column " << test.column << " order " << test.order;
  }
}

TEST_F(ArchiveListModel, ACheckOutMarkShowsItsIconAndPreviewLine) {
  CArchiveBrowser browser = SortFixture();
  CArchiveListModel model(&browser);
  model.ResetRows();
  const int marked = RowNamed(model, "b.bin");
  // Mark 2 gives icon 3 + 2 = 5.
  EXPECT_EQ(model.data(model.index(marked, CheckOut), kIconIndexRole).toInt(), 5);
  EXPECT_EQ(Cell(model, marked, Icon, kPreviewTextRole),
            "  Item decompressed, awaiting Modifications for Check In operations...");
  EXPECT_TRUE(Cell(model, RowNamed(model, "a.bin"), Icon, kPreviewTextRole).isEmpty());
  // The fixture has no entry with mark 1 or 3, so their lines are asked for directly.
  EXPECT_EQ(CArchiveListModel::PreviewText(1),
            "  Marked for Check Out! After CheckOut will prompt for (re)adding to ZIP if modified...");
  EXPECT_EQ(CArchiveListModel::PreviewText(3), "  Item recompressed! CheckIn Status - Ok!");
  EXPECT_TRUE(CArchiveListModel::PreviewText(0).isEmpty());
}

}  // namespace
