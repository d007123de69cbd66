/*
 * Runs stored names through the splitting rule and opens folder levels in a real destination. The
 * first test needs no disk: one table pairs each name with its verdict and the path its components
 * join to. The second makes folders below a destination and looks at the created flag and at the
 * mode the umask leaves.
 */
#include "platform/safefs/safe_destination.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::WriteFile;
using safefs::Backslash;
using safefs::StoredName;

TEST(SplitStoredName, OneRuleForEveryName) {
  const struct {
    // A view, so the row with a NUL can give its length and keep all 7 characters; that name is
    // refused at the NUL, before its ".." is reached.
    std::string_view name;
    Backslash backslash;
    StoredName verdict;
    // Empty for refused names too: "a/../x" has already stored "a" when ".." clears the parts.
    const char* placed;
  } cases[] = {
      {"a/b/c.txt", Backslash::NameCharacter, StoredName::Placed, "a/b/c.txt"},
      {"/etc/passwd", Backslash::NameCharacter, StoredName::Placed, "etc/passwd"},
      {"//x", Backslash::NameCharacter, StoredName::Placed, "x"},
      {"./a/./b//c", Backslash::NameCharacter, StoredName::Placed, "a/b/c"},
      {"C:\\win\\x.ini", Backslash::Separator, StoredName::Placed, "win/x.ini"},
      {"c:/win/x.ini", Backslash::NameCharacter, StoredName::Placed, "win/x.ini"},
      {"C:x.ini", Backslash::NameCharacter, StoredName::Placed, "x.ini"},
      {"\\\\srv\\share\\x", Backslash::Separator, StoredName::Placed, "srv/share/x"},
      {"a\\b.txt", Backslash::NameCharacter, StoredName::Placed, "a\\b.txt"},  // a legal name here
      {"a\\..\\b", Backslash::NameCharacter, StoredName::Placed, "a\\..\\b"},
      {"1:x", Backslash::NameCharacter, StoredName::Placed, "1:x"},  // not a drive
      {"a/C:/x", Backslash::NameCharacter, StoredName::Placed, "a/C:/x"},
      {"...", Backslash::NameCharacter, StoredName::Placed, "..."},
      {"../x", Backslash::NameCharacter, StoredName::Leaves, ""},
      {"a/../../x", Backslash::NameCharacter, StoredName::Leaves, ""},
      {"a/../x", Backslash::NameCharacter, StoredName::Leaves, ""},  // refused even where it stays inside
      {"a\\..\\..\\x", Backslash::Separator, StoredName::Leaves, ""},
      {"/..", Backslash::NameCharacter, StoredName::Leaves, ""},
      {std::string_view("a\0/../x", 7), Backslash::NameCharacter, StoredName::Leaves, ""},
      {"", Backslash::NameCharacter, StoredName::NothingLeft, ""},
      {"/", Backslash::NameCharacter, StoredName::NothingLeft, ""},
      {"./", Backslash::NameCharacter, StoredName::NothingLeft, ""},
      {"C:\\", Backslash::Separator, StoredName::NothingLeft, ""},
      {"C:", Backslash::NameCharacter, StoredName::NothingLeft, ""},
  };
  for (const auto& c : cases) {
    // A leftover component, so that a path returning without clearing parts would show "stale" in
    // the join.
    std::vector<std::string> parts{"stale"};
    EXPECT_EQ(safefs::SplitStoredName(c.name, c.backslash, parts), c.verdict) << c.name;
    EXPECT_EQ(safefs::JoinComponents(parts, parts.size()), c.placed) << c.name;
  }
}

TEST(OpenFolderLevel, TellsWhetherItMadeTheFolder) {
  const std::string root = MakeDir("dest");
  const safefs::UniqueFd dest = safefs::OpenDestination(root);
  bool created = false;
  safefs::UniqueFd first(safefs::OpenFolderLevel(dest.Get(), "sub", &created));
  EXPECT_TRUE(first.Valid() && created);
  // created is still true from the call above, so false here shows that the flag is reset when the
  // folder already stands.
  safefs::UniqueFd again(safefs::OpenFolderLevel(dest.Get(), "sub", &created));
  EXPECT_TRUE(again.Valid());
  EXPECT_FALSE(created);
  // Set after "sub" is made, so only "masked" is created under it: 0777 less 027 is 0750.
  umask(027);
  safefs::UniqueFd masked(safefs::OpenFolderLevel(dest.Get(), "masked", &created));
  struct stat info {};
  ASSERT_EQ(fstat(masked.Get(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
}

}  // namespace
