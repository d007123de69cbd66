/*
 * Checks how a browser turns a flat list of member names into the rows of one folder, and what can
 * then be asked of those rows. A test hands the members over with SetMembers, builds one folder's
 * rows with BuildFolderEntries, and reads them through Entries, PathText, TotalsOf or Activate.
 * Rows are addressed by their position in the folder last built, so a test that moves to another
 * folder builds again before it uses a new position. The helpers make members from names and write
 * the rows as one string to compare. The last tests call the row comparison, the installer check,
 * the reservation size and the path functions directly.
 */
#include "desk/archive/logic/archive_browser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The sizes default to 0, so tests about names and order can leave them out; the tests of sums
// pass both.
ArchiveItemRecord Member(const char* name, std::uint64_t size = 0, std::uint64_t packed = 0) {
  ArchiveItemRecord member;
  member.SetName(name);
  member.uncompressedSize = size;
  member.compressedSize = packed;
  return member;
}

// listed: each name set as a listing sets it, against the member before, so that the members of a
// folder share its path.
CArchiveBrowser Browse(const std::vector<const char*>& names, bool listed = false) {
  ArchiveItemVector members;
  for (const char* name : names) {
    members.push_back(Member(name));
    // The name is set a second time, now against the member before it, which already stands in the
    // vector. Nothing is pushed between taking that reference and using it, so it stays valid. The
    // first member has no predecessor and keeps its plain name.
    if (listed && members.size() > 1) members.back().SetName(name, members[members.size() - 2]);
  }
  CArchiveBrowser browser;
  browser.SetMembers(std::move(members));
  return browser;
}

// The entries in row order: "^" for the up entry, a trailing "/" for a folder.
std::string Rows(const CArchiveBrowser& browser) {
  std::string rows;
  for (const FolderEntry& entry : browser.Entries()) {
    if (!rows.empty()) rows += ',';
    // The up entry is told by its flag and not by its name, so a member that is itself named
    // "<..UP>" prints under that name and cannot be mistaken for "^".
    rows += entry.up ? std::string("^") : entry.name.toStdString() + (entry.folder ? "/" : "");
  }
  return rows;
}

// One folder of one member list, with the rows expected in the form Rows writes. The folder may be
// spelled with either separator, in another case, or without the trailing separator.
struct EntriesCase {
  std::vector<const char*> members;
  const char* folder;
  const char* rows;
};

TEST(FolderEntries, EachFolderShowsItsOwnLevelInTheInsertionOrder) {
  // Expected rows put the up entry first, then folders, then files, each group in descending order
  // ignoring case. At the top level, "z.txt", "m/", "a/q", "k.txt" give "m/,a/,z.txt,k.txt": m
  // before a among the folders, z before k among the files. Folders that differ only in case
  // become one row with the spelling listed first.
  const EntriesCase cases[] = {
      {{"a/b/c.txt", "a/d.txt"}, "", "a/"},
      {{"a/b/c.txt", "a/d.txt"}, "a", "^,b/,d.txt"},
      {{"a/b/c.txt", "a/d.txt"}, "a\\b\\", "^,c.txt"},
      {{"x/y.txt"}, "x\\", "^,y.txt"},
      {{"a/", "a/b.txt"}, "", "a/"},
      {{"A/x.txt", "a/y.txt"}, "", "A/"},
      {{"A/x.txt", "a/y.txt"}, "a\\", "^,y.txt,x.txt"},
      {{"a.txt", "B.txt", "c.txt"}, "", "c.txt,B.txt,a.txt"},
      {{"z.txt", "m/", "a/q", "k.txt"}, "", "m/,a/,z.txt,k.txt"},
      {{"A\\b\\c.txt", "a/b/d.txt"}, "A/B/", "^,d.txt,c.txt"},
      // A member whose name is the up entry's text is an ordinary entry, in a sub-folder too.
      {{"s/<..UP>", "<..UP>"}, "s\\", "^,<..UP>"},
      {{"s/<..UP>", "<..UP>"}, "", "s/,<..UP>"},
      // Names that differ only in case: the first one listed stands.
      {{"Read.me", "READ.ME"}, "", "Read.me"},
      {{"a/b.txt"}, "nowhere\\", "^"},
      // Folders and names outside ASCII, compared ignoring case all the same.
      {{"\xC3\x9C"
        "ber/a.txt",
        "\xC3\xBC"
        "ber/b.txt",
        "x/c"},
       "\xC3\x9C"
       "BER\\",
       "^,b.txt,a.txt"},
      {{"\xC5\xBF"
        "ub/a.txt",
        "sub/b.txt", "su"},
       "SUB\\",
       "^,b.txt,a.txt"},
      // Members of one folder after each other, a "\\" after the last "/", an empty component.
      {{"a/b/1", "a/b/2", "a/b\\c/3", "a/b\\c/4", "a/x/5", "a/x/6", "q/r/"}, "", "q/,a/"},
      {{"a/b/1", "a/b/2", "a/b\\c/3", "a/b\\c/4", "a/x/5", "a/x/6", "q/r/"}, "a\\", "^,x/,b/"},
      {{"a/b/1", "a/b/2", "a/b\\c/3", "a/b\\c/4", "a/x/5", "a/x/6", "q/r/"}, "a\\b\\", "^,c/,2,1"},
      {{"a//b/1", "a//b/2", "a//c/3"}, "a\\", "^,c/,b/"},
  };
  for (const EntriesCase& test : cases) {
    // Each case runs with names set alone and with names set against their predecessor; how the
    // path is held must not change the rows.
    for (const bool listed : {false, true}) {
      CArchiveBrowser browser = Browse(test.members, listed);
      // A folder that no member lies in still builds: "nowhere\" returns true and holds just the
      // up entry. The false result is expected further down, for a browser that has no members.
      EXPECT_TRUE(browser.BuildFolderEntries(QString::fromUtf8(test.folder)));
      EXPECT_EQ(Rows(browser), test.rows)
          << "folder " << test.folder << " of " << test.members.front() << (listed ? ", listed" : "");
    }
  }
  CArchiveBrowser empty;
  EXPECT_FALSE(empty.BuildFolderEntries(QString()));
  EXPECT_TRUE(empty.Entries().empty());
}

// In folder a, the row b stands for members 0 and 2, so its totals are 100 + 1 = 101 and 60 + 1 =
// 61. Member 1, d.txt, lies between them in the list and is not part of the sums.
TEST(FolderEntries, AFolderEntryCarriesTheFirstMemberUnderItAndTheSumsOfAll) {
  ArchiveItemVector members = {Member("a/b/c.txt", 100, 60), Member("a/d.txt", 10, 5), Member("a/b/e.txt", 1, 1)};
  CArchiveBrowser browser;
  browser.SetMembers(std::move(members));
  browser.BuildFolderEntries("a\\");
  ASSERT_EQ(Rows(browser), "^,b/,d.txt");
  const FolderEntry& folder = browser.Entries()[1];
  EXPECT_EQ(folder.index, 0);  // its texts (date, CRC, attributes) are those of a/b/c.txt
  EXPECT_EQ(folder.uncompressedTotal, 101u);
  EXPECT_EQ(folder.compressedTotal, 61u);
  // An entry's index counts in the member list, not in the rows: d.txt is row 2 but member 1.
  EXPECT_EQ(browser.Entries()[2].index, 1);

  // Members that share their folder's path count in the sums all the same.
  ArchiveItemVector listed = {Member("a/b/c.txt", 100, 60), Member("x", 0, 0), Member("a/b/e.txt", 1, 1),
                              Member("a/d.txt", 10, 5)};
  for (std::size_t i = 1; i < listed.size(); ++i) listed[i].SetName(listed[i].Name(), listed[i - 1]);
  // The last member moves from a/d.txt to a/b/f.txt and is set against a/b/e.txt, so the two share
  // a folder path. Folder a is then left with the single row b, whose sums are 100 + 1 + 10 = 111
  // and 60 + 1 + 5 = 66. Member x has no part in them.
  listed[3].SetName("a/b/f.txt", listed[2]);
  browser.SetMembers(std::move(listed));
  browser.BuildFolderEntries("");
  ASSERT_EQ(Rows(browser), "a/,x");
  EXPECT_EQ(browser.Entries()[0].uncompressedTotal, 111u);
  browser.BuildFolderEntries("a\\");
  ASSERT_EQ(Rows(browser), "^,b/");
  EXPECT_EQ(browser.Entries()[1].index, 0);
  EXPECT_EQ(browser.Entries()[1].uncompressedTotal, 111u);
  EXPECT_EQ(browser.Entries()[1].compressedTotal, 66u);
}

// The row is a position in the built entries. Below the top level row 0 is the up entry, so row 1
// is the first real one.
struct PathCase {
  std::vector<const char*> members;
  const char* folder;
  int row;
  const char* path;
};

// The path must be cut by length and not by searching for the row's name. In "ba/a" the name "a"
// is first found inside the folder "ba", and a cut there would give "b" in place of "ba\".
TEST(FolderEntries, ThePathColumnShowsTheFolderTheRowStandsIn) {
  const PathCase cases[] = {
      {{"a/b/c.txt"}, "", 0, ""},
      {{"a/b/c.txt"}, "a\\", 1, "a\\"},
      {{"a/b/c.txt"}, "a\\b\\", 1, "a\\b\\"},
      // Folder names that contain the row's own name.
      {{"b/b/x.txt"}, "b\\", 1, "b\\"},
      {{"ba/a"}, "ba\\", 1, "ba\\"},
      {{"aa/aa/aa"}, "aa\\aa\\", 1, "aa\\aa\\"},
      // The member's own spelling and separators, shown with "\".
      {{"Docs/Guide/x"}, "docs\\guide\\", 1, "Docs\\Guide\\"},
  };
  for (const PathCase& test : cases) {
    CArchiveBrowser browser = Browse(test.members);
    browser.BuildFolderEntries(QString::fromUtf8(test.folder));
    // Stops the test before the next line indexes past the end, should a case build fewer rows
    // than it expects.
    ASSERT_LT(static_cast<std::size_t>(test.row), browser.Entries().size());
    EXPECT_EQ(browser.PathText(browser.Entries()[test.row]).toStdString(), test.path)
        << test.members.front() << " in " << test.folder;
  }
  CArchiveBrowser browser = Browse({"a/b"});
  browser.BuildFolderEntries("a\\");
  EXPECT_TRUE(browser.PathText(browser.Entries()[0]).isEmpty());  // the up entry
}

// The totals list files, folders, uncompressed and compressed size. Row 1 is the folder sub, with
// 1000 + 24 = 1024 and 400 + 24 = 424. Adding f brings 1031 and 427, while the up row 0 and the
// positions 7 and -1, which lie outside the rows, add nothing.
TEST(FolderEntries, SelectionTotalsCountFoldersByTheirMembersAndTheUpRowNotAtAll) {
  ArchiveItemVector members = {Member("d/sub/a", 1000, 400), Member("d/sub/b", 24, 24), Member("d/f", 7, 3)};
  CArchiveBrowser browser;
  browser.SetMembers(std::move(members));
  browser.BuildFolderEntries("d\\");
  ASSERT_EQ(Rows(browser), "^,sub/,f");
  EXPECT_EQ(browser.TotalsOf({1}), (SelectionTotals{0, 1, 1024, 424}));
  EXPECT_EQ(browser.TotalsOf({0, 1, 2, 7, -1}), (SelectionTotals{1, 1, 1031, 427}));
  EXPECT_EQ(browser.TotalsOf({0}), SelectionTotals{});
}

TEST(FolderEntries, ActivationMovesBetweenFoldersAndViewsFiles) {
  CArchiveBrowser browser = Browse({"a/b/c.txt", "a/d.txt"});
  browser.SetCurrentFolder("a");
  browser.BuildFolderEntries(browser.GetCurrentFolder());
  // The folder was given as "a" and reads back with its trailing separator.
  EXPECT_EQ(browser.GetCurrentFolder(), "a\\");

  Activation entered = browser.Activate(1);  // b
  EXPECT_EQ(entered.kind, Activation::ShowFolder);
  EXPECT_EQ(entered.folder, "a\\b\\");
  EXPECT_EQ(browser.GetCurrentFolder(), "a\\b\\");

  // Activate has already changed the current folder, but the rows are built again here, because
  // row 0 in the next call must mean the up entry of a\b\.
  browser.BuildFolderEntries(entered.folder);
  Activation up = browser.Activate(0);
  EXPECT_EQ(up.kind, Activation::ShowFolder);
  EXPECT_EQ(up.folder, "a\\");
  browser.BuildFolderEntries(up.folder);
  EXPECT_EQ(browser.Activate(0).folder, "");
  EXPECT_EQ(browser.GetCurrentFolder(), "");

  browser.BuildFolderEntries("a\\");
  const Activation viewed = browser.Activate(2);  // d.txt
  EXPECT_EQ(viewed.kind, Activation::ViewFile);
  EXPECT_EQ(viewed.member, 1);
  EXPECT_EQ(browser.Activate(3).kind, Activation::Nothing);
  EXPECT_EQ(browser.Activate(-1).kind, Activation::Nothing);
}

// An entry must not sort before itself, since std::sort needs a strict ordering and has undefined
// behaviour without one.
TEST(FolderEntries, TheFixedOrderIsAStrictOrdering) {
  FolderEntry up;
  up.up = up.folder = true;
  FolderEntry folder;
  folder.folder = true;
  folder.name = "Zed";
  FolderEntry file;
  file.name = "alpha";
  FolderEntry other;
  // The capital matters: by character code "B" comes before "a", so a descending order that
  // respected case would put alpha above Beta. The expected order holds only when case is ignored.
  other.name = "Beta";
  const FolderEntry* all[] = {&up, &folder, &file, &other};
  for (const FolderEntry* a : all)
    EXPECT_FALSE(CArchiveBrowser::CompareArchiveEntries(*a, *a)) << a->name.toStdString();
  EXPECT_TRUE(CArchiveBrowser::CompareArchiveEntries(up, folder));
  EXPECT_TRUE(CArchiveBrowser::CompareArchiveEntries(folder, file));
  EXPECT_TRUE(CArchiveBrowser::CompareArchiveEntries(other, file));  // "beta" above "alpha"
  EXPECT_FALSE(CArchiveBrowser::CompareArchiveEntries(file, other));
}

TEST(FolderEntries, InstallersAreKnownByTheirFilePartInAnyCase) {
  const struct {
    const char* name;
    bool installer;
  } cases[] = {{"setup.exe", true},
               {"tools/SETUP.Exe", true},
               {"a/b/_Install.EXE", true},
               {"_setup.exe", true},
               {"sub\\install.exe", false},  // only "/" ends a folder here
               {"setup.exe/readme.txt", false},
               {"xsetup.exe", false},
               {"setup.exe.txt", false},
               {"setup", false},
               {"exe", false},
               {".EXE", false},
               {"tools/", false},
               {"", false},
               {"\xc4\xb0nstall.exe", false},  // a capital I with a dot lower-cases into i and a combining dot
               {"\xc3\xa9setup.exe", false}};
  for (const auto& c : cases) EXPECT_EQ(IsInstallerName(c.name), c.installer) << c.name;
}

// The expected numbers fit a margin of 16: a count of 10 gives 26, a file of 160 bytes gives 160 /
// 16 + 16 = 26, and one of 1600 gives 116. A count that is huge or negative ends at the bound from
// the size, and a count of 0 in a large file gives 3000.
TEST(FolderEntries, AReservationIsBoundedByTheFileSize) {
  EXPECT_EQ(MemberReservation(10, 1 << 20), 26u);
  EXPECT_EQ(MemberReservation(0, 1 << 20), 3000u);
  EXPECT_EQ(MemberReservation(0, 160), 26u);
  EXPECT_EQ(MemberReservation(0x7FFFFFFF, 1600), 116u);
  EXPECT_EQ(MemberReservation(-5, 1600), 116u);
}

// Both separators are accepted on input and kept as they stand, so the parent of "a/b" is "a/". A
// missing one is added as "\".
TEST(FolderEntries, ParentFoldersAndSeparators) {
  EXPECT_EQ(CArchiveBrowser::ParentFolder("a\\b\\"), "a\\");
  EXPECT_EQ(CArchiveBrowser::ParentFolder("a/b"), "a/");
  EXPECT_EQ(CArchiveBrowser::ParentFolder("a\\"), "");
  EXPECT_EQ(CArchiveBrowser::ParentFolder(""), "");
  EXPECT_EQ(CArchiveBrowser::WithTrailingSeparator("a/"), "a/");
  EXPECT_EQ(CArchiveBrowser::WithTrailingSeparator("a"), "a\\");
  bool deeper = true;
  // The flag tells whether a separator follows the component, which marks it as a folder: "a" in
  // "a/" has one, "b.txt" read from offset 2 has none. A start at the end of the path gives an
  // empty component.
  EXPECT_EQ(CArchiveBrowser::NextPathComponent(u"a/", 0, &deeper), u"a");
  EXPECT_TRUE(deeper);
  EXPECT_EQ(CArchiveBrowser::NextPathComponent(u"a\\b.txt", 2, &deeper), u"b.txt");
  EXPECT_FALSE(deeper);
  EXPECT_TRUE(CArchiveBrowser::NextPathComponent(u"a/", 2, &deeper).isEmpty());
}

}  // namespace
