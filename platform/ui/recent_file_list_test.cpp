/*
 * Runs the list against a store file in a temporary directory and compares what is stored, not
 * just what is in memory. One test adds paths in various spellings and rereads them through a
 * second list; the other plants an untidy section and checks what reading keeps and what the next
 * Add writes.
 */
#include "platform/ui/recent_file_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/test_env.h"

namespace parvel_ui {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = "HKEY_CURRENT_USER\\Software\\Parvel\\Test\\Recent File List";

// The stored section as "name=value" lines in stored order.
std::vector<std::string> Stored(const registry::Store& store) {
  std::vector<std::string> lines;
  store.Read([&](const registry::Key& root) {
    std::vector<std::string> components;
    registry::SplitKeyPath(kSection, components);
    // A section that does not exist gives no lines.
    if (const registry::Key* key = registry::FindKey(root, components))
      for (std::size_t place = 0; place < key->value_count(); ++place)
        lines.push_back(std::string(key->ValueNameAt(place)) + "=" + key->ValueAt(place).text);
  });
  return lines;
}

class RecentFileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Made canonical so that the expected strings match the stored full paths even when the
    // temporary directory itself lies behind a link.
    root_ = fs::canonical(parvel_test::MakeDir("recent"));
    fs::create_directories(root_ / "sub");
    for (const char* name : {"a.zip", "b.zip", "c.zip"}) std::ofstream(root_ / name) << name;
    // The link points back at its own directory, so link/b.zip and b.zip are one file.
    fs::create_directory_symlink(root_, root_ / "link");
    store_ = registry::Store((root_ / "store.reg").string());
  }
  // Joins without normalising, so a spelling such as sub/../a.zip reaches the list as written.
  std::string At(const std::string& name) const { return (root_ / name).string(); }

  fs::path root_;
  registry::Store store_{""};
};

TEST_F(RecentFileListTest, NewestFirstOnceEachByFullPath) {
  // In the spellings case the list goes [b, a], then [a, b], [b, a] and [a, b] as each respelled
  // path moves its file to the top.
  const struct {
    const char* label;
    int size;
    std::vector<std::string> added;
    std::vector<std::string> expected;
  } cases[] = {
      {"newest first", 35, {At("a.zip"), At("b.zip")}, {"File1=" + At("b.zip"), "File2=" + At("a.zip")}},
      {"listed file moves to the top",
       35,
       {At("a.zip"), At("b.zip"), At("c.zip"), At("a.zip")},
       {"File1=" + At("a.zip"), "File2=" + At("c.zip"), "File3=" + At("b.zip")}},
      {"other spellings are the same file",
       35,
       {At("a.zip"), At("b.zip"), At("sub/../a.zip"), At("link/b.zip"), At("./a.zip")},
       {"File1=" + At("a.zip"), "File2=" + At("b.zip")}},
      {"full list drops the oldest",
       2,
       {At("a.zip"), At("b.zip"), At("c.zip")},
       {"File1=" + At("c.zip"), "File2=" + At("b.zip")}},
      {"a missing file is listed too",
       35,
       {At("a.zip"), At("gone.zip")},
       {"File1=" + At("gone.zip"), "File2=" + At("a.zip")}},
      {"an empty path is not", 35, {At("a.zip"), ""}, {"File1=" + At("a.zip")}},
  };
  for (const auto& c : cases) {
    // The cases share one store; without this, ReadList would bring in the entries of the case
    // before.
    store_.DeleteKey(kSection, true);
    RecentFileList list(kSection, c.size, store_);
    list.ReadList();
    for (const std::string& path : c.added) list.Add(path);
    // Written at once: the store holds the list without anything being saved.
    EXPECT_EQ(Stored(store_), c.expected) << c.label;
    RecentFileList again(kSection, c.size, store_);
    again.ReadList();
    EXPECT_EQ(again.Entries(), list.Entries()) << c.label;
  }
}

TEST_F(RecentFileListTest, ReadingTidiesWhatTheStoreHolds) {
  // Gaps, a double in another spelling, an empty value, a number, a value past the size and a stranger.
  store_.SetString(kSection, "File1", At("a.zip"));
  // File2 is absent, and this file does not exist on disk; neither stops the reading or drops the
  // entry.
  store_.SetString(kSection, "File3", At("gone.zip"));
  // Resolves to the a.zip already taken from File1, so the earlier place wins.
  store_.SetString(kSection, "File4", At("link/a.zip"));
  store_.SetString(kSection, "File5", "");
  store_.SetDword(kSection, "File6", 7);
  store_.SetString(kSection, "File7", At("b.zip"));
  store_.SetString(kSection, "File9", At("c.zip"));
  store_.SetString(kSection, "Other", "kept out");
  // Size 8 limits the numbers looked up, not the entries found: File9 is not read although only
  // three entries result.
  RecentFileList list(kSection, 8, store_);
  list.ReadList();
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{At("a.zip"), At("gone.zip"), At("b.zip")}));
  // The next change writes the section as the list is: numbered without gaps, nothing else in it.
  list.Add(At("c.zip"));
  // The stranger and the old File9 are gone because the section is emptied before it is written.
  EXPECT_EQ(Stored(store_), (std::vector<std::string>{"File1=" + At("c.zip"), "File2=" + At("a.zip"),
                                                      "File3=" + At("gone.zip"), "File4=" + At("b.zip")}));
}

}  // namespace
}  // namespace parvel_ui
