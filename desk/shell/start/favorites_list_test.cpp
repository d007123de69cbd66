/*
 * Checks the favourites against real files in test folders and against the registry store. The
 * Load and Save tests first fill the Favorites key through the Store helper, which goes round
 * CFavoritesList, and StoredValue reads single values back the same way. The remaining tests work
 * on rows in memory or on the free text functions and need no stored values.
 */
#include "desk/shell/start/favorites_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/test_env.h"

namespace {

// Deletes the whole key first, so values left by another test cannot appear among the new ones.
void Store(const std::vector<std::string>& values) {
  registry::Store store;
  store.DeleteKey(CFavoritesList::kKey, true);
  for (size_t i = 0; i < values.size(); ++i)
    store.SetString(CFavoritesList::kKey, "Favorite" + std::to_string(i), values[i]);
}

// "-" stands for a value that could not be read, which keeps it apart from a stored empty string.
std::string StoredValue(int index) {
  registry::Value value;
  return registry::Store().GetValue(CFavoritesList::kKey, "Favorite" + std::to_string(index), &value) == registry::kOk
             ? value.text
             : "-";
}

TEST(FavoritesList, LoadSkipsMissingFilesAndRepeatsOfOneFile) {
  const std::string dir = parvel_test::MakeDir("favorites-load");
  for (const char* name : {"a.zip", "A.zip", "b.zip"}) parvel_test::WriteFile(dir + "/" + name, "x");
  ASSERT_EQ(symlink((dir + "/b.zip").c_str(), (dir + "/link.zip").c_str()), 0);
  // Seven values give three rows: gone.zip does not exist, "./a.zip" repeats the first row, b.zip
  // repeats link.zip, which comes earlier and points to it, and the last value is empty.
  Store({dir + "/a.zip", dir + "/gone.zip", dir + "/A.zip", dir + "/./a.zip", dir + "/link.zip", dir + "/b.zip", ""});

  const struct {
    std::string current;
    bool listed;
  } cases[] = {{"", false}, {dir + "/b.zip", true}, {dir + "/B.zip", false}, {dir + "/sub/../a.zip", true}};
  for (const auto& c : cases) {
    CFavoritesList list;
    EXPECT_EQ(list.Load(c.current), c.listed) << c.current;
    // Case variants are two files; a path through "." or a link is the file it names.
    EXPECT_EQ(list.Rows(), (std::vector<std::string>{dir + "/a.zip", dir + "/A.zip", dir + "/link.zip"}));
  }
}

TEST(FavoritesList, SaveWritesWhatLoadReadsBackAndDropsTheRest) {
  const std::string dir = parvel_test::MakeDir("favorites-save");
  std::vector<std::string> paths;
  for (int i = 0; i < 41; ++i) {
    paths.push_back(dir + "/f" + std::to_string(i) + ".zip");
    parvel_test::WriteFile(paths.back(), "x");
  }
  Store({paths[0], paths[1], paths[2]});
  CFavoritesList list;
  list.Load("");
  // Adds 38 rows above the three loaded ones, 41 in all. The order becomes f40 down to f3, then
  // f0, f1, f2, so f2 is the row past the limit.
  for (int i = 3; i < 41; ++i) list.InsertTop(paths[i]);
  EXPECT_TRUE(list.IsFull());
  ASSERT_TRUE(list.Save());
  EXPECT_EQ(StoredValue(0), paths[40]);
  EXPECT_EQ(StoredValue(39), paths[1]);  // the stored rows came after the inserted ones
  EXPECT_EQ(StoredValue(40), "-");       // never written: it would not be read back

  CFavoritesList again;
  again.Load("");
  EXPECT_EQ(again.Rows().size(), 40u);
  // Indices 0 to 37 are f40 down to f3, which leaves f0 and f1.
  again.Remove({0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37});
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(StoredValue(0), paths[0]);
  EXPECT_EQ(StoredValue(1), paths[1]);
  // The second Save has to remove the 38 values that the first one wrote past the new end.
  EXPECT_EQ(StoredValue(2), "-");
  EXPECT_EQ(StoredValue(39), "-");
}

TEST(FavoritesList, RemoveKeepsTheOtherRowsInOrder) {
  CFavoritesList list;
  // Each path goes on top of the one before, so the list reads /1 to /6.
  for (const char* path : {"/6", "/5", "/4", "/3", "/2", "/1"}) list.InsertTop(path);
  // Unsorted, with a repeat and an index out of range: only /2 at index 1 and /5 at index 4 may
  // go.
  list.Remove({4, 1, 4, 99});
  EXPECT_EQ(list.Rows(), (std::vector<std::string>{"/1", "/3", "/4", "/6"}));
}

TEST(FavoritesList, AddedNamesGetTheFiltersExtensionUnlessTheyEndWithIt) {
  // Filters 0 and 8 lie just outside the valid range on either side and leave the name alone.
  const struct {
    const char* name;
    int filter;
    const char* expected;
  } cases[] = {
      {"/data/backup", 2, "/data/backup.jar"},
      {"/data/backup.JAR", 2, "/data/backup.JAR"},
      {"/data/x.zip.bak", 1, "/data/x.zip.bak.zip"},  // holding the extension is not ending with it
      {"/data/a.zip/inner", 1, "/data/a.zip/inner.zip"},
      {"/data/old.tgz", 7, "/data/old.tgz"},
      {"/data/plain", 0, "/data/plain"},
      {"/data/plain", 8, "/data/plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(FavoriteWithExtension(c.name, c.filter), c.expected) << c.name;
}

// The four calls reach the four different returns of the function, in an order other than that of
// its tests.
TEST(FavoritesList, OpeningMessageNamesWhatTheDialogFound) {
  EXPECT_EQ(FavoritesOpeningMessage(false, "/d/new.zip", false),
            "Press Save to add ZIP File 'new.zip' to your favorites list...");
  EXPECT_EQ(FavoritesOpeningMessage(true, "/d/old.zip", false),
            "Current ZIP File 'old.zip' is already in the favorites list");
  EXPECT_EQ(FavoritesOpeningMessage(false, "", true),
            "No ZIP Files Detected in ZIP Favorites List! Press the Add ZIP button to add ZIP Files to Favorites.");
  EXPECT_EQ(FavoritesOpeningMessage(false, "", false),
            "Select the ZIP File you would like to open and press the 'Save' button");
  EXPECT_EQ(FavoritesCountText(3), "3 favorite items in list.");
}

}  // namespace
