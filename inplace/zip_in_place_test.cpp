#include "inplace/zip_in_place.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "platform/shell/selection_list.h"
#include "testing/test_env.h"

namespace {

std::string WriteList(const shell::SelectionList& list) {
  const std::string path = parvel_test::MakeDir("list") + "/" + std::string(shell::kSelectionListName);
  parvel_test::WriteFile(path, shell::EncodeSelectionList(list));
  return path;
}

TEST(ZipInPlaceTest, AListBecomesNamesBelowItsFolderAndAProposedArchive) {
  const std::string s = parvel_test::MakeDir("d/s");
  parvel_test::WriteFile(s + "/a.txt", "a");
  parvel_test::WriteFile(s + "/b c.txt", "b");
  parvel_test::WriteFile(s + "/say \"hi\".txt", "q");
  std::filesystem::create_directories(s + "/sub");
  ZipSelection selection;
  ASSERT_TRUE(LoadSelectionList(WriteList({1, {s + "/a.txt", s + "/sub/", s + "/b c.txt", s + "/./say \"hi\".txt"}}),
                                &selection));
  EXPECT_EQ(selection.fileSpec, "\"a.txt\" \"sub/*.*\" \"b c.txt\" \"say \"\"hi\"\".txt\" ");
  EXPECT_EQ(selection.entries, (std::vector<SelectionEntry>{{SelectionEntry::kFile, s + "/a.txt"},
                                                            {SelectionEntry::kFolder, s + "/sub"},
                                                            {SelectionEntry::kFile, s + "/b c.txt"},
                                                            {SelectionEntry::kFile, s + "/say \"hi\".txt"}}));
  EXPECT_EQ(selection.directFlag, 1);
  EXPECT_EQ(selection.folderFlag, 1);
  EXPECT_EQ(selection.baseFolder, s + "/");
  EXPECT_EQ(selection.zipName, s + "/s.zip");

  // Items from several folders (a search's results) are stored below the folder that holds them all.
  const std::string t = parvel_test::MakeDir("d/t");
  ASSERT_TRUE(LoadSelectionList(WriteList({0, {s + "/a.txt", t + "/../s/sub", t}}), &selection));
  EXPECT_EQ(selection.baseFolder, std::filesystem::path(s).parent_path().string() + "/");
  EXPECT_EQ(selection.fileSpec, "\"s/a.txt\" \"s/sub/*.*\" \"t/*.*\" ");
}

TEST(ZipInPlaceTest, ArchiveNamesFollowTheFolderThatHoldsTheItems) {
  using E = SelectionEntry;
  const struct {
    std::vector<SelectionEntry> entries;
    const char* zipName;
  } cases[] = {
      {{{E::kFile, "/d/s/a.txt"}, {E::kFile, "/d/s/b.txt"}}, "/d/s/s.zip"},
      {{{E::kFolder, "/d/s1"}, {E::kFolder, "/d/s2"}, {E::kFile, "/e/x"}}, "/d/d.zip"},
      {{{E::kFile, "/a"}, {E::kFolder, "/b"}}, "/NewZIP.zip"},
      // Made from the clean form, never from dots alone.
      {{{E::kFile, "/t/one.txt"}, {E::kFile, "/t/sub/../one.txt"}}, "/t/t.zip"},
      {{{E::kFile, "/t/./a"}, {E::kFile, "/t/sub/./b"}}, "/t/sub/sub.zip"},
      {{{E::kFile, "/d/.../a"}, {E::kFile, "/d/.../b"}}, "/d/.../NewZIP.zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListZipName(c.entries), c.zipName) << c.entries.back().path;
}

TEST(ZipInPlaceTest, OnePathIsProposedBesideItselfUnderItsCleanName) {
  const struct {
    const char* path;
    const char* zipName;
  } cases[] = {
      {"/data/Report.TXT", "/data/Report.zip"},
      {"/data/sub/", "/data/sub.zip"},
      {"/data/sub/..", "/data.zip"},
      {"/data/./sub/../x.txt", "/data/x.zip"},
      {"/data/backup.zip.d", "/data/backup.zip.zip"},
      {"/", "/NewZIP.zip"},
      {"/data/...", "/data/NewZIP.zip"},
      {"/data/say \"hi\"", "/data/say \"hi\".zip"},
  };
  for (const auto& c : cases) EXPECT_EQ(SingleZipName(c.path), c.zipName) << c.path;
  EXPECT_EQ(CleanPath("rel/../x"), std::filesystem::current_path().string() + "/x");
}

TEST(ZipInPlaceTest, BrokenListsLeaveNothingToZip) {
  std::string bad = WriteList({0, {"/a", "/b"}});
  parvel_test::WriteFile(bad, parvel_test::ReadFile(bad).substr(0, 14));
  for (const std::string& list : {bad, std::string("/missing/_parvel_inplace_list.ctx")}) {
    ZipSelection selection;
    selection.fileSpec = "\"stale\" ";
    EXPECT_FALSE(LoadSelectionList(list, &selection)) << list;
    EXPECT_TRUE(selection.fileSpec.empty());
    EXPECT_TRUE(selection.entries.empty());
  }
}

TEST(ZipInPlaceTest, OnePathTakesAFolderWholeBelowItsParent) {
  const std::string data = parvel_test::MakeDir("data");
  const std::string folder = parvel_test::MakeDir("data/sub");
  ZipSelection one = SingleZipSelection(folder + "/", folder + ".zip", 2);
  EXPECT_EQ(one.fileSpec, "\"sub/*.*\" ");
  EXPECT_EQ(one.baseFolder, data + "/");
  EXPECT_EQ(one.directFlag, 1);
  EXPECT_EQ(one.folderFlag, 1);
  EXPECT_TRUE(one.entries.empty());
  one = SingleZipSelection(folder + "/report.txt", "r.zip", 0);
  EXPECT_EQ(one.fileSpec, "\"report.txt\" ");
  EXPECT_EQ(one.baseFolder, folder + "/");
  EXPECT_EQ(one.directFlag, 0);
  EXPECT_EQ(SingleZipSelection("/d/say \"hi\"", "x.zip", 0).fileSpec, "\"say \"\"hi\"\"\" ");
  EXPECT_TRUE(SingleZipSelection("", "x.zip", 0).fileSpec.empty());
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

TEST(ZipInPlaceTest, NamesAreAlwaysStoredBelowTheSelectionsFolder) {
  ZipSelection files;
  files.fileSpec = "\"a\" ";
  files.baseFolder = "/d/s/";
  files.entries = {{SelectionEntry::kFile, "/d/s/a"}};
  const std::string data = parvel_test::MakeDir("one");
  std::filesystem::create_directories(data + "/f");
  const ZipSelection folder = SingleZipSelection(data + "/f", data + "/f.zip", 0);
  const ZipSelection file = SingleZipSelection(data + "/f/x.txt", data + "/f/x.zip", 0);
  const struct {
    ZipSelection selection;
    ZipInPlaceOptions options;
    std::string added;
  } cases[] = {
      {files, {1, 0}, "z.zip|\"/d/s/*.*\"|\"a\" |/d/s/|0|0"},  // recursion only where a folder is
      {folder, {1, 0}, "z.zip|\"" + data + "/*.*\"|\"f/*.*\" |" + data + "/|0|1"},
      {folder, {0, 0}, "z.zip|\"" + data + "/*.*\"|\"f/*.*\" |" + data + "/|0|0"},
      {file, {1, 0}, "z.zip|\"" + data + "/f/*.*\"|\"x.txt\" |" + data + "/f/|0|0"},
  };
  for (const auto& c : cases) {
    RecordingServices services;
    EXPECT_EQ(RunZip("z.zip", c.selection, c.options, services), 0);
    EXPECT_EQ(services.added, (std::vector<std::string>{c.added}));
  }
  // Nothing reaches the kit without a name, or without a selection (the kit would take the names of
  // the folder the program runs in).
  for (const auto& [name, selection, result] : {std::tuple{"", files, 1}, std::tuple{"z.zip", ZipSelection(), 11}}) {
    RecordingServices services;
    EXPECT_EQ(RunZip(name, selection, {}, services), result);
    EXPECT_TRUE(services.added.empty());
  }
}

TEST(ZipInPlaceTest, TheDialogSaysWhetherFoldersGoWhole) {
  const std::string data = parvel_test::MakeDir("scope");
  std::filesystem::create_directories(data + "/My sub");
  parvel_test::WriteFile(data + "/a.txt", "a");
  const ZipSelection folder = SingleZipSelection(data + "/My sub/", data + "/My sub.zip", 0);
  const ZipSelection file = SingleZipSelection(data + "/a.txt", data + "/a.zip", 0);
  ZipSelection list;
  list.folderFlag = 1;
  list.entries = {{SelectionEntry::kFile, data + "/a.txt"}, {SelectionEntry::kFolder, data + "/My sub"}};
  const struct {
    ZipSelection selection;
    std::string path;
    int recursive;
    std::string text;
  } cases[] = {
      {folder, data + "/My sub/", 1, "The folder \"My sub\" is stored with all its sub-folders."},
      {folder, data + "/My sub/", 0, "Only the files directly in \"My sub\" are stored, without its sub-folders."},
      {list, "", 1, "The selected folders are stored with all their sub-folders."},
      {list, "", 0, "Only the files directly in the selected folders are stored, without their sub-folders."},
      {file, data + "/a.txt", 0, "The selected files are stored; there is no folder to go into."},
  };
  for (const auto& c : cases) EXPECT_EQ(ZipScopeText(c.selection, c.path, c.recursive), c.text);
}

// A zip that fails or is stopped takes back the archive it began; one that was there before stays.
TEST(ZipInPlaceTest, AFailedZipLeavesNoArchiveItBegan) {
  const std::string s = parvel_test::MakeDir("failed");
  parvel_test::WriteFile(s + "/a.txt", "a");
  parvel_test::WriteFile(s + "/old.zip", "the user's archive");
  ZipSelection selection = SingleZipSelection(s + "/a.txt", s + "/a.zip", 0);
  struct Beginning : RecordingServices {
    int AddFiles(const std::string& zipName, const std::string& spec, const std::string& include,
                 const std::string& base, int mode, int recurse) override {
      if (!std::filesystem::exists(zipName)) parvel_test::WriteFile(zipName, std::string(22, '\0'));
      return RecordingServices::AddFiles(zipName, spec, include, base, mode, recurse);
    }
  };
  for (const auto& [name, result, stays] : {std::tuple{"a.zip", 40, false}, std::tuple{"a.zip", 9, false},
                                            std::tuple{"a.zip", 0, true}, std::tuple{"old.zip", 40, true}}) {
    Beginning services;
    services.result = result;
    EXPECT_EQ(RunZip(s + "/" + name, selection, {}, services), result);
    EXPECT_EQ(std::filesystem::exists(s + "/" + name), stays) << name << " " << result;
    std::filesystem::remove(s + "/a.zip");
  }
  EXPECT_EQ(parvel_test::ReadFile(s + "/old.zip"), "the user's archive");
}

TEST(ZipInPlaceTest, OnlyOriginalsTheArchiveHoldsAreDeleted) {
  const std::string s = parvel_test::MakeDir("s");
  ZipSelection selection;
  selection.baseFolder = s + "/";
  for (const char* name : {"kept.txt", "stored.txt", "changed.txt"}) {
    parvel_test::WriteFile(s + "/" + name, "12345");
    selection.entries.push_back({SelectionEntry::kFile, s + "/" + name});
    selection.fileSpec += "\"" + std::string(name) + "\" ";
  }
  std::filesystem::create_directories(s + "/folder");
  parvel_test::WriteFile(s + "/folder/inside.txt", "x");
  selection.entries.push_back({SelectionEntry::kFolder, s + "/folder"});

  RecordingServices services;
  services.members = {{"stored.txt", 5}, {"changed.txt", 4}, {"folder/inside.txt", 1}};
  ASSERT_EQ(RunZip("z.zip", selection, {1, 1}, services), 0);
  EXPECT_EQ(services.asked, (std::vector<int>{3}));
  EXPECT_TRUE(std::filesystem::exists(s + "/kept.txt"));
  EXPECT_FALSE(std::filesystem::exists(s + "/stored.txt"));
  EXPECT_TRUE(std::filesystem::exists(s + "/changed.txt"));
  EXPECT_TRUE(std::filesystem::exists(s + "/folder/inside.txt"));

  for (const auto& [result, yes] : {std::pair{0, false}, {15, true}}) {
    RecordingServices other;
    other.result = result;
    other.yes = yes;
    other.members = {{"kept.txt", 5}};
    EXPECT_EQ(RunZip("z.zip", selection, {0, 1}, other), result);
    EXPECT_TRUE(std::filesystem::exists(s + "/kept.txt"));
    EXPECT_EQ(other.asked.size(), result == 0 ? 1u : 0u);
  }
}

}  // namespace
