#include "platform/safefs/member_placer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::WriteFile;
using safefs::Backslash;
using safefs::MemberPlacer;
using safefs::Placement;

TEST(MemberPlacer, KeepsEveryNameInsideTheDestination) {
  const std::string dest = MakeDir("dest");
  const struct {
    const char* name;
    Backslash backslash;
    bool recreate;
    Placement result;
    const char* relative;
  } cases[] = {
      {"a/b/c.txt", Backslash::NameCharacter, true, Placement::Placed, "a/b/c.txt"},
      {"a/b/c.txt", Backslash::NameCharacter, false, Placement::Placed, "c.txt"},
      {"/etc/passwd", Backslash::NameCharacter, true, Placement::Placed, "etc/passwd"},
      {"//x", Backslash::NameCharacter, true, Placement::Placed, "x"},
      {"C:\\win\\x.ini", Backslash::Separator, true, Placement::Placed, "win/x.ini"},
      {"C:x.ini", Backslash::Separator, true, Placement::Placed, "x.ini"},
      {"\\\\srv\\share\\x", Backslash::Separator, true, Placement::Placed, "srv/share/x"},
      {"a\\b.txt", Backslash::NameCharacter, true, Placement::Placed, "a\\b.txt"},  // a legal Linux name
      {"./a/./b", Backslash::NameCharacter, true, Placement::Placed, "a/b"},
      {"../x", Backslash::NameCharacter, true, Placement::Refused, nullptr},
      {"a/../../x", Backslash::NameCharacter, true, Placement::Refused, nullptr},
      {"a\\..\\..\\x", Backslash::Separator, true, Placement::Refused, nullptr},
      {"a/../x", Backslash::NameCharacter, false, Placement::Refused, nullptr},
      {"", Backslash::NameCharacter, true, Placement::NothingLeft, nullptr},
      {"/", Backslash::NameCharacter, true, Placement::NothingLeft, nullptr},
      {"./", Backslash::NameCharacter, true, Placement::NothingLeft, nullptr},
  };
  for (const auto& c : cases) {
    MemberPlacer placer(dest, c.backslash, c.recreate);
    std::string target = "unchanged";
    EXPECT_EQ(placer.Place(c.name, false, target), c.result) << c.name;
    if (c.relative) {
      EXPECT_EQ(target, dest + "/" + c.relative) << c.name;
      EXPECT_TRUE(fs::is_directory(fs::path(target).parent_path())) << c.name;
    } else {
      EXPECT_EQ(target, "unchanged") << c.name;
    }
  }
}

// Folders are made level by level below a destination made with its parents; a link or a file in the
// way refuses the member and says where.
TEST(MemberPlacer, FoldersAndWhatStandsInTheirWay) {
  const std::string root = MakeDir("dest");
  const std::string outside = MakeDir("outside");
  const std::string dest = root + "/new/deeper";
  MemberPlacer placer(dest, Backslash::NameCharacter, true);
  std::string target;
  ASSERT_EQ(placer.Place("x/y", true, target), Placement::Placed);
  EXPECT_EQ(target, dest + "/x/y");
  EXPECT_TRUE(fs::is_directory(dest + "/x/y"));
  EXPECT_TRUE(placer.FolderMade());

  ASSERT_EQ(symlink(outside.c_str(), (dest + "/link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (dest + "/dangling").c_str()), 0);
  WriteFile(dest + "/file", "x");
  const struct {
    const char* name;
    Placement result;
    int error;
    const char* failedAt;
  } refused[] = {
      {"link/payload", Placement::Refused, ELOOP, "link"},
      {"link/sub/payload", Placement::Refused, ELOOP, "link"},
      {"dangling/sub/payload", Placement::Refused, ELOOP, "dangling"},
      {"x/file/../y", Placement::Refused, 0, nullptr},
      {"file/inner", Placement::FolderFailed, ENOTDIR, "file"},
      {"x/y/file/inner", Placement::Placed, 0, nullptr},  // a folder named "file" is made there
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    target = "unchanged";
    ASSERT_EQ(placer.Place(c.name, false, target), c.result);
    if (c.result == Placement::Placed) continue;
    EXPECT_EQ(target, "unchanged");
    if (c.failedAt) {
      EXPECT_EQ(placer.Error(), c.error);
      EXPECT_EQ(placer.FailedFolder(), dest + "/" + c.failedAt);
    }
  }
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_FALSE(fs::exists(dest + "/nowhere"));

  MemberPlacer blocked(root + "/new/deeper/file/below", Backslash::NameCharacter, true);
  EXPECT_EQ(blocked.Place("f", false, target), Placement::FolderFailed);
  EXPECT_EQ(blocked.FailedFolder(), root + "/new/deeper/file/below");
}

// One placer for a whole extraction: members of several folders in any order land where their names
// say, in the folders it keeps open, and a link met on the way to a folder not yet open refuses.
TEST(MemberPlacer, MembersOfManyFoldersLandInTheirOwn) {
  const std::string dest = MakeDir("dest");
  const std::string outside = MakeDir("outside");
  ASSERT_EQ(symlink(outside.c_str(), (dest + "/link").c_str()), 0);
  MemberPlacer placer(dest, Backslash::NameCharacter, true);
  const struct {
    const char* name;
    Placement placed;
  } members[] = {
      {"a/b/one.txt", Placement::Placed},     {"a/c/two.txt", Placement::Placed},
      {"a/b/three.txt", Placement::Placed},   {"top.txt", Placement::Placed},
      {"link/four.txt", Placement::Refused},  {"a/b/d/five.txt", Placement::Placed},
      {"a/b/../six.txt", Placement::Refused},
  };
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    std::string target;
    ASSERT_EQ(placer.Place(m.name, false, target), m.placed);
    if (m.placed != Placement::Placed) continue;
    EXPECT_EQ(target, dest + "/" + m.name);
    safefs::AtomicFile file;
    ASSERT_TRUE(placer.OpenFile(file, target, {}));
    ASSERT_TRUE(file.Write(m.name, std::strlen(m.name)));
    ASSERT_TRUE(file.Commit());
  }
  for (const auto& m : members) {
    if (m.placed == Placement::Placed) {
      EXPECT_EQ(ReadFile(dest + "/" + m.name), m.name);
    }
  }
  EXPECT_TRUE(fs::is_empty(outside));
  // Without recreated folders every member lands in the destination itself.
  MemberPlacer flat(dest, Backslash::Separator, false);
  std::string target;
  ASSERT_EQ(flat.Place("p\\q\\flat.txt", false, target), Placement::Placed);
  EXPECT_EQ(target, dest + "/flat.txt");
}

// A file made in place gets the mode its member asks for, exactly: at once where the process's umask
// leaves it whole, else set once it is written.
TEST(MemberPlacer, FilesMadeInPlaceEndWithTheirModeUnderAnyUmask) {
  const mode_t previous = umask(027);
  const std::string dest = MakeDir("dest");
  MemberPlacer placer(dest, Backslash::NameCharacter, true);
  const struct {
    const char* name;
    mode_t mode;
    mode_t whileWritten;
  } cases[] = {{"kept.txt", 0640, 0640}, {"cut.txt", 0644, 0600}, {"read-only.txt", 0440, 0440}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string target;
    ASSERT_EQ(placer.Place(c.name, false, target), Placement::Placed);
    safefs::AtomicFile file;
    ASSERT_TRUE(placer.OpenFile(file, target, {.mode = c.mode, .durable = false, .newInPlace = true}));
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.whileWritten);
    ASSERT_TRUE(file.Write(c.name, std::strlen(c.name)));
    ASSERT_TRUE(file.Commit());
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.mode);
    EXPECT_EQ(ReadFile(target), c.name);
  }
  umask(previous);
}

// A deep member's folders are not all held: a member turning off half way is walked to again level
// by level, and a link that took a folder's place meanwhile refuses it, as on the first walk.
TEST(MemberPlacer, ALinkPlantedAtALevelWalkedAgainRefusesTheMember) {
  const std::string dest = MakeDir("dest");
  const std::string outside = MakeDir("outside");
  std::string deep, target;
  for (int level = 0; level < 100; ++level) deep += "d/";
  MemberPlacer placer(dest, Backslash::NameCharacter, true);
  ASSERT_EQ(placer.Place(deep + "f", false, target), Placement::Placed);
  const std::string half = dest + "/" + deep.substr(0, 99);  // 50 levels
  fs::rename(half, outside + "/d");
  fs::create_symlink(outside + "/d", half);
  EXPECT_EQ(placer.Place(deep.substr(0, 120) + "g", false, target), Placement::Refused);
  EXPECT_FALSE(fs::exists(outside + "/d/" + deep.substr(0, 20) + "g"));
}

// A name below the destination longer than the system takes as a path is refused before any of its
// folders is made; the longest it takes is placed.
TEST(MemberPlacer, ANameLongerThanASystemPathIsRefusedBeforeAnyFolderIsMade) {
  const std::string dest = MakeDir("dest");
  std::string folders;  // 16 levels of 254 bytes: 4,080 bytes with their separators
  for (char level = 'a'; level < 'a' + 16; ++level) folders += std::string(254, level) + "/";
  MemberPlacer placer(dest, Backslash::NameCharacter, true);
  std::string target;
  ASSERT_EQ(placer.Place(folders + std::string(15, 'f'), false, target), Placement::Placed);  // 4,095 bytes
  for (const bool isFolder : {false, true}) {
    const std::string other = "x" + folders.substr(1) + std::string(16, 'f');  // 4,096 bytes
    target.clear();
    EXPECT_EQ(placer.Place(other, isFolder, target), Placement::FolderFailed);
    EXPECT_EQ(placer.Error(), ENAMETOOLONG);
    EXPECT_TRUE(target.empty());
    EXPECT_FALSE(fs::exists(dest + "/x" + folders.substr(1, 253)));
  }
  EXPECT_EQ(parvel_test::RunTool({"rm", "-rf", dest}), 0);
}

}  // namespace
