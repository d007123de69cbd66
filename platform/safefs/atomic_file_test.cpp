/*
 * Checks how a file is replaced as a whole: the bytes, the permission bits, and what is left in
 * the folder afterwards. Most tests build a small folder, open a writer on a target in it, then
 * commit, discard or just drop the writer, and compare the folder's full listing, so a forgotten
 * temporary shows up as an extra name. The last two tests cover the naming of temporaries and the
 * clearing of those that a killed writer left.
 */
#include "platform/safefs/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  // Only the last component is kept. Names starting with a dot are listed too, so temporaries are
  // not hidden from the comparisons.
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

mode_t ModeOf(const std::string& path) {
  // The mask 07777 keeps the set-id and sticky bits, so a test can see them lost or kept. A path
  // that cannot be read gives 0, which matches none of the modes expected here.
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(AtomicFile, ModeOfNewReplacedAndExplicitFiles) {
  // The umask belongs to the whole process, so it is set here rather than inherited from the
  // shell. A new file without a mode then gets 0666 less 027, which is 0640.
  umask(027);
  const std::string dest = MakeDir("dest");
  WriteFile(dest + "/kept", "old");
  ASSERT_EQ(chmod((dest + "/kept").c_str(), 0604), 0);
  WriteFile(dest + "/setid", "old");
  ASSERT_EQ(chmod((dest + "/setid").c_str(), 04755), 0);
  // The rows run in order on the same folder, and "kept" comes twice: first it holds on to its
  // 0604, then the explicit 0711 wins. The umask would cut 0711 to 0710, so that row also shows an
  // explicit mode is set exactly. "setid" goes from 04755 to 0755: a replaced file passes on its
  // permission bits but not set-id.
  const struct {
    const char* name;
    std::optional<mode_t> mode;
    mode_t expected;
  } cases[] = {
      {"new", std::nullopt, 0640}, {"kept", std::nullopt, 0604}, {"setid", std::nullopt, 0755},
      {"explicit", 0600, 0600},    {"kept", 0711, 0711},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(safefs::ReplaceFileContents(dest + "/" + c.name, "new", {c.mode, true})) << c.name;
    EXPECT_EQ(ModeOf(dest + "/" + c.name), c.expected) << c.name;
    EXPECT_EQ(ReadFile(dest + "/" + c.name), "new") << c.name;
  }
  EXPECT_EQ(Listing(dest), (std::set<std::string>{"explicit", "kept", "new", "setid"}));
}

TEST(AtomicFile, ReplacesASymlinkInsteadOfFollowingIt) {
  const std::string dest = MakeDir("dest");
  const std::string victim = MakeDir("outside") + "/victim";
  WriteFile(victim, "precious");
  ASSERT_EQ(symlink(victim.c_str(), (dest + "/member").c_str()), 0);
  ASSERT_TRUE(safefs::ReplaceFileContents(dest + "/member", "new", {std::nullopt, false}));
  // Writing through the link would have changed this file, so its old bytes show that the link
  // itself was replaced.
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(dest + "/member"));
  EXPECT_EQ(ReadFile(dest + "/member"), "new");
}

TEST(AtomicFile, UncommittedOrFailedLeavesTheOldFileAndNothingElse) {
  const std::string dest = MakeDir("dest");
  WriteFile(dest + "/member", "old");
  {
    // The writer is dropped at the end of this block without a commit. Its temporary must exist
    // until then, and the listing at the end of the test shows it gone.
    safefs::AtomicFile file;
    ASSERT_TRUE(file.Open(dest + "/member"));
    ASSERT_TRUE(file.Write("partial", 7));
    EXPECT_TRUE(safefs::IsTemporaryOf(file.TemporaryName(), "member"));
    EXPECT_TRUE(fs::exists(dest + "/" + file.TemporaryName()));
  }
  {
    safefs::AtomicFile file;
    ASSERT_TRUE(file.Open(dest + "/member"));
    file.Discard();
    EXPECT_FALSE(file.Commit());
  }
  // A folder standing at the target: the rename fails and the temporary goes.
  ASSERT_TRUE(fs::create_directory(dest + "/folder"));
  WriteFile(dest + "/folder/inside", "x");
  EXPECT_FALSE(safefs::ReplaceFileContents(dest + "/folder", "new"));
  EXPECT_EQ(ReadFile(dest + "/member"), "old");
  EXPECT_EQ(Listing(dest), (std::set<std::string>{"folder", "member"}));

  safefs::AtomicFile missing;
  // The folder that would hold the temporary does not exist, so opening already fails and the
  // error is kept for the caller.
  EXPECT_FALSE(missing.Open(dest + "/no/such/member"));
  EXPECT_EQ(missing.Error(), ENOENT);
}

// newInPlace: a new target is written under its own name and goes again when it is not committed;
// whatever stands at the target is replaced through a temporary as without it. A new file is private
// while it is written, unless the writer gives the umask and it leaves the mode whole: then it has its
// mode from the start.
TEST(AtomicFile, NewInPlaceMakesOnlyNewFilesInPlace) {
  umask(022);
  const std::string dest = MakeDir("dest");
  WriteFile(dest + "/existing", "old");
  ASSERT_EQ(chmod((dest + "/existing").c_str(), 0604), 0);
  // A second name for the same inode. Writing into the existing file would change both names,
  // while a rename over one leaves the other with the old bytes.
  ASSERT_EQ(link((dest + "/existing").c_str(), (dest + "/other-name").c_str()), 0);
  const std::string victim = MakeDir("outside") + "/victim";
  WriteFile(victim, "precious");
  ASSERT_EQ(symlink(victim.c_str(), (dest + "/link").c_str()), 0);
  // With umask 022, 0640 loses nothing and can be set at creation. 0664 would become 0644, so that
  // file stays at 0600 until the commit gives it 0664. 04750 loses nothing to the umask either,
  // yet its set-id bit waits for the commit too.
  const struct {
    const char* name;
    std::optional<mode_t> mode;
    std::optional<mode_t> umask;
    bool inPlace;
    mode_t whileWritten;  // for a file made in place
    mode_t expected;
  } cases[] = {
      {"new", 0640, std::nullopt, true, 0600, 0640},
      {"new-umask", std::nullopt, std::nullopt, true, 0644, 0644},
      {"umask-given", 0640, 022, true, 0640, 0640},
      {"umask-cuts", 0664, 022, true, 0600, 0664},  // the mode is still set exactly
      {"set-id", 04750, 022, true, 0600, 04750},
      // Keeps its mode; the other name keeps the old bytes.
      {"existing", std::nullopt, 022, false, 0, 0604},
      {"link", 0600, 022, false, 0, 0600},  // the link is replaced, its target untouched
  };
  for (const auto& c : cases) {
    safefs::AtomicFile file;
    ASSERT_TRUE(file.Open(dest + "/" + c.name, {c.mode, false, true, c.umask})) << c.name;
    EXPECT_EQ(file.InPlace(), c.inPlace) << c.name;
    // A file made in place has no temporary, so the name is empty exactly when InPlace is true.
    EXPECT_EQ(file.TemporaryName().empty(), c.inPlace) << c.name;
    if (c.inPlace) {
      EXPECT_EQ(ModeOf(dest + "/" + c.name), c.whileWritten) << c.name << ": while written";
    }
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.Commit()) << c.name;
    EXPECT_EQ(ReadFile(dest + "/" + c.name), "new") << c.name;
    EXPECT_EQ(ModeOf(dest + "/" + c.name), c.expected) << c.name;
  }
  EXPECT_EQ(ReadFile(dest + "/other-name"), "old");
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(dest + "/link"));
  EXPECT_EQ(Listing(dest), (std::set<std::string>{"existing", "link", "new", "new-umask", "other-name", "set-id",
                                                  "umask-cuts", "umask-given"}));
}

TEST(AtomicFile, NewInPlaceThatIsNotCommittedLeavesNothingUnderItsName) {
  const std::string dest = MakeDir("dest");
  {
    safefs::AtomicFile file;
    ASSERT_TRUE(file.Open(dest + "/dropped", {0644, false, true}));
    ASSERT_TRUE(file.Write("partial", 7));
    EXPECT_TRUE(fs::exists(dest + "/dropped"));
  }
  {
    safefs::AtomicFile file;
    ASSERT_TRUE(file.Open(dest + "/discarded", {0644, false, true}));
    ASSERT_TRUE(file.Write("partial", 7));
    file.Discard();
    EXPECT_FALSE(file.Commit());
  }
  // A file another program put under the name meanwhile is its own and stays.
  {
    safefs::AtomicFile file;
    ASSERT_TRUE(file.Open(dest + "/taken", {0644, false, true}));
    WriteFile(dest + "/theirs", "theirs");
    // The rename puts another inode under the name while the writer is still open. Cleaning up by
    // name alone would delete that file when the block ends.
    ASSERT_EQ(rename((dest + "/theirs").c_str(), (dest + "/taken").c_str()), 0);
  }
  EXPECT_EQ(Listing(dest), (std::set<std::string>{"taken"}));
  EXPECT_EQ(ReadFile(dest + "/taken"), "theirs");
}

TEST(IsTemporaryOf, OursForThatTargetOnly) {
  // The é takes two bytes, at 199 and 200, so a cut after 200 bytes would split it. The last row
  // expects only the 199 n's before the suffix.
  const std::string longLeaf = std::string(199, 'n') + "\xC3\xA9" + "tail.zip";  // cut before the "é"
  // The near misses each break one thing: another leaf, seven random characters instead of eight,
  // a dash among them, no .tmp ending, no leading dot.
  const struct {
    std::string name;
    std::string leaf;
    bool ours;
  } cases[] = {
      {".a.zip.parvel-Ab3dEf9Z.tmp", "a.zip", true},
      {".a.zip.parvel-Ab3dEf9Z.tmp", "b.zip", false},
      {".a.zip.parvel-Ab3dEf9.tmp", "a.zip", false},
      {".a.zip.parvel-Ab3d-f9Z.tmp", "a.zip", false},
      {".a.zip.parvel-Ab3dEf9Z", "a.zip", false},
      {"a.zip.parvel-Ab3dEf9Z.tmp", "a.zip", false},
      {"a.zip.XXXXXX", "a.zip", false},  // another program's pattern
      {".a.zip.swp", "a.zip", false},
      {"." + std::string(199, 'n') + ".parvel-Ab3dEf9Z.tmp", longLeaf, true},
  };
  for (const auto& c : cases) EXPECT_EQ(safefs::IsTemporaryOf(c.name, c.leaf), c.ours) << c.name;
}

TEST(RemoveStaleTemporaries, OnlyOursForTheTargetThatNoWriterHolds) {
  const std::string dest = MakeDir("dest");
  const std::string target = dest + "/a.zip";
  WriteFile(target, "archive");
  const std::string left = ".a.zip.parvel-Killed01.tmp";
  WriteFile(dest + "/" + left, "what a killed writer left");
  WriteFile(dest + "/.b.zip.parvel-Killed01.tmp", "another archive's");
  WriteFile(dest + "/a.zip.Xy12Ab", "another program's");
  // Its name fits the pattern but it is a symbolic link, and it must survive.
  ASSERT_EQ(symlink("a.zip", (dest + "/.a.zip.parvel-Linked01.tmp").c_str()), 0);
  safefs::AtomicFile live;
  ASSERT_TRUE(live.Open(target));
  // Taken after the open, so it includes the live writer's temporary.
  const auto before = Listing(dest);

  // Everything is fresh: nothing is old enough.
  EXPECT_EQ(safefs::RemoveStaleTemporaries(target), 0);
  EXPECT_EQ(Listing(dest), before);

  // An age of zero takes away the protection of being fresh, so only the checks on name, kind and
  // holder remain. The live writer's commit below works only if its temporary was spared.
  EXPECT_EQ(safefs::RemoveStaleTemporaries(target, std::chrono::seconds(0)), 1);
  auto expected = before;
  expected.erase(left);
  EXPECT_EQ(Listing(dest), expected);
  ASSERT_TRUE(live.Write("new", 3));
  EXPECT_TRUE(live.Commit());
  EXPECT_EQ(ReadFile(target), "new");
}

}  // namespace
