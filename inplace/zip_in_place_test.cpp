#include "inplace/zip_in_place.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "shellmenu/selection_list.h"
#include "testing/test_env.h"

namespace {

std::string WriteList(const shellmenu::SelectionList& list) {
  const std::string path = parvel_test::MakeDir("list") + "/" + std::string(shellmenu::kSelectionListName);
  parvel_test::WriteFile(path, shellmenu::EncodeSelectionList(list));
  return path;
}

TEST(ZipInPlaceTest, AListBecomesTheFileSpecificationAndAProposedArchive) {
  const std::string s = parvel_test::MakeDir("d/s");
  parvel_test::WriteFile(s + "/a.txt", "a");
  parvel_test::WriteFile(s + "/b c.txt", "b");
  std::filesystem::create_directories(s + "/sub");
  ZipSelection selection;
  ASSERT_TRUE(LoadSelectionList(WriteList({1, {s + "/a.txt", s + "/sub", s + "/b c.txt"}}), &selection));
  EXPECT_EQ(selection.fileSpec, "\"" + s + "/a.txt\" \"" + s + "/sub/*.*\" \"" + s + "/b c.txt\" ");
  EXPECT_EQ(selection.entries,
            (std::vector<SelectionEntry>{{SelectionEntry::kFile, s + "/a.txt"},
                                         {SelectionEntry::kFolder, s + "/sub"},
                                         {SelectionEntry::kFile, s + "/b c.txt"}}));
  EXPECT_EQ(selection.directFlag, 1);
  EXPECT_EQ(selection.folderFlag, 1);
  EXPECT_EQ(selection.baseFolder, s + "/");
  EXPECT_EQ(selection.zipName, s + "/s.zip");
}

TEST(ZipInPlaceTest, ArchiveNamesFollowTheFolderThatHoldsTheItems) {
  std::string base;
  using E = SelectionEntry;
  EXPECT_EQ(ListZipName({{E::kFile, "/d/s/a.txt"}, {E::kFile, "/d/s/b.txt"}}, &base), "/d/s/s.zip");
  EXPECT_EQ(base, "/d/s/");
  EXPECT_EQ(ListZipName({{E::kFolder, "/d/s1"}, {E::kFolder, "/d/s2"}, {E::kFile, "/e/x"}}, &base), "/d/d.zip");
  EXPECT_EQ(base, "/d/");
  EXPECT_EQ(ListZipName({{E::kFile, "/a"}, {E::kFolder, "/b"}}, &base), "/NewZIP.zip");
  EXPECT_EQ(base, "/");
}

TEST(ZipInPlaceTest, BrokenListsLeaveNothingToZip) {
  std::string bad = WriteList({0, {"/a", "/b"}});
  parvel_test::WriteFile(bad, parvel_test::ReadFile(bad).substr(0, 14));
  const std::string quoted = WriteList({0, {"/d/a \"b\".txt", "/d/c"}});
  for (const std::string& list : {bad, quoted, std::string("/missing/_parvel_inplace_list.ctx")}) {
    ZipSelection selection;
    selection.fileSpec = "\"stale\" ";
    EXPECT_FALSE(LoadSelectionList(list, &selection)) << list;
    EXPECT_TRUE(selection.fileSpec.empty());
    EXPECT_TRUE(selection.entries.empty());
  }
}

TEST(ZipInPlaceTest, OnePathTakesAFolderWhole) {
  const std::string folder = parvel_test::MakeDir("data/sub");
  ZipSelection one = SingleZipSelection(folder, folder + ".zip", 2);
  EXPECT_EQ(one.fileSpec, "\"" + folder + "/*.*\"");
  EXPECT_EQ(one.directFlag, 1);
  EXPECT_EQ(one.folderFlag, 1);
  EXPECT_TRUE(one.baseFolder.empty());
  EXPECT_TRUE(one.entries.empty());
  one = SingleZipSelection(folder + "/report.txt", "r.zip", 0);
  EXPECT_EQ(one.fileSpec, "\"" + folder + "/report.txt\"");
  EXPECT_EQ(one.directFlag, 0);
  EXPECT_TRUE(SingleZipSelection("/d/say \"hi\"", "x.zip", 0).fileSpec.empty());
}

struct RecordingServices : IZipServices {
  int AddFiles(const std::string& zipName, const std::string& fileSpec, const std::string& includeList,
               const std::string& baseFolder, int pathMode, int recurse) override {
    added.push_back(zipName + "|" + fileSpec + "|" + includeList + "|" + baseFolder + "|" + std::to_string(pathMode) +
                    "|" + std::to_string(recurse));
    return result;
  }
  bool ConfirmDeleteOriginals(int count) override {
    asked.push_back(count);
    return yes;
  }
  std::vector<std::pair<std::string, std::uint64_t>> ArchiveMembers(const std::string&) override { return members; }
  int result = 0;
  bool yes = true;
  std::vector<std::string> added;
  std::vector<int> asked;
  std::vector<std::pair<std::string, std::uint64_t>> members;
};

TEST(ZipInPlaceTest, TheOptionsBecomeTheRunnersArguments) {
  ZipSelection files;
  files.fileSpec = "\"/d/s/a\" ";
  files.baseFolder = "/d/s/";
  files.entries = {{SelectionEntry::kFile, "/d/s/a"}};
  const std::string folder = parvel_test::MakeDir("one");
  const ZipSelection single = SingleZipSelection(folder, folder + ".zip", 0);
  const struct {
    ZipSelection selection;
    ZipInPlaceOptions options;
    const char* added;
  } cases[] = {
      {files, {1, 0, 0}, "z.zip|\"/d/s/a\" |\"/d/s/a\" ||1|0"},  // recursion only where a folder is
      {files, {0, 1, 0}, "z.zip|\"/d/s/*.*\"|\"a\" |/d/s/|0|0"},
      {single, {1, 1, 0}, ""},  // one path has no base to be relative to
  };
  for (const auto& c : cases) {
    RecordingServices services;
    EXPECT_EQ(RunZip("z.zip", c.selection, c.options, services), 0);
    const std::string spec = "\"" + folder + "/*.*\"";
    const std::string added = *c.added ? c.added : "z.zip|" + spec + "|" + spec + "||1|1";
    EXPECT_EQ(services.added, (std::vector<std::string>{added}));
  }
  RecordingServices services;
  EXPECT_EQ(RunZip("", files, {}, services), 1);
  EXPECT_TRUE(services.added.empty());
}

TEST(ZipInPlaceTest, OnlyOriginalsTheArchiveHoldsAreDeleted) {
  const std::string s = parvel_test::MakeDir("s");
  ZipSelection selection;
  selection.baseFolder = s + "/";
  for (const char* name : {"kept.txt", "stored.txt", "changed.txt"}) {
    parvel_test::WriteFile(s + "/" + name, "12345");
    selection.entries.push_back({SelectionEntry::kFile, s + "/" + name});
  }
  std::filesystem::create_directories(s + "/folder");
  parvel_test::WriteFile(s + "/folder/inside.txt", "x");
  selection.entries.push_back({SelectionEntry::kFolder, s + "/folder"});

  RecordingServices services;
  services.members = {{"stored.txt", 5}, {"changed.txt", 4}, {"folder/inside.txt", 1}};
  ASSERT_EQ(RunZip("z.zip", selection, {0, 1, 1}, services), 0);
  EXPECT_EQ(services.asked, (std::vector<int>{3}));
  EXPECT_TRUE(std::filesystem::exists(s + "/kept.txt"));
  EXPECT_FALSE(std::filesystem::exists(s + "/stored.txt"));
  EXPECT_TRUE(std::filesystem::exists(s + "/changed.txt"));
  EXPECT_TRUE(std::filesystem::exists(s + "/folder/inside.txt"));

  // Full paths: the names are stored without the leading "/".
  services.members = {{StoredName(s + "/kept.txt", ""), 5}};
  ASSERT_EQ(RunZip("z.zip", selection, {0, 0, 1}, services), 0);
  EXPECT_FALSE(std::filesystem::exists(s + "/kept.txt"));

  for (const auto& [result, yes] : {std::pair{0, false}, {15, true}}) {
    parvel_test::WriteFile(s + "/kept.txt", "12345");
    RecordingServices other;
    other.result = result;
    other.yes = yes;
    other.members = {{StoredName(s + "/kept.txt", ""), 5}};
    EXPECT_EQ(RunZip("z.zip", selection, {0, 0, 1}, other), result);
    EXPECT_TRUE(std::filesystem::exists(s + "/kept.txt"));
    EXPECT_EQ(other.asked.size(), result == 0 ? 1u : 0u);
  }
}

}  // namespace
