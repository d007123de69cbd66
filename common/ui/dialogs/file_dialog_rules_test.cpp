/*
 * Checks the dialog rules as plain functions, with no window shown: the lists built from an Add
 * selection, option tables, extraction destinations, filter texts and the recent-folder history.
 * Tests that need real paths call MakeTree, which lays out one folder and one file under the
 * system's temporary folder. The history test runs two CProfileHistory objects over one registry
 * store, so the second reads what the first saved. Its steps depend on one another and must keep
 * their order.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <filesystem>

#include "common/ui/dialogs/add_files_rules.h"
#include "common/ui/dialogs/extended_file_rules.h"
#include "common/ui/dialogs/extract_to_rules.h"
#include "common/ui/dialogs/profile_history.h"
#include "platform/winbase/item_list.h"

namespace {

namespace fs = std::filesystem;

// Returns the same fixed path on each call and leaves the tree in place afterwards, so it must
// work when the tree is already there: create_directories accepts existing folders, and opening
// the file for writing creates or empties it. Tests rely on "gone" not being made here.
fs::path MakeTree() {
  const fs::path base = fs::temp_directory_path() / "rules";
  fs::create_directories(base / "Docs");
  // The temporary QFile closes at the end of the statement, which leaves an empty file; the space
  // in its name shows that names are quoted in the lists.
  QFile(QString::fromStdString((base / "a b.txt").string())).open(QIODevice::WriteOnly);
  return base;
}

TEST(AddFilesRules, ListsForASelection) {
  const QString base = QString::fromStdString(MakeTree().string());
  const struct {
    QStringList selected;
    QString names;
    QString relatives;
    bool folder;
  } cases[] = {
      {{"Docs"}, "\"" + base + "/Docs/*.*\" ", "\"Docs/*.*\" ", true},
      {{"a b.txt"}, "\"" + base + "/a b.txt\" ", "\"a b.txt\" ", false},
      {{"say\"hi\".txt"}, "\"" + base + "/say\"\"hi\"\".txt\" ", "\"say\"\"hi\"\".txt\" ", false},
      {{"Docs", "a b.txt"}, "\"" + base + "/Docs/*.*\" \"" + base + "/a b.txt\" ", "\"Docs/*.*\" \"a b.txt\" ", true},
  };
  for (const auto& c : cases) {
    const AddFilesSelection s = CollectAddFilesSelection(base, c.selected);
    EXPECT_EQ(s.folder, base + "/");
    EXPECT_EQ(s.namesList, c.names) << c.selected.join(',').toStdString();
    EXPECT_EQ(s.relativeList, c.relatives);
    EXPECT_EQ(s.folderChosen, c.folder);
  }
  // Whatever a name holds, its list reads back as that very name, one item for each.
  const QStringList hostile = {"say \"hi there\".txt", "\"lead.txt", "comma, name.txt",
                               "new\nline.txt",        "tab\t.txt",  "trailing quote\""};
  const AddFilesSelection all = CollectAddFilesSelection(base, hostile);
  std::vector<std::string> expected;
  for (const QString& name : hostile) expected.push_back(name.toStdString());
  // ItemNames parses the finished list, so quoting and parsing are checked against each other: a
  // comma, tab or line break inside quotes must not split an item, and a doubled quote must come
  // back as one.
  EXPECT_EQ(ItemNames(all.relativeList.toStdString()), expected);
}

// Indexes 7 and -1 show the fallback: they give the same value as row 0 of their table, 4 for the
// actions and 0 for the levels.
TEST(AddFilesRules, OptionTables) {
  const struct {
    std::span<const AddFilesOptionRow> table;
    int index;
    int value;
  } cases[] = {{kAddFilesActions, 0, 4}, {kAddFilesActions, 1, 3}, {kAddFilesActions, 2, 1},
               {kAddFilesActions, 7, 4}, {kAddFilesLevels, 0, 0},  {kAddFilesLevels, 2, 5},
               {kAddFilesLevels, 4, 9},  {kAddFilesLevels, -1, 0}, {kAddFilesPathModes, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(AddFilesOptionValue(c.table, c.index), c.value) << c.index;
}

TEST(ExtractToRules, OverwriteRowsSpecificationAndDestination) {
  // Rows and modes are numbered differently (row 0 is mode 3, row 2 is mode 2), so the round trip
  // over the three rows guards both directions. A mode with no row, such as 5, gives -1.
  for (int row = 0; row < 3; ++row) EXPECT_EQ(OverwriteRowOfMode(OverwriteModeOfRow(row)), row);
  EXPECT_EQ(OverwriteModeOfRow(2), 2);
  EXPECT_EQ(OverwriteModeOfRow(0), 3);
  EXPECT_EQ(OverwriteRowOfMode(5), -1);
  // Only 770 uses the typed specification; 768 replaces it with "*.*" and 769 gives an empty one.
  EXPECT_EQ(ExtractFileSpecification(768, "*.txt"), "*.*");
  EXPECT_EQ(ExtractFileSpecification(769, "*.txt"), "");
  EXPECT_EQ(ExtractFileSpecification(770, "*.txt"), "*.txt");
  const fs::path base = MakeTree();
  EXPECT_EQ(CheckDestinationFolder(QString::fromStdString(base.string())), DestinationCheck::Usable);
  EXPECT_EQ(CheckDestinationFolder(QString::fromStdString((base / "a b.txt").string())), DestinationCheck::NotAFolder);
  // One missing level and three missing levels both count as Missing, because the nearest level
  // that exists is a folder in which the rest can be made.
  EXPECT_EQ(CheckDestinationFolder(QString::fromStdString((base / "gone").string())), DestinationCheck::Missing);
  EXPECT_EQ(CheckDestinationFolder(QString::fromStdString((base / "gone/deeper/still").string())),
            DestinationCheck::Missing);
  // Below a file no folder can be made, whoever runs it.
  EXPECT_EQ(CheckDestinationFolder(QString::fromStdString((base / "a b.txt/sub").string())),
            DestinationCheck::Unreachable);
  // The climb from a missing path stops at the first level that exists, even when that is a file;
  // here two levels are dropped.
  EXPECT_EQ(NearestExistingLevel(QString::fromStdString((base / "a b.txt/sub/deeper").string())),
            QString::fromStdString((base / "a b.txt").string()));
  EXPECT_EQ(CheckDestinationFolder("  "), DestinationCheck::Empty);
}

TEST(ExtendedFileRules, FilterTextAndFlags) {
  EXPECT_EQ(ConvertFilterText("ZIP Files|*.zip|"), QStringList{"ZIP Files (*.zip)"});
  // Semicolons between patterns become the spaces Qt expects, and the closing "||" must not add an
  // empty filter.
  EXPECT_EQ(ConvertFilterText("Archives|*.zip;*.jar|All|*.*||"), (QStringList{"Archives (*.zip *.jar)", "All (*.*)"}));
  EXPECT_TRUE(ConvertFilterText("").isEmpty());
  // The mask drops the multiple-selection flag and keeps the overwrite prompt.
  EXPECT_EQ((OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT) & kPromptFileNameFlags, OFN_OVERWRITEPROMPT);
}

constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Parvel\\Test";

TEST(ProfileHistory, FiftyEntriesCaseVariantsAndMissingFolders) {
  const fs::path base = MakeTree();
  registry::Store store;
  CProfileHistory history(kKey, store);
  history.SetMaxEntries(CProfileHistory::kFolderMaximum);
  history.LoadHistory("FolderHistory", "Folder", true);
  // The 51 entries /f0 to /f50 exceed the limit of 50 by one. Each goes to the front, so /f0 falls
  // off the end and /f1 becomes the last.
  for (int i = 0; i < 51; ++i) history.AddEntry("/f" + std::to_string(i));
  ASSERT_EQ(history.Entries().size(), 50u);
  EXPECT_EQ(history.Entries().front(), "/f50");
  EXPECT_EQ(history.Entries().back(), "/f1");  // the oldest went
  // The blanks are trimmed and the comparison ignores case, so this replaces /f49, moves to the
  // front in its new spelling and leaves the count at 50.
  history.AddEntry("  /F49 ");
  EXPECT_EQ(history.Entries().front(), "/F49");
  EXPECT_EQ(history.Entries().size(), 50u);
  history.SaveHistory("/F49", false);

  // Existing-only: the missing folders are not loaded, and the next save deletes their values.
  CProfileHistory again(kKey, store);
  again.SetMaxEntries(50);
  again.SetExistingOnly(true);
  // The returned text is the one saved last and is not filtered by existence, while the entry list
  // is; hence "/F49" comes back although no entry is loaded.
  EXPECT_EQ(again.LoadHistory("FolderHistory", "Folder", true), "/F49");
  EXPECT_TRUE(again.Entries().empty());
  again.SaveHistory(base.string(), true);
  registry::Value value;
  EXPECT_EQ(store.GetValue(std::string(kKey) + "\\FolderHistory", "Folder0000", &value), registry::kOk);
  EXPECT_EQ(value.text, base.string());
  // The earlier save had filled many numbered values. With one entry left, Folder0000 holds it and
  // Folder0001 must be gone, while the unnumbered "Folder" value holds the current text.
  EXPECT_EQ(store.GetValue(std::string(kKey) + "\\FolderHistory", "Folder0001", &value), registry::kNotFound);
  EXPECT_EQ(store.GetValue(std::string(kKey) + "\\FolderHistory", "Folder", &value), registry::kOk);
  EXPECT_EQ(value.text, base.string());
}

}  // namespace
