/*
 * Checks the pane and status bar texts against hand-filled records and totals, without a window.
 * The fixture fills the string table before each test, because captions and status sentences are
 * read from it and rows are then found by their caption. The tests cover a full record, a null
 * one, and a table of selections that reaches each form of the status line.
 */
#include "desk/archive/logic/archive_properties.h"

#include <gtest/gtest.h>

#include "desk/archive/logic/archive_texts.h"

namespace {

class ArchiveProperties : public ::testing::Test {
 protected:
  void SetUp() override { AddArchiveWindowTexts(); }
};

// Gives the first match over all categories, or null; the pointer aims into the vector passed in
// and is valid only as long as that is.
const PropertyRow* Row(const std::vector<PropertyCategory>& categories, const char* caption) {
  for (const PropertyCategory& category : categories)
    for (const PropertyRow& row : category.rows)
      if (row.caption == caption) return &row;
  return nullptr;
}

TEST_F(ArchiveProperties, TheArchiveRowsAsTheyAreShown) {
  ArchiveInfoRecord info;
  info.path = BStr::FromUtf8("/data/big.zip");
  info.lowestVersionNeeded = 45;
  info.fileCount = 1234567;
  info.folderCount = 3;
  info.totalUncompressedSize = 100;
  info.totalCompressedSize = 250;  // grew: the ratio stops at 100%
  info.encryptedCount = 2;
  // The file size does not fit in 32 bits, so a narrowing on its way to the text would show in the
  // "Size" row.
  const auto categories = archive_properties::Categories(&info, "/data/big.zip", 5'000'000'000ull, QString());
  const std::pair<const char*, const char*> expected[] = {
      {"Type", ".zip"},    {"Path", "/data/big.zip"},      {"Size", "5,000,000,000 bytes"},
      {"Min Ver", "4.05"}, {"Install Path", "N/A"},        {"Files", "1,234,567"},
      {"Folders", "3"},    {"Original Size", "100 bytes"}, {"Compressed Size", "250 bytes"},
      {"Ratio", "100.0%"}, {"Encrypted Files", "2"},       {"Comment", "Not Present"},
      {"Content", ""},     {"Files Selected", "none"},     {"Selection Ratio", "N/A"},
  };
  for (const auto& [caption, value] : expected) {
    const PropertyRow* row = Row(categories, caption);
    // Ends the test at a missing caption, before the row is dereferenced.
    ASSERT_NE(row, nullptr) << caption;
    EXPECT_EQ(row->value.toStdString(), value) << caption;
  }
  EXPECT_FALSE(Row(categories, "Files Selected")->describe);
  // Five categories of the archive and the selection's; stops the test before the index below
  // could run past the end.
  ASSERT_EQ(categories.size(), 6u);
  EXPECT_FALSE(categories[1].expanded);  // Installation, without a setup program
  EXPECT_EQ(archive_properties::VersionText(20), "2.00");
  EXPECT_EQ(archive_properties::RatioText(1, 3), "33.3%");
}

TEST_F(ArchiveProperties, WithoutARecordOnlyTheWarningRowStands) {
  const auto categories = archive_properties::Categories(nullptr, "/x.zip", 0, QString());
  ASSERT_EQ(categories.size(), 1u);
  EXPECT_EQ(categories[0].caption, "ZIP Information");
  ASSERT_EQ(categories[0].rows.size(), 1u);
  EXPECT_EQ(categories[0].rows[0].caption, "Warning");
  EXPECT_EQ(categories[0].rows[0].value, "ZIP File Information N/A, Please Retry");
}

struct SelectionCase {
  SelectionTotals totals;
  bool loaded;
  const char* status;
  const char* ratio;
};

TEST_F(ArchiveProperties, TheSelectionIsSummedUpInTheStatusBar) {
  // The totals are files, folders, uncompressed and compressed size, in that order. The single
  // folder shows that the ratio is cut, not rounded: 29105 of 41901 is 694.6 thousandths and reads
  // "69.4%".
  const SelectionCase cases[] = {
      {{2, 1, 2000, 1000},
       true,
       "2 file(s), 1 folder(s) in selection [Original 2,000 bytes, Compressed 1,000, Ratio: 50%].",
       "50.0%"},
      // The ratio is the archive's: a stored member is 100%, one that grew stops there.
      {{1, 0, 3000, 3000}, true, "1 files selected [Original: 3,000 bytes, Compressed: 3,000, Ratio: 100%].", "100.0%"},
      {{1234, 0, 1000, 2000},
       true,
       "1,234 files selected [Original: 1,000 bytes, Compressed: 2,000, Ratio: 100%].",
       "100.0%"},
      {{3, 2, 0, 0}, true, "3 files, 2 folders in selection.", "0.0%"},
      {{3, 0, 10, 0}, true, "3 files selected.", "0.0%"},
      {{0, 1, 41901, 29105}, true, "1 folders selected.", "69.4%"},
      {{0, 0, 0, 0}, true, "No Items Selected", "0.0%"},
      {{0, 0, 0, 0}, false, "Ready. No ZIP File Loaded...", "0.0%"},
  };
  for (const SelectionCase& test : cases) {
    const SelectionSummary summary = archive_properties::Selection(test.totals, test.loaded);
    EXPECT_EQ(summary.status.toStdString(), test.status);
    // The ratio says little about which case failed, so the status text is printed with it.
    EXPECT_EQ(summary.ratio.toStdString(), test.ratio) << test.status;
  }
  const SelectionSummary plain = archive_properties::Selection({1, 0, 1234567, 12}, true);
  EXPECT_EQ(plain.original, "1,234,567");  // plain numbers in the pane, no "bytes"
  EXPECT_EQ(plain.files, "1");
}

}  // namespace
