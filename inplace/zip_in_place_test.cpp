/*
 * Checks the zip's decisions without a window or the kit: how paths and lists become a selection
 * and a proposed archive name, and what a run does to the archive and the originals.
 * RecordingServices takes the dialog's place, answering RunZip with preset values and noting what
 * it was asked. Two tests derive from it to write files inside AddFiles, the moment when the
 * archive appears and other programs may interfere. The run tests work on real files, since RunZip
 * looks at what stands at the archive's name and at the originals' bytes.
 */
#include "inplace/zip_in_place.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "platform/shell/selection_list.h"
#include "testing/test_env.h"

namespace {

// Uses the real encoder, so a test gives only the list's fields: first the direct flag (1 asks for
// the zip at once), then the paths.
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
  // The folder has to exist: the second list below names it without a trailing "/", and it must
  // still come out as a folder.
  std::filesystem::create_directories(s + "/sub");
  ZipSelection selection;
  ASSERT_TRUE(LoadSelectionList(WriteList({1, {s + "/a.txt", s + "/sub/", s + "/b c.txt", s + "/./say \"hi\".txt"}}),
                                &selection));
  EXPECT_EQ(selection.fileSpec, "\"a.txt\" \"sub/*.*\" \"b c.txt\" \"say \"\"hi\"\".txt\" ");
  // The entries keep full, clean paths without quoting or wildcard: the "/" after sub and the
  // "/./" are gone.
  EXPECT_EQ(selection.entries, (std::vector<SelectionEntry>{{SelectionEntry::kFile, s + "/a.txt"},
                                                            {SelectionEntry::kFolder, s + "/sub"},
                                                            {SelectionEntry::kFile, s + "/b c.txt"},
                                                            {SelectionEntry::kFile, s + "/say \"hi\".txt"}}));
  EXPECT_EQ(selection.directFlag, 1);
  EXPECT_EQ(selection.folderFlag, 1);
  EXPECT_EQ(selection.baseFolder, s + "/");
  // The last folder entry is s/sub, its parent is s, and so the archive is s.zip inside s.
  EXPECT_EQ(selection.zipName, s + "/s.zip");

  // Items from several folders (a search's results) are stored below the folder that holds them all.
  const std::string t = parvel_test::MakeDir("d/t");
  // Loaded into the same selection on purpose: the specification below shows only the new items,
  // so a load replaces what was there and does not append.
  ASSERT_TRUE(LoadSelectionList(WriteList({0, {s + "/a.txt", t + "/../s/sub", t}}), &selection));
  EXPECT_EQ(selection.baseFolder, std::filesystem::path(s).parent_path().string() + "/");
  EXPECT_EQ(selection.fileSpec, "\"s/a.txt\" \"s/sub/*.*\" \"t/*.*\" ");
}

TEST(ZipInPlaceTest, ArchiveNamesFollowTheFolderThatHoldsTheItems) {
  using E = SelectionEntry;
  // The second case shows a folder entry outranking a later file: /d/s2 decides, not /e/x, and its
  // parent /d gives /d/d.zip. Without folders the last file decides, so /t/sub/./b gives
  // /t/sub/sub.zip although the first file lies in /t.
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
  // Only the last extension is replaced, so backup.zip.d becomes backup.zip.zip. Dots are resolved
  // before the name is taken: /data/sub/.. is /data, whose archive then lies in the root.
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
  // "rel" need not exist, because ".." is resolved by name and not on the disk.
  EXPECT_EQ(CleanPath("rel/../x"), std::filesystem::current_path().string() + "/x");
}

TEST(ZipInPlaceTest, BrokenListsLeaveNothingToZip) {
  std::string bad = WriteList({0, {"/a", "/b"}});
  // Cut to its first 14 bytes, the list is there but ends too early; the other case is a list that
  // does not exist.
  parvel_test::WriteFile(bad, parvel_test::ReadFile(bad).substr(0, 14));
  for (const std::string& list : {bad, std::string("/missing/_parvel_inplace_list.ctx")}) {
    ZipSelection selection;
    // Old content shows that a failed load also empties the selection; otherwise a caller that
    // went on could zip the previous items.
    selection.fileSpec = "\"stale\" ";
    EXPECT_FALSE(LoadSelectionList(list, &selection)) << list;
    EXPECT_TRUE(selection.fileSpec.empty());
    EXPECT_TRUE(selection.entries.empty());
  }
}

TEST(ZipInPlaceTest, OnePathTakesAFolderWholeBelowItsParent) {
  const std::string data = parvel_test::MakeDir("data");
  const std::string folder = parvel_test::MakeDir("data/sub");
  // Action 2 sets the direct flag and action 0, used below, does not.
  ZipSelection one = SingleZipSelection(folder + "/", folder + ".zip", 2);
  EXPECT_EQ(one.fileSpec, "\"sub/*.*\" ");
  EXPECT_EQ(one.baseFolder, data + "/");
  EXPECT_EQ(one.directFlag, 1);
  EXPECT_EQ(one.folderFlag, 1);
  EXPECT_TRUE(one.entries.empty());
  // No such file is made, so a path that is not an existing folder is taken as a file.
  one = SingleZipSelection(folder + "/report.txt", "r.zip", 0);
  EXPECT_EQ(one.fileSpec, "\"report.txt\" ");
  EXPECT_EQ(one.baseFolder, folder + "/");
  EXPECT_EQ(one.directFlag, 0);
  // Three quotes end the text: two for the name's own last quote, one to close the item.
  EXPECT_EQ(SingleZipSelection("/d/say \"hi\"", "x.zip", 0).fileSpec, "\"say \"\"hi\"\"\" ");
  // The dialog starts from this empty selection when its source is a list.
  EXPECT_TRUE(SingleZipSelection("", "x.zip", 0).fileSpec.empty());
}

// Notes each call and returns the preset answers. AddFiles here writes nothing, so a test that
// needs an archive on the disk must put one there or derive from this. The answer to the question
// is Yes unless a test turns it off, so a deletion is held back only by the rule under test.
struct RecordingServices : IZipServices {
  int AddFiles(const std::string& zipName, const std::string& fileSpec, const std::string& includeList,
               const std::string& baseFolder, int pathMode, int recurse) override {
    // All arguments in one string, in parameter order, so that one comparison covers the whole
    // call.
    added.push_back(zipName + "|" + fileSpec + "|" + includeList + "|" + baseFolder + "|" + std::to_string(pathMode) +
                    "|" + std::to_string(recurse));
    return result;
  }
  bool ConfirmDeleteOriginals(int count) override {
    asked.push_back(count);
    return yes;
  }
  CArchiveHoldings ArchiveHoldings(const std::string&) override { return holdings; }
  void TellUndeleted(const HeldDeletions& deletions) override {
    kept.insert(kept.end(), deletions.kept.begin(), deletions.kept.end());
    failed.insert(failed.end(), deletions.failed.begin(), deletions.failed.end());
    firstFailure = FirstUndeletedText(deletions);
    ++told;
  }
  int result = 0;
  int told = 0;
  std::vector<std::string> kept, failed;
  std::string firstFailure;
  bool yes = true;
  std::vector<std::string> added;
  std::vector<int> asked;
  CArchiveHoldings holdings;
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
  // The expected calls read name, file specification, include list, base folder, path mode and
  // recursion. The specification is always everything in the base folder, and the selection's own
  // items go in as the include list. The last figure is 1 only where a folder is selected and the
  // option is on.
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
  // An archive stands at the name (as File New leaves one), so the kit is handed the name itself.
  const std::string zip = data + "/z.zip";
  parvel_test::WriteFile(zip, "");
  for (const auto& c : cases) {
    RecordingServices services;
    EXPECT_EQ(RunZip(zip, c.selection, c.options, services), 0);
    // The tables write "z.zip" for short; its five characters are cut off and the full path put in
    // their place.
    EXPECT_EQ(services.added, (std::vector<std::string>{zip + c.added.substr(5)}));
  }
  // Nothing reaches the kit without a name, or without a selection (the kit would take the names of
  // the folder the program runs in).
  for (const auto& [name, selection, result] : {std::tuple{"", files, 1}, std::tuple{"z.zip", ZipSelection(), 11}}) {
    RecordingServices services;
    // An empty name gives 1 and an empty selection gives 11; AddFiles is called for neither.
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
  // Set by hand, as this list does not come from LoadSelectionList; the sentence depends on it.
  list.folderFlag = 1;
  list.entries = {{SelectionEntry::kFile, data + "/a.txt"}, {SelectionEntry::kFolder, data + "/My sub"}};
  // One path is named from its clean form, so the trailing "/" does not show; a list is described
  // in the plural and needs no path. In the last case the option is off, yet the text speaks of no
  // folder at all, since there it changes nothing.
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

// A new archive is made beside its name and takes it only when complete and while it is still free; a
// zip that fails or is stopped takes back only that temporary, never what stands at the name: the user's
// archive, a dangling link, a file another program wrote meanwhile.
TEST(ZipInPlaceTest, AFailedZipTakesBackOnlyWhatItMade) {
  namespace fs = std::filesystem;
  const std::string s = parvel_test::MakeDir("failed");
  parvel_test::WriteFile(s + "/a.txt", "a");
  const std::string zip = s + "/a.zip";
  const ZipSelection selection = SingleZipSelection(s + "/a.txt", zip, 0);
  // As the kit does: the archive it is handed is written whole, by a run that stores, or left as it was.
  struct Kit : RecordingServices {
    std::string meanwhile;  // what another program writes at the name during the run
    bool stores = true;
    int AddFiles(const std::string& zipName, const std::string& spec, const std::string& include,
                 const std::string& base, int mode, int recurse) override {
      // A run that stores writes the whole archive; 9 is a failure that still leaves a file
      // behind, so there is something to clear away. With 40 nothing is written.
      if ((result == 0 && stores) || result == 9) parvel_test::WriteFile(zipName, "this run's archive");
      // The base folder plus "a.zip" is the final name, while zipName is the temporary one when
      // the name was free. Written during the run, this file takes the name before RunZip can.
      if (!meanwhile.empty()) parvel_test::WriteFile(base + "a.zip", meanwhile);
      return RecordingServices::AddFiles(zipName, spec, include, base, mode, recurse);
    }
  };
  enum Before { kNothing, kArchive, kDanglingLink };
  // result is what the kit returns, returned what RunZip must make of it. They differ twice: a
  // success that left no archive becomes 11, and a success whose name was taken meanwhile becomes
  // 28.
  const struct {
    const char* what;
    Before before;
    int result;
    const char* meanwhile;
    int returned;
    const char* after;  // null: nothing at the name; "->": the link
  } cases[] = {
      {"made", kNothing, 0, "", 0, "this run's archive"},
      {"nothing to store", kNothing, 0, "", 11, nullptr},
      {"stopped", kNothing, 40, "", 40, nullptr},
      {"failed after storing some", kNothing, 9, "", 9, nullptr},
      {"the user's archive", kArchive, 40, "", 40, "the user's archive"},
      {"a dangling link", kDanglingLink, 40, "", 40, "->"},
      {"another program's file, a failed run", kNothing, 40, "theirs", 40, "theirs"},
      {"another program's file, a run that stored", kNothing, 0, "theirs", 28, "theirs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's outcome; a link is removed itself, not what it points to.
    fs::remove(zip);
    if (c.before == kArchive) parvel_test::WriteFile(zip, "the user's archive");
    if (c.before == kDanglingLink) fs::create_symlink(s + "/nowhere.zip", zip);
    Kit services;
    services.result = c.result;
    services.meanwhile = c.meanwhile;
    // Only the case that expects 11 has a kit that succeeds without storing.
    services.stores = c.returned != 11;
    EXPECT_EQ(RunZip(zip, selection, {}, services), c.returned);
    if (!c.after) {
      // symlink_status does not follow links; a plain exists would call a leftover dangling link
      // absent.
      EXPECT_FALSE(fs::exists(fs::symlink_status(zip)));
    } else if (std::string(c.after) == "->") {
      EXPECT_TRUE(fs::is_symlink(zip));
    } else {
      EXPECT_EQ(parvel_test::ReadFile(zip), c.after);
    }
    std::vector<std::string> left;
    // The whole folder is compared, so a leftover temporary is found whatever its name. Sorted
    // because the iterator promises no order.
    for (const auto& entry : fs::directory_iterator(s)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    const std::vector<std::string> expected =
        c.after ? std::vector<std::string>{"a.txt", "a.zip"} : std::vector<std::string>{"a.txt"};
    EXPECT_EQ(left, expected) << "nothing but what was there, and no temporary";
  }
}

// An original goes only when the finished archive holds its bytes: not when the update kept the
// archive's own newer member of that name (of the same size), nor when the file changed during the zip.
TEST(ZipInPlaceTest, OnlyOriginalsTheArchiveHoldsAreDeleted) {
  const std::string s = parvel_test::MakeDir("s");
  const std::string zip = s + "/s.zip";
  ZipSelection selection;
  selection.baseFolder = s + "/";
  for (const char* name : {"kept.txt", "stored.txt", "newer.txt", "edited.txt"}) {
    // All four files have the same five bytes, so the names and the holdings below alone decide
    // which may go.
    parvel_test::WriteFile(s + "/" + name, "12345");
    selection.entries.push_back({SelectionEntry::kFile, s + "/" + name});
    selection.fileSpec += "\"" + std::string(name) + "\" ";
  }
  std::filesystem::create_directories(s + "/folder");
  parvel_test::WriteFile(s + "/folder/inside.txt", "x");
  selection.entries.push_back({SelectionEntry::kFolder, s + "/folder"});
  // Reads the file as it is at the time of the call, so the holdings must be filled before RunZip
  // changes edited.txt.
  const auto held = [&](const std::string& name) {
    HeldBytes bytes;
    EXPECT_TRUE(ReadHeldBytes(s + "/" + name, &bytes)) << name;
    return bytes;
  };
  struct Zipping : RecordingServices {
    std::string edited;  // changed in place while the zip runs
    int AddFiles(const std::string& zipName, const std::string& spec, const std::string& include,
                 const std::string& base, int mode, int recurse) override {
      parvel_test::WriteFile(zipName, "archive");
      // Same length as "12345", so a comparison of sizes alone would miss the change and let the
      // file go.
      parvel_test::WriteFile(edited, "54321");
      return RecordingServices::AddFiles(zipName, spec, include, base, mode, recurse);
    }
  } services;
  services.edited = s + "/edited.txt";
  services.holdings.Hold("stored.txt", held("stored.txt"));
  services.holdings.Hold("edited.txt", held("edited.txt"));
  // One flipped bit with the true size of 5: a member of the same name and length but with other
  // bytes.
  services.holdings.Hold("newer.txt", {held("newer.txt").crc32 ^ 1, 5});
  // Held byte for byte and yet it must stay: it is reached through a folder entry, and only the
  // file entries are offered for deletion, hence the count of 4 and not 5 below.
  services.holdings.Hold("folder/inside.txt", held("folder/inside.txt"));
  // Still 0 although three files stay: a file kept for want of proof is no failure, unlike one the
  // system refuses to delete.
  ASSERT_EQ(RunZip(zip, selection, {1, 1}, services), 0);
  EXPECT_EQ(services.asked, (std::vector<int>{4}));
  for (const char* stays : {"kept.txt", "newer.txt", "edited.txt", "folder/inside.txt"})
    EXPECT_TRUE(std::filesystem::exists(s + "/" + stays)) << stays;
  EXPECT_FALSE(std::filesystem::exists(s + "/stored.txt"));
  // The person is told once of the files that stayed, by name.
  EXPECT_EQ(services.told, 1);
  // In the order of the entries, with full paths; the file inside the folder is not reported, as
  // it was never up for deletion.
  EXPECT_EQ(services.kept, (std::vector<std::string>{s + "/kept.txt", s + "/newer.txt", s + "/edited.txt"}));
  EXPECT_TRUE(services.failed.empty());

  // Nothing goes without a Yes, nor after a failed zip.
  for (const auto& [result, yes] : {std::pair{0, false}, {15, true}}) {
    // This AddFiles writes no archive, so the loop relies on the one the run above left at the
    // name; without it the successful case would return 11.
    RecordingServices other;
    other.result = result;
    other.yes = yes;
    other.holdings.Hold("kept.txt", held("kept.txt"));
    EXPECT_EQ(RunZip(zip, selection, {0, 1}, other), result);
    EXPECT_TRUE(std::filesystem::exists(s + "/kept.txt"));
    // The question comes only after a successful zip; with 15 it is not asked, even though the
    // answer would be Yes.
    EXPECT_EQ(other.asked.size(), result == 0 ? 1u : 0u);
    // kept.txt is now held and could go, so only the No or the failure keeps it, and there is
    // nothing to report.
    EXPECT_EQ(other.told, 0);
  }
}

// An original the system will not delete (on a read-only mount) stays, the person is told which and why,
// and the run does not end as a success although the archive is whole.
TEST(ZipInPlaceTest, AnOriginalThatCouldNotBeDeletedEndsTheRunNonZero) {
  const std::string s = parvel_test::MakeDir("ro-originals");
  const std::string files = s + "/files";
  parvel_test::WriteFile(files + "/a.txt", "12345");
  ZipSelection selection;
  selection.baseFolder = files + "/";
  selection.entries.push_back({SelectionEntry::kFile, files + "/a.txt"});
  selection.fileSpec = "\"a.txt\" ";
  // Lies outside the read-only folder and exists beforehand, since the recording services write
  // none.
  parvel_test::WriteFile(s + "/a.zip", "the archive the kit updated");
  // Each check inside has its own number from 2 to 6, so the status tells which one failed; 0
  // means that all held and the file is still there.
  const int status = parvel_test::RunWithReadOnlyFolder(files, [&] {
    RecordingServices services;
    HeldBytes bytes;
    if (!ReadHeldBytes(files + "/a.txt", &bytes)) return 2;
    services.holdings.Hold("a.txt", bytes);
    if (RunZip(s + "/a.zip", selection, {0, 1}, services) != kOriginalsNotDeleted) return 3;
    if (services.told != 1 || services.failed != std::vector<std::string>{files + "/a.txt"}) return 4;
    // The system's own text for a read-only mount. Such a mount also stops root, which folder
    // permissions would not, so the test does not depend on who runs it.
    if (services.firstFailure != files + "/a.txt: Read-only file system") return 5;
    return std::filesystem::exists(files + "/a.txt") ? 0 : 6;
  });
  // Tested first, because a machine that cannot make the mount would otherwise count as a failure.
  if (status == parvel_test::kNoReadOnlyMount) GTEST_SKIP() << "no user namespace to make a read-only folder in";
  EXPECT_EQ(status, 0);
}

}  // namespace
