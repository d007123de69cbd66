/*
 * Checks the path helpers both as plain text operations and against a real file system. Text cases
 * run from tables of inputs and expected results, while the disk tests build scratch folders with
 * parvel_test::MakeDir and look at what is left there afterwards. Some tests also read or set
 * environment variables such as TMPDIR and HOME, which belong to the whole process. The ones they
 * read must be set, because a null getenv result cannot be turned into a string. The deletion
 * tests share a fixture that builds a fresh tree for each test and keeps one file outside it as a
 * witness.
 */
#include "common/utility/utility_kit_paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testing/test_env.h"

using namespace CUtilityKit;
namespace fs = std::filesystem;

// Only the last dot of the last component starts an extension, and a leading dot does not:
// archive.tar.gz gives archive.tar and .gz, while .profile is all name. The cut to four characters
// touches the extension alone, so page.html still comes back whole as the file name.
TEST(UtilityKitPaths, SplittingParts) {
  const struct {
    const char* path;
    const char* name;  // without extension
    const char* file;  // with extension
    const char* ext;   // cut to four characters
    const char* folder;
  } cases[] = {
      {"/data/a.txt", "a", "a.txt", ".txt", "/data/"},
      {"/data/page.html", "page", "page.html", ".htm", "/data/"},
      {"/data/archive.tar.gz", "archive.tar", "archive.tar.gz", ".gz", "/data/"},
      {"/data/README", "README", "README", "", "/data/"},
      {"bare.zip", "bare", "bare.zip", ".zip", ""},
      {"/home/u/.profile", ".profile", ".profile", "", "/home/u/"},
      {"/data/sub/", "", "", "", "/data/sub/"},
      {"/dotted.dir/file", "file", "file", "", "/dotted.dir/"},
      {"/a.txt", "a", "a.txt", ".txt", "/"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFileName(c.path, false), c.name) << c.path;
    EXPECT_EQ(ExtractFileName(c.path, true), c.file) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    // Both values of the flag must give the same folder for these paths, with its closing slash.
    EXPECT_EQ(ExtractFolder(c.path, true), c.folder) << c.path;
    EXPECT_EQ(ExtractFolder(c.path, false), c.folder) << c.path;
  }
}

TEST(UtilityKitPaths, ExeNameAndChangedExtension) {
  // The flag decides whether the folder stays in front of the name; the old extension is replaced
  // either way.
  EXPECT_EQ(MakeExeName("/data/backup.zip", true), "/data/backup.exe");
  EXPECT_EQ(MakeExeName("/data/backup.zip", false), "backup.exe");
  EXPECT_EQ(MakeExeName("backup", true), "backup.exe");

  // The dot of the new extension is optional, surrounding quotes are dropped, and an empty
  // extension removes just the last one, so a.tar.gz becomes a.tar.
  const struct {
    const char* path;
    const char* extension;
    const char* result;
  } cases[] = {
      {"/data/a.txt", ".zip", "/data/a.zip"},
      {"/data/a.txt", "zip", "/data/a.zip"},
      {"\"/my data/a\"", ".zip", "/my data/a.zip"},
      {"/data/a.tar.gz", "", "/data/a.tar"},
  };
  for (const auto& c : cases) {
    // ChangeExtension edits its argument in place, so each case needs its own string.
    std::string path = c.path;
    EXPECT_EQ(ChangeExtension(path, c.extension), 1);
    EXPECT_EQ(path, c.result) << c.path;
  }
}

// An empty result stands both for a path equal to the base and for a path outside it, so a caller
// cannot tell the two apart from the result alone.
TEST(UtilityKitPaths, RelativePathMatchesWholeLeadingComponents) {
  const struct {
    const char* path;
    // No base and an empty base differ: nullopt returns the whole path, while "" matches nothing.
    std::optional<std::string_view> base;
    const char* expected;
  } cases[] = {
      {"/data/Sub/f.txt", "/data", "Sub/f.txt"},
      {"/data/Sub/f.txt", "/data/", "Sub/f.txt"},
      {"/data/Sub/f.txt", "/data/Sub/f.txt", ""},
      {"/data/Sub/f.txt", "/other", ""},
      {"/data/Sub/f.txt", std::nullopt, "/data/Sub/f.txt"},
      {"/data/Sub/f.txt", "", ""},
      {"/olddata/x", "data", ""},  // not a match in the middle of the path
      {"/olddata/x", "/old", ""},  // not a match inside a component
      {"/Data/x", "/data", ""},    // file-system names are case-sensitive
      {"", "/data", ""},
  };
  // The message goes through value_or because an optional has no stream output of its own.
  for (const auto& c : cases)
    EXPECT_EQ(GetRelativePath(c.path, c.base), c.expected) << c.path << " base " << c.base.value_or("(none)");
}

TEST(UtilityKitPaths, WildcardNamesAndExpansion) {
  std::string out;
  // A wildcard in the last component drops that component and keeps the folder with its slash.
  EXPECT_EQ(StripWildcardName("/data/*.*", out), 1);
  EXPECT_EQ(out, "/data/");
  StripWildcardName("/data/re?.txt", out);
  EXPECT_EQ(out, "/data/");
  StripWildcardName("/data/a.t*", out);
  EXPECT_EQ(out, "/data/");
  // A wildcard in a folder name does not count, so this path comes back as it was.
  StripWildcardName("/da*ta/a.txt", out);
  EXPECT_EQ(out, "/da*ta/a.txt");

  setenv("PARVEL_TEST_ROOT", "/srv/files", 1);
  // Removed explicitly, so that the checks for unknown variables do not depend on the environment
  // the test is started in.
  unsetenv("PARVEL_TEST_UNSET");
  std::string name;
  // The quotes go, the variable is replaced, and the second argument receives the last component
  // of the expanded path.
  EXPECT_EQ(ExpandPath("\"%PARVEL_TEST_ROOT%/a b.zip\"", &name), "/srv/files/a b.zip");
  EXPECT_EQ(name, "a b.zip");
  EXPECT_EQ(ExpandPath("$PARVEL_TEST_ROOT/x"), "/srv/files/x");
  // The braces end the variable name, so the x after them is plain text and not part of the name.
  EXPECT_EQ(ExpandPath("${PARVEL_TEST_ROOT}x"), "/srv/filesx");
  // Unknown variables and a lone percent sign stay exactly as written instead of turning into
  // empty text.
  EXPECT_EQ(ExpandPath("$PARVEL_TEST_UNSET/%PARVEL_TEST_UNSET%/50%"), "$PARVEL_TEST_UNSET/%PARVEL_TEST_UNSET%/50%");
  EXPECT_EQ(ExpandPath("$(touch /tmp/x)`id`"), "$(touch /tmp/x)`id`");  // nothing is ever run
}

TEST(UtilityKitPaths, ModulePathIsTheProgramFile) {
  const std::string program = GetModulePath(nullptr);
  EXPECT_EQ(program, fs::canonical("/proc/self/exe").string());
  // ExtractFolder ends with a slash, so the name can be added without a separator.
  EXPECT_EQ(GetModulePath(nullptr, "Skins"), ExtractFolder(program) + "Skins");
  // The address of a variable inside this test belongs to the program itself, so looking up its
  // module must give the same file as the null address.
  static int in_program = 0;
  EXPECT_EQ(GetModulePath(&in_program), program);
}

TEST(UtilityKitPaths, PathKinds) {
  const std::string folder = parvel_test::MakeDir("kinds");
  const std::string file = folder + "/f.txt";
  parvel_test::WriteFile(file, "x");
  const struct {
    std::string path;
    int kind, kind_ex;
  } cases[] = {
      {"/", kPathKindFolder, kPathKindRoot},
      {folder, kPathKindFolder, kPathKindFolder},
      {folder + "/*.*", kPathKindFolder, kPathKindFolder},
      {file, kPathKindFile, kPathKindFile},
      {folder + "/missing", kPathKindMissing, kPathKindMissing},
      {"", kPathKindMissing, kPathKindMissing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPathKind(c.path), c.kind) << c.path;
    EXPECT_EQ(GetPathKindEx(c.path), c.kind_ex) << c.path;
  }
  EXPECT_TRUE(IsFolder(folder));
  EXPECT_FALSE(IsFolder(file));
  EXPECT_FALSE(IsFolder(""));
}

// A new name never lands on anything that stands there, a folder, a file or a link that leads nowhere,
// nor on a name the caller already handed out.
TEST(UtilityKitPaths, FirstFreePathNumbersPastWhatIsTakenOnDiskAndByTheCaller) {
  const std::string dir = parvel_test::MakeDir("free");
  fs::create_directories(dir + "/folder");
  parvel_test::WriteFile(dir + "/file", "x");
  // The target does not exist, so a check that follows links would take this name for free.
  fs::create_symlink(dir + "/nowhere", dir + "/dangling");
  // Makes many and then many(1) to many(10), so the search has to continue into two digits and end
  // at many(11).
  for (int i = 0; i <= 10; ++i) fs::create_directories(dir + "/many" + (i ? "(" + std::to_string(i) + ")" : ""));
  // The name file(1) is claimed here but absent from the disk. For "file" the search therefore
  // passes the real file, then the claim, and settles on file(2).
  const auto handedOut = [&](const std::string& path) { return path == dir + "/claimed" || path == dir + "/file(1)"; };
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"new", "new"},
      {"folder", "folder(1)"},
      {"file", "file(2)"},
      {"dangling", "dangling(1)"},
      {"claimed", "claimed(1)"},
      {"many", "many(11)"},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstFreePath(dir, c.name, handedOut), dir + "/" + c.expected) << c.name;
  EXPECT_EQ(FirstFreePath(dir + "/", "folder"), dir + "/folder(1)") << "a folder given with its slash";
  EXPECT_EQ(FirstFreePath(dir, "claimed"), dir + "/claimed") << "without a caller's claims";
}

TEST(UtilityKitPaths, CreateFolderTreeMakesEveryLevelAndReportsFailure) {
  const std::string root = parvel_test::MakeDir("tree");
  EXPECT_TRUE(CreateFolderTree(root + "/A/B/C"));
  EXPECT_TRUE(fs::is_directory(root + "/A/B/C"));
  parvel_test::WriteFile(root + "/A/keep", "kept");
  EXPECT_TRUE(CreateFolderTree(root + "/A/B/D/"));  // existing levels are left alone
  EXPECT_EQ(parvel_test::ReadFile(root + "/A/keep"), "kept");
  EXPECT_TRUE(fs::is_directory(root + "/A/B/D"));

  parvel_test::WriteFile(root + "/plain", "file in the way");
  // A level that exists as a plain file cannot hold a folder, so the call has to fail.
  EXPECT_FALSE(CreateFolderTree(root + "/plain/sub"));
  EXPECT_FALSE(CreateFolderTree(""));
}

TEST(UtilityKitPaths, TempFoldersArePrivateAndDistinct) {
  const std::string first = MakeTempFolder(true);
  const std::string second = MakeTempFolder(true);
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  // The closing slash lets callers append a name directly, as the checks below do.
  EXPECT_EQ(first.back(), '/');
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(first.rfind(getenv("TMPDIR"), 0), 0u);
  struct stat status;
  ASSERT_EQ(stat(first.c_str(), &status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  // The mask removes the file type bits; 0700 leaves access to the owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  EXPECT_TRUE(IsInOwnTempFolder(first));
  EXPECT_TRUE(IsInOwnTempFolder(first + "view/a.txt"));
  // The text starts with the folder, but the .. step leads out of it, so comparing prefixes is not
  // enough.
  EXPECT_FALSE(IsInOwnTempFolder(first + "../elsewhere"));
  EXPECT_FALSE(IsInOwnTempFolder(std::string(getenv("TMPDIR")) + "/parvel-foreign"));
  // Cuts the slash and the last character of the name, leaving a shorter sibling name that must
  // not count as the folder.
  EXPECT_FALSE(IsInOwnTempFolder(first.substr(0, first.size() - 2)));
}

class DeleteFolderTreeTest : public ::testing::Test {
 protected:
  // root/top: file, read-only file, sub/deep/file, read-only sub folder, a dot-ended folder, and links
  // to a folder and a file outside the tree.
  void SetUp() override {
    // No parent folder is made by hand, so the setup relies on WriteFile to create the missing
    // levels.
    root_ = parvel_test::MakeDir("deletion");
    top_ = root_ + "/top";
    outside_ = root_ + "/outside";
    parvel_test::WriteFile(outside_ + "/precious", "keep me");
    parvel_test::WriteFile(top_ + "/a.txt", "a");
    parvel_test::WriteFile(top_ + "/ro.txt", "r");
    // Removing a file needs write permission on its folder, not on the file, so this mode alone
    // must not stop the deletion.
    chmod((top_ + "/ro.txt").c_str(), 0444);
    parvel_test::WriteFile(top_ + "/sub/deep/f", "f");
    parvel_test::WriteFile(top_ + "/locked/inner", "i");
    // Has to follow the writing of inner, because the folder takes no new entries afterwards. It
    // also blocks the removal of inner for an ordinary user until the permission is given back.
    chmod((top_ + "/locked").c_str(), 0500);
    // A name that merely ends in a dot is an ordinary folder and must not be mistaken for the . or
    // .. entries.
    parvel_test::WriteFile(top_ + "/name./g", "g");
    fs::create_directory_symlink(outside_, top_ + "/link-to-folder");
    fs::create_symlink(outside_ + "/precious", top_ + "/link-to-file");
  }
  void TearDown() override {
    std::error_code ignored;
    // The folder is gone after a recursive deletion, hence the check. Where it survives, its owner
    // gets full access back so that the scratch folder can be cleared.
    if (fs::exists(top_ + "/locked")) fs::permissions(top_ + "/locked", fs::perms::owner_all, ignored);
  }
  std::string root_, top_, outside_;
};

TEST_F(DeleteFolderTreeTest, RecursiveDeletesTheTreeButNeverFollowsLinks) {
  EXPECT_EQ(DeleteFolderTree(top_, true), 1);
  // symlink_status looks at the entry itself, so a link left in this place would be noticed even
  // if its target were gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(top_)));
  EXPECT_EQ(parvel_test::ReadFile(outside_ + "/precious"), "keep me");
}

TEST_F(DeleteFolderTreeTest, WildcardPatternNamesTheFolder) {
  EXPECT_EQ(DeleteFolderTree(top_ + "/*.*", true), 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(top_)));
}

TEST_F(DeleteFolderTreeTest, WithoutRecursionOnlyTheTopFilesGo) {
  EXPECT_EQ(DeleteFolderTree(top_, false), 1);
  EXPECT_FALSE(fs::exists(top_ + "/a.txt"));
  EXPECT_FALSE(fs::exists(top_ + "/ro.txt"));
  // Without recursion a link to a folder is treated like a file: the link goes and the folder
  // behind it stays.
  EXPECT_FALSE(fs::exists(fs::symlink_status(top_ + "/link-to-folder")));
  EXPECT_TRUE(fs::exists(top_ + "/sub/deep/f"));
  EXPECT_TRUE(fs::exists(top_ + "/name./g"));
  EXPECT_EQ(parvel_test::ReadFile(outside_ + "/precious"), "keep me");
}

TEST_F(DeleteFolderTreeTest, RefusesRootHomeAndLinks) {
  const std::string link = root_ + "/link-to-top";
  fs::create_directory_symlink(top_, link);
  const std::string home = parvel_test::MakeDir("home-as-tested");
  parvel_test::WriteFile(home + "/mine", "m");
  setenv("HOME", home.c_str(), 1);
  // The harmless refusals first: when they fail, the root is never tried.
  const std::string refused[] = {"", link, home, home + "/", root_ + "/missing"};
  for (const std::string& path : refused) ASSERT_EQ(DeleteFolderTree(path, true), 0) << path;
  // Recursion is off here, so a call that was not refused would reach no deeper than the files
  // directly in the root.
  for (const char* root : {"/", "//", "/*.*"}) EXPECT_EQ(DeleteFolderTree(root, false), 0) << root;
  EXPECT_TRUE(fs::exists(top_ + "/a.txt"));
  EXPECT_TRUE(fs::exists(home + "/mine"));
}

TEST(UtilityKitPaths, AppendFileCopiesWholeBlocksAndStopsAtShortWrite) {
  const std::string folder = parvel_test::MakeDir("append");
  // Covers an empty source, a single byte, and lengths on both sides of 16384, where a block
  // boundary error would show.
  const struct { std::size_t size; } cases[] = {{0}, {1}, {16384}, {16385}, {100000}};
  for (const auto& c : cases) {
    std::string source_bytes(c.size, '\0');
    // The bytes run 7, 38, 69 and so on, wrapping from 255 at index 8 to 30 at index 9, so a
    // dropped or shifted byte spoils the comparison.
    for (std::size_t i = 0; i < c.size; ++i) source_bytes[i] = static_cast<char>(i * 31 + 7);
    parvel_test::WriteFile(folder + "/src", source_bytes);
    parvel_test::WriteFile(folder + "/dst", "head");
    // This mode keeps the old content and starts at position 0, so AppendFile itself must move to
    // the end or "head" would be overwritten.
    std::FILE* destination = std::fopen((folder + "/dst").c_str(), "rb+");
    std::FILE* source = std::fopen((folder + "/src").c_str(), "rb");
    // With true the test closes neither file and reads the result straight back, so the call must
    // have flushed the data. With false, further down, the test closes both itself.
    EXPECT_EQ(AppendFile(destination, source, true), 1) << c.size;
    EXPECT_EQ(parvel_test::ReadFile(folder + "/dst"), "head" + source_bytes) << c.size;
  }
  EXPECT_EQ(AppendFile(nullptr, nullptr, true), 0);

  // /dev/full takes no byte: the copy must report the loss instead of success.
  std::FILE* full = std::fopen("/dev/full", "wb");
  // AppendFile returns 0 for null files too, so without this stop the next check could pass for
  // the wrong reason.
  ASSERT_NE(full, nullptr);
  parvel_test::WriteFile(folder + "/src", std::string(40000, 'z'));
  std::FILE* source = std::fopen((folder + "/src").c_str(), "rb");
  EXPECT_EQ(AppendFile(full, source, false), 0);
  EXPECT_LT(std::ftell(source), 40000);  // stopped at the first short block
  std::fclose(full);
  std::fclose(source);
}

TEST(UtilityKitPaths, UserPlaces) {
  // Read from the environment and not assumed, since RefusesRootHomeAndLinks changes HOME for the
  // rest of its process.
  const std::string home = getenv("HOME");
  std::string path = "unchanged";
  // The result tells whether the entry exists, while the path is filled in either way, so false
  // still comes with a usable location.
  EXPECT_FALSE(BuildDesktopPath("app.desktop", &path));
  EXPECT_EQ(path, home + "/Desktop/app.desktop");

  // Once this file names a desktop folder it takes the place of the Desktop default, with $HOME
  // expanded.
  parvel_test::WriteFile(std::string(getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs",
                         "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  parvel_test::WriteFile(home + "/Schreibtisch/app.desktop", "[Desktop Entry]\n");
  EXPECT_TRUE(BuildDesktopPath("app.desktop", &path));
  EXPECT_EQ(path, home + "/Schreibtisch/app.desktop");

  EXPECT_FALSE(BuildStartMenuPath("app.desktop", &path));
  EXPECT_EQ(path, std::string(getenv("XDG_DATA_HOME")) + "/applications/app.desktop");
  // An empty name asks about the folder itself, and a caller who wants only the answer may pass
  // null for the path.
  EXPECT_TRUE(BuildStartMenuPath("", nullptr) == fs::exists(std::string(getenv("XDG_DATA_HOME")) + "/applications"));

  EXPECT_FALSE(BuildWindowsFolderPath("x", &path));
  EXPECT_EQ(path, "");
  // The previous call left the path empty, so it needs a new value to show that this call clears
  // it too.
  path = "unchanged";
  EXPECT_FALSE(BuildQuickLaunchPath("x", &path));
  EXPECT_EQ(path, "");
}
