/*
 * Checks how a zip request's items become stored names, by matching patterns directly and by
 * scanning small trees built on disk for each test. The scans are reduced to their lists of names
 * and compared whole, so a wrong order fails just as a wrong or extra name does. Option sets are
 * built up by copying and changing flags, which makes the order of those assignments matter.
 */
#include "platform/zipkit/zip_writer_items.h"

#include <gtest/gtest.h>

#include "testing/test_env.h"

namespace {

using parvel_test::MakeDir;
using parvel_test::WriteFile;

TEST(ZipItems, WildcardsMatchDosStyle) {
  // Matching is case-sensitive, and ? needs exactly one character, so "a?c" takes "abc" but not
  // "ac".
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "noextension", true}, {"*.txt", "a.txt", true}, {"*.txt", "a.txt.bak", false}, {"a?c", "abc", true},
      {"a?c", "ac", false},         {"*b*", "abc", true},     {"readme", "README", false},
  };
  for (const auto& c : cases) EXPECT_EQ(zipkit::MatchesWildcard(c.pattern, c.name), c.match) << c.pattern;
}

// Keeps the scan's order and duplicates; sorting here would hide ordering errors.
std::vector<std::string> Names(const zipkit::ItemScan& scan) {
  std::vector<std::string> names;
  for (const auto& f : scan.files) names.push_back(f.name);
  return names;
}

TEST(ZipItems, PathModesRecurseAndIncludeOnly) {
  const std::string root = MakeDir("tree");
  WriteFile(root + "/a.txt", "a");
  WriteFile(root + "/b.dat", "b");
  MakeDir("tree/sub");
  WriteFile(root + "/sub/c.txt", "c");
  // Without the relative option, names keep the item's whole path less its leading '/':
  // "/t/tree/a.txt" is stored as "t/tree/a.txt".
  const std::string full = root.substr(1);

  struct Case {
    const char* what;
    std::vector<std::string> items;
    zipkit::ItemOptions options;
    std::vector<std::string> names;
  };
  zipkit::ItemOptions flat, recurse, relative, namesOnly, include, dirs;
  recurse.recurse = true;
  relative.recurse = true;
  relative.relative = true;
  namesOnly.recurse = true;
  namesOnly.namesOnly = true;
  // Recursion stays off, yet "sub/c.txt" is still found, and the names come back in the order of
  // this list rather than sorted.
  include.relative = true;
  include.includeOnly = {"sub/c.txt", "b.dat"};
  // Copies the flags set above, so it has to follow them.
  dirs = relative;
  dirs.directoryEntries = true;
  const Case cases[] = {
      {"one folder level", {root + "/*.*"}, flat, {full + "/a.txt", full + "/b.dat"}},
      {"recursive", {root + "/*.txt"}, recurse, {full + "/a.txt", full + "/sub/c.txt"}},
      {"relative", {root + "/*.*"}, relative, {"a.txt", "b.dat", "sub/c.txt"}},
      {"names only", {root + "/*.txt"}, namesOnly, {"a.txt", "c.txt"}},
      {"include only", {root + "/*.*"}, include, {"sub/c.txt", "b.dat"}},
      {"folder entries", {root + "/*.*"}, dirs, {"a.txt", "b.dat", "sub/", "sub/c.txt"}},
      {"a folder named alone is taken whole", {root + "/sub"}, flat, {full + "/sub/c.txt"}},
      {"a file twice is stored once", {root + "/a.txt", root + "/./a.txt"}, flat, {full + "/a.txt"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Names(zipkit::ScanItems(c.items, c.options)), c.names) << c.what;

  // An item that names nothing is reported as it was spelled and does not stop the items after it.
  const auto scan = zipkit::ScanItems({root + "/missing.txt", root + "/a.txt"}, flat);
  EXPECT_EQ(Names(scan), std::vector<std::string>{full + "/a.txt"});
  EXPECT_EQ(scan.missing, std::vector<std::string>{root + "/missing.txt"});
}

// Folders are listed ahead on other threads; what comes back must still be the walk's own order:
// each folder's entries by name, a folder's contents right after its entry, whatever finishes first.
TEST(ZipItems, WideAndDeepTreesComeBackInWalkOrder) {
  const std::string root = MakeDir("wide");
  std::vector<std::string> expected;
  for (const char* top : {"a", "b", "c", "d", "e", "f"}) {
    expected.push_back(std::string(top) + "/");
    for (const char* mid : {"1", "2", "3", "4"}) {
      const std::string folder = std::string(top) + "/" + mid;
      MakeDir("wide/" + folder);
      expected.push_back(folder + "/");
      for (const char* leaf : {"x.txt", "y.txt"}) {
        WriteFile(root + "/" + folder + "/" + leaf, leaf);
        expected.push_back(folder + "/" + leaf);
      }
    }
    // Pushed after the inner loop because "z.txt" sorts behind the folders "1" to "4".
    WriteFile(root + "/" + top + "/z.txt", "z");
    expected.push_back(std::string(top) + "/z.txt");
  }
  zipkit::ItemOptions options;
  options.recurse = true;
  options.relative = true;
  options.directoryEntries = true;
  EXPECT_EQ(Names(zipkit::ScanItems({root + "/*.*"}, options)), expected);
  // The same folder asked for twice is walked twice, its files stored once.
  options.directoryEntries = false;
  // Relative names of a folder item still begin with that folder, hence the "b/" prefix: nine
  // files, two in each of four subfolders plus z.txt.
  std::vector<std::string> b;
  for (const auto& name : expected)
    if (name.rfind("b/", 0) == 0 && name.back() != '/') b.push_back(name);
  EXPECT_EQ(Names(zipkit::ScanItems({root + "/b", root + "/b"}, options)), b);
}

}  // namespace
