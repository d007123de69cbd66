#include "platform/safefs/member_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::WriteFile;
using safefs::Backslash;
using safefs::MemberKind;
using safefs::MemberWriter;
using safefs::Placement;

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::time_t ModifiedOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_mtime;
}

// A file goes over what stood at its name only once it is whole, with the member's mode and time:
// one that fails or is discarded leaves the old file, or nothing where nothing stood, and no
// temporary name beside it.
TEST(MemberWriter, AFileReplacesWhatStoodThereOnlyOnceCommitted) {
  const struct {
    const char* what;
    bool oldFile;
    bool commit;
  } rows[] = {
      {"a new file", false, true},
      {"a new file discarded", false, false},
      {"a file over an old one", true, true},
      {"a file over an old one discarded", true, false},
  };
  for (const auto& row : rows) {
    for (const bool underUmask : {false, true}) {
      SCOPED_TRACE(std::string(row.what) + (underUmask ? ", the umask given" : ", the umask the writer reads"));
      const std::string dest = MakeDir("dest");
      if (row.oldFile) WriteFile(dest + "/f.txt", "old");
      MemberWriter writer(dest, Backslash::NameCharacter, true);
      std::string target;
      ASSERT_EQ(writer.Place("f.txt", MemberKind::File, target), Placement::Placed);
      ::umask(022);  // leaves 0640 as it is
      const safefs::MemberMetadata metadata{
          .mode = 0640, .umask = underUmask ? std::optional<mode_t>(022) : std::nullopt, .modified = 1000000000};
      {
        safefs::AtomicFile file;
        ASSERT_TRUE(writer.Open(file, target, metadata));
        ASSERT_TRUE(file.Write("new", 3));
        if (row.oldFile) {
          EXPECT_EQ(ReadFile(target), "old");
        }
        if (row.commit) {
          ASSERT_TRUE(safefs::CommitMemberFile(file, metadata));
        }
      }
      if (row.commit) {
        EXPECT_EQ(ReadFile(target), "new");
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(ModifiedOf(target), 1000000000);
        EXPECT_EQ(NamesIn(dest), std::vector<std::string>{"f.txt"});
      } else if (row.oldFile) {
        EXPECT_EQ(ReadFile(target), "old");
        EXPECT_EQ(NamesIn(dest), std::vector<std::string>{"f.txt"});
      } else {
        EXPECT_TRUE(NamesIn(dest).empty());
      }
    }
  }
}

// What stands at a target is replaced by a link once the link is made, without following a link
// there; a link that cannot be made leaves what stood there, and a folder is never replaced.
TEST(MemberWriter, LinksReplaceWhatStandsAtTheTargetOnceMadeButNeverAFolder) {
  const std::string dest = MakeDir("dest");
  const std::string victim = MakeDir("outside") + "/victim";
  WriteFile(victim, "precious");
  WriteFile(dest + "/source", "shared");
  ASSERT_EQ(symlink(victim.c_str(), (dest + "/member").c_str()), 0);
  fs::create_directory(dest + "/folder");
  MemberWriter writer(dest, Backslash::NameCharacter, true);
  std::string target;
  ASSERT_EQ(writer.Place("member", MemberKind::HardLink, target), Placement::Placed);
  ASSERT_TRUE(writer.MakeHardLink(dest + "/source", target));
  EXPECT_EQ(ReadFile(target), "shared");
  EXPECT_EQ(ReadFile(victim), "precious");
  ASSERT_TRUE(writer.MakeSymbolicLink("source", target, {.modified = 1000000000}));
  EXPECT_EQ(fs::read_symlink(target), "source");
  EXPECT_EQ(ModifiedOf(target), 1000000000);
  errno = 0;
  EXPECT_FALSE(writer.MakeSymbolicLink(std::string(5201, 'x'), target));
  EXPECT_EQ(errno, ENAMETOOLONG);
  EXPECT_FALSE(writer.MakeHardLink(dest + "/missing", target));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(fs::read_symlink(target), "source");
  EXPECT_EQ(NamesIn(dest), (std::vector<std::string>{"folder", "member", "source"}));

  ASSERT_EQ(writer.Place("folder", MemberKind::SymbolicLink, target), Placement::Placed);
  EXPECT_FALSE(writer.MakeSymbolicLink("source", target));
  EXPECT_TRUE(fs::is_directory(dest + "/folder"));
}

// Folder times are set last, deepest first, so the files written into them and the folders made on
// the way to deeper ones leave them as stored.
TEST(MemberWriter, FolderTimesSurviveTheMembersWrittenIntoThem) {
  const std::string dest = MakeDir("dest");
  {
    MemberWriter writer(dest, Backslash::NameCharacter, true);
    std::string target;
    ASSERT_EQ(writer.Place("a/", MemberKind::Folder, target), Placement::Placed);
    writer.NoteFolder("a/", 1000000000);
    ASSERT_EQ(writer.Place("a/b/", MemberKind::Folder, target), Placement::Placed);
    writer.NoteFolder("a/b/", 1100000000);
    ASSERT_EQ(writer.Place("a/b/f.txt", MemberKind::File, target), Placement::Placed);
    ASSERT_TRUE(writer.WriteWhole(target, "x", 1, {}));
    ASSERT_EQ(writer.Place("a/g.txt", MemberKind::File, target), Placement::Placed);
    ASSERT_TRUE(writer.WriteWhole(target, "y", 1, {}));
  }
  EXPECT_EQ(ModifiedOf(dest + "/a"), 1000000000);
  EXPECT_EQ(ModifiedOf(dest + "/a/b"), 1100000000);
  EXPECT_EQ(ReadFile(dest + "/a/b/f.txt"), "x");
}

// A tree large enough to be shared out among workers: every folder ends with the time of the last of
// its names, wherever the share cuts between the folders below one and itself or between its names,
// and a folder gone meanwhile is made again without moving the time of the one that holds it.
TEST(MemberWriter, TheTimesOfALargeTreeHoldAcrossTheWorkersShare) {
  const std::string dest = MakeDir("dest");
  const auto timeOf = [](int a, int b) { return 1000000000 + a * 1000 + b * 10; };
  const auto name = [](int a, int b) {
    std::string text = "t" + std::to_string(a) + "/";
    return b < 0 ? text : text + "f" + std::to_string(b) + "/";
  };
  {
    MemberWriter writer(dest, Backslash::Separator, true);
    std::string target;
    for (int round = 0; round < 2; ++round)
      for (int a = 0; a < 4; ++a)
        for (int b = -1; b < 400 + a; ++b) {
          ASSERT_EQ(writer.Place(name(a, b), MemberKind::Folder, target), Placement::Placed);
          writer.NoteFolder(name(a, b), round == 0 ? 1 : timeOf(a, b));
          if (round == 1 && b >= 0) {
            ASSERT_EQ(writer.Place(name(a, b) + "x.txt", MemberKind::File, target), Placement::Placed);
            ASSERT_TRUE(writer.WriteWhole(target, "x", 1, {}));
          }
        }
    for (int a = 0; a < 4; ++a) fs::remove_all(dest + "/" + name(a, 399 + a));
  }
  for (int a = 0; a < 4; ++a)
    for (int b = -1; b < 400 + a; ++b) ASSERT_EQ(ModifiedOf(dest + "/" + name(a, b)), timeOf(a, b)) << name(a, b);
  EXPECT_TRUE(fs::is_directory(dest + "/" + name(3, 402)));
}

}  // namespace
