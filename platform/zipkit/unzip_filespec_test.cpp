/*
 * Checks member selection and the mapping of member names to target paths, as tables of inputs
 * with expected results, without opening an archive. A selection is parsed first and then asked
 * about one name at a time, so the same parsed object can serve many names. One further test
 * counts lookups and pattern trials to hold the cost of a long name list down.
 */
#include "platform/zipkit/unzip_filespec.h"

#include <gtest/gtest.h>

#include "platform/zipkit/unzip_extract.h"

namespace {

TEST(UnzipFileSpec, SelectsMembersByTheGrammar) {
  struct Case {
    const char* spec;
    bool recurse;
    const char* name;
    bool selected;
  };
  // With recurse, the whole name is tried with "*" crossing "/", then each leading folder without
  // crossing. So "*s" takes "docs/readme" through "docs", but not "a/docs/readme": the name ends
  // in "e", "a" does not match, and "a/docs" would need "*" to cross a slash.
  const Case cases[] = {
      {nullptr, false, "any/thing", true},
      {"   ", false, "x", true},
      {"*.*", false, "deep/down/file", true},
      {"*.txt", false, "a.txt", true},
      {"*.txt", false, "dir/a.txt", false},
      {"*.txt", true, "dir/a.txt", true},
      {"dir/*", false, "dir/a.txt", true},
      {"dir/*", false, "dir/sub/a.txt", false},
      {"?.txt", false, "ab.txt", false},
      {"a.txt b.txt", false, "b.txt", true},
      {"a.txt b.txt", false, "c.txt", false},
      {"\"name with blanks, comma.txt\"", false, "name with blanks, comma.txt", true},
      {"name with blanks", false, "name with blanks", false},
      {"\"star*.txt\"", false, "starry.txt", false},
      {"\"star*.txt\"", false, "star*.txt", true},
      {"\"*.*\"", false, "a.b", false},
      {"docs", true, "docs/readme", true},
      {"docs", false, "docs/readme", false},
      {"docs/", true, "docs/", true},
      {"A.TXT", false, "a.txt", false},
      {"*s", true, "docs/readme", true},  // a pattern names a folder without crossing "/"
      {"*s", true, "a/docs/readme", false},
      {"\"do*\"", true, "do*/readme", true},
      {"\"do*\"", true, "docs/readme", false},
      {"a/b", true, "a/b/c/d", true},
      {"a/b", true, "x/a/b/c", false},
  };
  for (const Case& c : cases) {
    // The null spec needs its own label, since a std::string must not be built from a null
    // pointer.
    SCOPED_TRACE(std::string(c.spec ? c.spec : "(null)") + " / " + c.name);
    UnzipFileSpec spec;
    ASSERT_TRUE(spec.Parse(c.spec, c.recurse));
    EXPECT_EQ(spec.Matches(c.name), c.selected);
  }
  UnzipFileSpec open;
  EXPECT_FALSE(open.Parse("\"unterminated", false));
}

TEST(UnzipFileSpec, ExactNamesCostOneLookupAFolderWhateverTheirNumber) {
  constexpr int kMembers = 2000;
  std::string text = "*.doc";
  // Every fourth member is listed, 500 names over 20 folders. The unquoted "*.doc" matches no
  // member, so a name that misses the lookup also pays for a pattern trial.
  for (int i = 0; i < kMembers; i += 4) text += " \"d" + std::to_string(i / 100) + "/m" + std::to_string(i) + "\"";
  for (const bool recurse : {false, true}) {
    SCOPED_TRACE(recurse ? "recurse" : "flat");
    UnzipFileSpec spec;
    std::size_t comparisons = 0;
    spec.CountComparisonsInto(&comparisons);
    ASSERT_TRUE(spec.Parse(text.c_str(), recurse));
    int taken = 0;
    for (int i = 0; i < kMembers; ++i) taken += spec.Matches("d" + std::to_string(i / 100) + "/m" + std::to_string(i));
    // A listed name stops at its lookup, so the flat run needs 500 + 1500 * 2 = 3500 comparisons,
    // under the limit of 4000.
    EXPECT_EQ(taken, kMembers / 4);
    // One lookup and the one pattern for the name, and with recurse again for its one folder: never
    // a comparison for each of the 500 names.
    EXPECT_LE(comparisons, (recurse ? 4u : 2u) * kMembers);
  }
}

TEST(UnzipMemberPath, AbsoluteNamesComeInsideAndDotDotIsRefused) {
  using safefs::StoredName;
  struct Case {
    // A std::string with an explicit length keeps the NUL row whole; a plain C string would end at
    // "a" and be placed.
    std::string name;
    bool flatten;
    StoredName expected;
    const char* path;  // joined with '|' when placed
  };
  const Case cases[] = {
      {"a/b/c.txt", false, StoredName::Placed, "a|b|c.txt"},
      {"a/b/c.txt", true, StoredName::Placed, "c.txt"},
      {"./a//b", false, StoredName::Placed, "a|b"},
      {"a\\b.txt", false, StoredName::Placed, "a|b.txt"},
      {"/etc/passwd", false, StoredName::Placed, "etc|passwd"},
      {"\\\\server\\share", false, StoredName::Placed, "server|share"},
      {"C:x", false, StoredName::Placed, "x"},
      {"c:\\win\\x.txt", true, StoredName::Placed, "x.txt"},
      {"../x", false, StoredName::Leaves, nullptr},
      {"a/../../x", false, StoredName::Leaves, nullptr},
      {"..\\x", false, StoredName::Leaves, nullptr},
      {std::string("a\0b", 3), false, StoredName::Leaves, nullptr},
      {"", false, StoredName::NothingLeft, nullptr},
      {"./", false, StoredName::NothingLeft, nullptr},
      {"/", true, StoredName::NothingLeft, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> parts;
    ASSERT_EQ(MemberPath(c.name, c.flatten, &parts), c.expected);
    if (!c.path) continue;
    std::string joined;
    // The "|" shows where the name was split, so a separator left inside an element would fail the
    // comparison.
    for (const std::string& p : parts) joined += (joined.empty() ? "" : "|") + p;
    EXPECT_EQ(joined, c.path);
  }
}

}  // namespace
