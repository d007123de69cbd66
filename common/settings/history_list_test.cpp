/*
 * Runs the history list against the registry store and real files, and compares the raw values as
 * well as what the list returns. Files creates the archives, since the walk drops paths whose file
 * is missing. Stored reads the values back through a store of its own, without the list's code.
 */
#include "common/settings/history_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "testing/test_env.h"

namespace {

// Has to match the default profileKey of CHistoryList joined with the section name the tests pass;
// otherwise Stored would look under another key.
constexpr const char* kKey = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Recently Opened ZIP";

// The stored values File_0000, File_0001, ... up to the first missing one.
std::vector<std::string> Stored() {
  std::vector<std::string> paths;
  registry::Store store;
  for (int i = 0;; ++i) {
    registry::Value value;
    char name[16];
    std::snprintf(name, sizeof name, "File_%04d", i);
    // Stops at a gap as well as at the end, so values below a deleted one are not reported.
    if (store.GetValue(kKey, name, &value) != registry::kOk) return paths;
    paths.push_back(value.text);
  }
}

std::vector<std::string> Files(const std::vector<std::string>& names) {
  const std::string dir = parvel_test::ScratchDir() + "/";
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    parvel_test::WriteFile(dir + name, "PK");
    paths.push_back(dir + name);
  }
  return paths;
}

TEST(HistoryList, AddEntryOrdersNewestFirst) {
  const struct {
    std::vector<int> added;     // indexes into the files, in the order added
    std::vector<int> expected;  // stored order, File_0000 first
  } cases[] = {
      {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}},
      {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}},  // a new path moves File_0000..0004 down by one
      {{0, 1, 2, 3, 4, 1}, {1, 3, 2, 4, 0}},     // File_0003 comes up; the old top takes its place
      {{0, 1, 1}, {1, 0}},                       // already at the top
  };
  for (const auto& c : cases) {
    // The expected order assumes an empty list, so the paths of the previous case must go first.
    registry::Store().DeleteKey(kKey, true);
    const std::vector<std::string> files = Files({"a.zip", "b.zip", "c.zip", "d.zip", "e.zip", "f.zip"});
    CHistoryList list("Recently Opened ZIP", "File_");
    for (int index : c.added) list.AddEntry(files[index].c_str());
    std::vector<std::string> expected;
    for (int index : c.expected) expected.push_back(files[index]);
    EXPECT_EQ(Stored(), expected);
  }
}

TEST(HistoryList, PathsDifferingInCaseAreDifferentArchives) {
  const std::vector<std::string> files = Files({"a.zip", "A.zip"});
  CHistoryList list("Recently Opened ZIP", "File_");
  list.AddEntry(files[0].c_str());
  // If the two compared equal, this call would stop at index 0 and leave only the first path.
  list.AddEntry(files[1].c_str());
  EXPECT_EQ(Stored(), (std::vector<std::string>{files[1], files[0]}));
}

TEST(HistoryList, MissingArchivesLeaveTheMenuAndTheProfile) {
  const std::vector<std::string> files = Files({"a.zip", "b.zip", "c.zip"});
  CHistoryList list("Recently Opened ZIP", "File_");
  for (const std::string& file : files) list.AddEntry(file.c_str());
  std::remove(files[1].c_str());
  // The values are c, b, a at this point; the menu's walk deletes b at index 1 and leaves c, gap,
  // a.
  EXPECT_EQ(list.MenuEntries(), (std::vector<std::string>{files[2], files[0]}));
  // The gap stays until the compaction; the menu's commands still open what they show.
  EXPECT_EQ(Stored(), std::vector<std::string>{files[2]});
  // Index 2 takes the old top, giving a, gap, c.
  EXPECT_EQ(list.UseEntry(files[0]), files[0]);
  EXPECT_EQ(list.GetFirstEntry(), files[0]);
  // This swaps the two back to c, gap, a, which Compact then rewrites as c, a.
  list.AddEntry(files[2].c_str());
  list.Compact(nullptr, nullptr);
  EXPECT_EQ(Stored(), (std::vector<std::string>{files[2], files[0]}));
}

// An empty section makes AddEntry and the walk return before they touch the store.
TEST(HistoryList, WithoutSectionNothingIsStored) {
  const std::vector<std::string> files = Files({"a.zip"});
  CHistoryList list("", "File_");
  list.AddEntry(files[0].c_str());
  list.AddEntry(nullptr);
  EXPECT_EQ(list.GetFirstEntry(), "");
  EXPECT_EQ(list.UseEntry(""), "");
  EXPECT_TRUE(Stored().empty());
}

}  // namespace
