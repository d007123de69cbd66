// The LHA adapter: archives made by another writer (committed fixtures and hand-built headers) list,
// test and extract byte for byte; names from Shift_JIS and code page 437 become UTF-8; hostile names
// stay inside the destination; adds, updates and deletes are read back by Debian's lha.
#include "engine/formats/lha/lha_adapter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/formats/lha/lha_test_fixtures.h"
#include "platform/unlha/unlha_result.h"
#include "platform/safefs/safe_destination.h"
#include "testing/test_env.h"

namespace {

using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::ScratchDir;
using parvel_test::WriteFile;

// The contents of the files the committed fixtures were made from.
std::string FixtureText() {
  std::string out;
  for (int i = 0; i < 400; ++i) out += "line " + std::to_string(i % 40) + " of the sample text, said again and again\n";
  return out;
}
std::string FixtureData() {
  std::string out;
  for (int i = 0; i < 3000; ++i) out += static_cast<char>((i * 7) % 251);
  return out;
}
std::string FixtureReadme() {
  std::string out;
  for (int i = 0; i < 50; ++i) out += "readme\n";
  return out;
}

std::vector<std::string> Names(const ArchiveItemVector& items) {
  std::vector<std::string> names;
  for (const auto& item : items) names.emplace_back(item.Name());
  return names;
}

std::string Write(const std::string& name, const std::string& bytes) {
  const std::string path = ScratchDir() + "/" + name;
  WriteFile(path, bytes);
  return path;
}

// The "Skipping" notes of an operation.
std::vector<std::string> g_notes;
std::int32_t NoteSkips(std::uint32_t, const char* text, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                       std::string*, std::string*, std::int32_t*) {
  if (std::string(text).rfind("Skipping '", 0) == 0) g_notes.push_back(text);
  return 0;
}

TEST(LhaAdapter, ArchivesOfAnotherWriterListTestAndExtract) {
  for (const char* fixture : {"l0_lh5.lzh", "l1_lh6.lzh", "l2_lh5.lzh", "l2_lh7.lzh"}) {
    SCOPED_TRACE(fixture);
    const std::string path = std::string(LHA_TESTDATA_DIR) + "/" + fixture;
    CLhaAdapter adapter;
    std::uint32_t count = 0;
    ASSERT_EQ(adapter.OpenArchive(path, count), 0) << path;
    EXPECT_EQ(count, 3u);
    ArchiveItemVector items;
    ASSERT_EQ(adapter.ListItems(path, items, count), 0);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"text.txt", "data.bin", "docs/readme.txt"}));
    EXPECT_EQ(items[0].uncompressedSize, 19500u);
    EXPECT_EQ(items[0].CrcText(), "0x0000F633");
    EXPECT_EQ(items[0].MethodText().substr(0, 3), "-lh");
    EXPECT_EQ(items[0].RatioText(), "98.7%");  // 269 of 19500 bytes: 13 per mille kept
    EXPECT_EQ(adapter.TestArchive(path), 0);
    const std::string out = MakeDir(std::string("out-") + fixture);
    EXPECT_EQ(adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3}), 0);
    EXPECT_EQ(ReadFile(out + "/text.txt"), FixtureText());
    EXPECT_EQ(ReadFile(out + "/data.bin"), FixtureData());
    EXPECT_EQ(ReadFile(out + "/docs/readme.txt"), FixtureReadme());
  }
}

// Members wait for the ones before them with their files open, and the workers each hold the
// archive open; a process that may open few files still gets every member tested and written, the
// members waiting for descriptors rather than failing. The workers are as many as the cores, up to 8.
TEST(LhaAdapter, ManyMembersAreWrittenWhateverTheDescriptorLimit) {
  std::vector<std::string> members;
  // A long member first, so that the others queue behind it.
  members.push_back(StoredMember(0, "many\\long.bin", std::string(3 << 20, 'l')));
  for (int i = 0; i < 400; ++i)
    members.push_back(StoredMember(0, "many\\" + std::to_string(i % 4) + "\\m" + std::to_string(i), std::to_string(i)));
  const std::string path = Write("many.lzh", LhaArchive(members));
  for (const unsigned limit : {12u, 20u, 64u}) {
    SCOPED_TRACE(limit);
    const std::string out = MakeDir("out-many-" + std::to_string(limit));
    const auto underFewDescriptors = [&] {
      // Only the standard streams open, as a program started from a shell has them.
      closefrom(3);
      if (!parvel_test::LimitOpenFiles(static_cast<unsigned>(limit))) std::_Exit(2);
      // Eight workers whatever the machine, each holding descriptors of its own.
      CLhaAdapter adapter(8);
      if (adapter.TestArchive(path) != 0) std::_Exit(3);
      const int result = adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3});
      if (ReadFile(out + "/many/long.bin").size() != 3u << 20) std::_Exit(4);
      for (int i = 0; i < 400; ++i)
        if (ReadFile(out + "/many/" + std::to_string(i % 4) + "/m" + std::to_string(i)) != std::to_string(i))
          std::_Exit(5);
      std::_Exit(result == 0 ? 0 : 1);
    };
    EXPECT_EXIT(underFewDescriptors(), ::testing::ExitedWithCode(0), "");
  }
}

// A tree 2,000 levels deep with a file in every 400th is written whole down to the descriptor limit
// the peers are whole at: only as many levels are held open as the descriptors left allow.
TEST(LhaAdapter, ATreeThousandsOfLevelsDeepIsWrittenWholeAtFewDescriptors) {
  std::vector<std::string> members;
  std::string folder;
  for (int level = 1; level <= 2000; ++level) {
    folder += "d\xFF";
    if (level % 400 != 0) continue;
    FixtureMember member;
    member.level = 2;
    member.nameBytes = "f";
    member.data = "level " + std::to_string(level);
    member.extensions = {{0x02, folder}};
    members.push_back(BuildMember(member));
  }
  const std::string path = Write("deep.lzh", LhaArchive(members));
  for (const unsigned limit : {40u, 20u, 12u}) {
    SCOPED_TRACE(limit);
    const std::string out = MakeDir("out-deep");
    const auto underFewDescriptors = [&] {
      closefrom(3);  // the standard streams only, as a program started from a shell has them
      if (!parvel_test::LimitOpenFiles(limit)) std::_Exit(2);
      CLhaAdapter adapter(8);
      const int result = adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3});
      std::string below;
      for (int level = 1; level <= 2000; ++level) {
        below += "d/";
        if (level % 400 == 0 && parvel_test::ReadFileBelow(out, below + "f") != "level " + std::to_string(level))
          std::_Exit(10 + level / 400);
      }
      std::_Exit(result == 0 ? 0 : 1);
    };
    EXPECT_EXIT(underFewDescriptors(), ::testing::ExitedWithCode(0), "");
    ASSERT_EQ(RunTool({"rm", "-rf", out}), 0);  // deeper than the system takes one path
  }
}

TEST(LhaAdapter, NamesDecodeAsTheHeaderSays) {
  const struct {
    int level;
    std::string stored;
    std::string listed;
    std::uint8_t absolute;
  } cases[] = {
      {0, "\\abs.txt", "abs.txt", 1},
      {0, "x", "x", 0},
      {1, "with blanks .txt", "with blanks .txt", 0},
      {0, "dir\\sub\\f.txt", "dir/sub/f.txt", 0},
      // Shift_JIS whose second byte is 0x5C stays one character, not a separator.
      {0, "\x95\x5C.txt", "\xE8\xA1\xA8.txt", 0},
      {1, "\x93\xFA\x96\x7B\\a.txt", "\xE6\x97\xA5\xE6\x9C\xAC/a.txt", 0},
      // Not Shift_JIS (0x80 never begins a character there): code page 437.
      {0, "caf\x82\x80.txt", "caf\xC3\xA9\xC3\x87.txt", 0},
  };
  std::vector<std::string> members;
  for (const auto& c : cases) members.push_back(StoredMember(c.level, c.stored, "data of " + c.listed));
  const std::string path = Write("names.lzh", LhaArchive(members));
  CLhaAdapter adapter;
  ArchiveItemVector items;
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.ListItems(path, items, count), 0);
  ASSERT_EQ(items.size(), std::size(cases));
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(items[i].Name(), cases[i].listed);
    EXPECT_EQ(items[i].reservedFlag, cases[i].absolute) << cases[i].listed;
  }
  const std::string out = MakeDir("out");
  ASSERT_EQ(adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3}), 0);
  for (const auto& c : cases) EXPECT_EQ(ReadFile(out + "/" + c.listed), "data of " + c.listed);
}

// Every member not written is named: those that would leave the destination, one whose folder
// cannot be made, and one whose name leaves nothing to write under.
TEST(LhaAdapter, HostileNamesStayInsideTheDestination) {
  const std::string path = Write("hostile.lzh", LhaArchive({
                                                    StoredMember(0, "..\\..\\escape.txt", "bad"),
                                                    StoredMember(1, "a/../../up.txt", "bad"),
                                                    StoredMember(0, "ok.txt", "good"),
                                                    StoredMember(0, "blocked\\x.txt", "x"),
                                                    StoredMember(0, "\\", "nameless"),
                                                }));
  const std::string out = MakeDir("dest/inner");
  WriteFile(out + "/blocked", "a file where the folder would go");
  CLhaAdapter adapter;
  g_notes.clear();
  adapter.SetCallback(&NoteSkips);
  EXPECT_EQ(adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3}),
            safefs::kResultLeavesDestination);
  EXPECT_EQ(g_notes,
            (std::vector<std::string>{"Skipping '../../escape.txt': it would be written outside the destination",
                                      "Skipping 'a/../../up.txt': it would be written outside the destination",
                                      "Skipping 'blocked/x.txt': its folder cannot be made (Not a directory)",
                                      "Skipping '/': it has no file name"}));
  EXPECT_EQ(ReadFile(out + "/ok.txt"), "good");
  EXPECT_FALSE(std::filesystem::exists(ScratchDir() + "/escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(ScratchDir() + "/dest/escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(ScratchDir() + "/dest/up.txt"));
}

TEST(LhaAdapter, DamageIsReportedAndNothingHalfWritten) {
  const std::string good = LhaArchive(
      {StoredMember(0, "one.txt", std::string(500, '1')), StoredMember(0, "two.txt", std::string(500, '2'))});
  CLhaAdapter adapter;
  std::uint32_t count = 0;
  // Cut inside a member's data: it lists, fails by name and takes nothing before it along.
  const std::string one = StoredMember(0, "one.txt", std::string(500, '1'));
  const struct {
    const char* label;
    std::string bytes;
    std::uint32_t count;
    const char* lastName;
  } cuts[] = {
      {"the second of two", good.substr(0, good.size() - 100), 2, "two.txt"},
      {"the only one", one.substr(0, one.size() - 100), 1, "one.txt"},
  };
  for (const auto& c : cuts) {
    SCOPED_TRACE(c.label);
    const std::string cut = Write("cut.lzh", c.bytes);
    EXPECT_EQ(adapter.OpenArchive(cut, count), 0);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(adapter.TestArchive(cut), UnlhaResult::kTruncated);
    const std::string out = MakeDir("out-cut");
    g_notes.clear();
    adapter.SetCallback(&NoteSkips);
    EXPECT_EQ(adapter.ExtractItems({.path = cut, .destination = out, .recurse = true, .overwriteMode = 3}),
              UnlhaResult::kTruncated);
    adapter.SetCallback(nullptr);
    EXPECT_EQ(g_notes,
              std::vector<std::string>{std::string("Skipping '") + c.lastName + "': the archive ends inside it"});
    EXPECT_FALSE(std::filesystem::exists(out + "/" + c.lastName));
    if (c.count == 2) {
      EXPECT_EQ(ReadFile(out + "/one.txt"), std::string(500, '1'));
    }
  }
  // A flipped data byte fails the CRC; the target is not left behind.
  std::string flipped = good;
  flipped[flipped.size() - 10] ^= 0x55;
  const std::string bad = Write("bad.lzh", flipped);
  EXPECT_EQ(adapter.TestArchive(bad), UnlhaResult::kDataError);
  const std::string out = MakeDir("out");
  EXPECT_EQ(adapter.ExtractItems({.path = bad, .destination = out, .recurse = true, .overwriteMode = 3}),
            UnlhaResult::kDataError);
  EXPECT_EQ(ReadFile(out + "/one.txt"), std::string(500, '1'));
  EXPECT_FALSE(std::filesystem::exists(out + "/two.txt"));
  // Not an archive at all.
  EXPECT_EQ(adapter.OpenArchive(Write("plain.lzh", "just some text, no header"), count), 1);
}

TEST(LhaAdapter, AWalkReadsTheArchiveItIsGiven) {
  const std::string first = Write("first.lzh", LhaArchive({StoredMember(0, "first.txt", "1")}));
  const std::string second = Write("second.lzh", LhaArchive({StoredMember(0, "second.txt", "2")}));
  CLhaAdapter adapter;
  ArchiveItemVector items;
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.ListItems(first, items, count), 0);
  const std::string out = MakeDir("out");
  EXPECT_EQ(adapter.ExtractItems({.path = second, .destination = out, .recurse = true, .overwriteMode = 3}), 0);
  EXPECT_EQ(ReadFile(out + "/second.txt"), "2");
  EXPECT_FALSE(std::filesystem::exists(out + "/first.txt"));
  ArchiveInfoRecord info;
  std::string comment;
  ASSERT_EQ(adapter.GetArchiveInfo(second, info, comment), 0);
  EXPECT_EQ(info.fileCount, 1u);
  EXPECT_EQ(info.totalUncompressedSize, 1u);
  EXPECT_EQ(info.lowestVersionNeeded, 255);
}

TEST(LhaAdapter, SelectionAndOverwriteModes) {
  const std::string path =
      Write("sel.lzh", LhaArchive({StoredMember(0, "Docs\\A.txt", "new a"), StoredMember(0, "Docs\\b.txt", "new b"),
                                   StoredMember(0, "c.txt", "new c")}));
  const std::string out = MakeDir("out");
  WriteFile(out + "/Docs/A.txt", "old a");
  CLhaAdapter adapter;
  ItemSelectionVector selection{{BStr::FromUtf8("docs/a.txt"), 0, 0}, {BStr::FromUtf8("*.txt"), 0, 0}};
  // Mode 2 keeps the existing file; the others are taken by the pattern, under their listed case.
  EXPECT_EQ(adapter.ExtractItems({.path = path, .destination = out, .selection = &selection, .overwriteMode = 2}), 0);
  EXPECT_EQ(ReadFile(out + "/Docs/A.txt"), "old a");
  EXPECT_EQ(ReadFile(out + "/c.txt"), "new c");
  EXPECT_EQ(adapter.ExtractItems({.path = path, .destination = out, .selection = &selection, .overwriteMode = 3}), 0);
  EXPECT_EQ(ReadFile(out + "/Docs/A.txt"), "new a");
  ItemSelectionVector none{{BStr::FromUtf8("missing.txt"), 0, 0}};
  EXPECT_EQ(adapter.ExtractItems({.path = path, .destination = out, .selection = &none, .overwriteMode = 3}), -1);
}

struct Reported {
  std::uint32_t code;
  std::string text;
  std::int32_t value;
};
std::vector<Reported> g_reports;
std::uint32_t g_stopAt = 0;

std::int32_t Recording(std::uint32_t code, const char* text, std::int32_t value, void*, void*, std::int32_t,
                       std::int32_t, std::string*, std::string*, std::int32_t*) {
  g_reports.push_back({code, text, value});
  return g_reports.size() == g_stopAt ? 1 : 0;
}

FixtureMember Foreign(int level, const std::string& method, const std::string& name, const std::string& data,
                      const std::string& osArea, std::vector<std::pair<std::uint8_t, std::string>> extensions = {}) {
  FixtureMember member;
  member.level = level;
  member.method = method;
  member.nameBytes = name;
  member.data = data;
  member.osArea = osArea;
  member.extensions = std::move(extensions);
  return member;
}

// The archive lists exactly these members in order, tests sound and extracts them with these bytes.
void ExpectListedTestedAndExtracted(const std::string& path,
                                    const std::vector<std::pair<std::string, std::string>>& expected) {
  CLhaAdapter adapter;
  ArchiveItemVector items;
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.ListItems(path, items, count), 0);
  std::vector<std::string> names;
  for (const auto& [name, data] : expected) names.push_back(name);
  EXPECT_EQ(Names(items), names);
  EXPECT_EQ(adapter.TestArchive(path), 0);
  const std::string out = MakeDir("out");
  ASSERT_EQ(adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3}), 0);
  for (const auto& [name, data] : expected) EXPECT_EQ(ReadFile(out + "/" + name), data) << name;
}

// Some writers end an archive with its last member, without the closing zero byte: that member ends
// exactly at the end of the file and is whole.
TEST(LhaAdapter, AnArchiveWithoutItsClosingByteIsWhole) {
  const std::string members =
      StoredMember(0, "one.txt", "first") + BuildMember(Foreign(2, "-lh0-", "two.txt", "second", "U"));
  ExpectListedTestedAndExtracted(Write("unclosed.lzh", members), {{"one.txt", "first"}, {"two.txt", "second"}});
}

// Names of other writers' headers: UTF-16 extensions win over the legacy bytes (which here are the
// same for two members), "\" separates folders in level-0 and level-1 names even from Unix, and a
// level-0 header without the data's CRC is read, with the members after it.
TEST(LhaAdapter, UnicodeNamesBackslashesAndTheOldestHeadersAreRead) {
  const FixtureMember first = Foreign(2, "-lh0-", "__.txt", "first", "W", {{0x44, Utf16Le(u"\u00e4\u00f6.txt")}});
  const FixtureMember second =
      Foreign(2, "-lh0-", "__.txt", "second", "W",
              {{0x02, "d\xFF"}, {0x45, Utf16Le(u"f\u00f6\uffffsub")}, {0x44, Utf16Le(u"\u00fc\u20ac.txt")}});
  // Level 0's extended area starts with the OS id.
  const FixtureMember unixLevel0 =
      Foreign(0, "-lh0-", "dir\\zero.txt", "zero", std::string("U\x00", 2) + std::string(10, '\0'));
  const FixtureMember unixLevel1 =
      Foreign(1, "-lh0-", "dir\\one.txt", "one", "U", {{0x50, std::string("\xA4\x81", 2)}});
  FixtureMember noCrc = Foreign(0, "-lh0-", "nocrc.txt", "no crc", "");
  noCrc.withCrc = false;
  const std::string path = Write(
      "foreign.lzh", LhaArchive({BuildMember(first), BuildMember(second), BuildMember(unixLevel0),
                                 BuildMember(unixLevel1), BuildMember(noCrc), StoredMember(0, "after.txt", "after")}));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"\xC3\xA4\xC3\xB6.txt", "first"}, {"f\xC3\xB6/sub/\xC3\xBC\xE2\x82\xAC.txt", "second"},
      {"dir/zero.txt", "zero"},          {"dir/one.txt", "one"},
      {"nocrc.txt", "no crc"},           {"after.txt", "after"}};
  ExpectListedTestedAndExtracted(path, expected);
}

// What old writers put in their headers: Amiga LhA a NUL and the file's comment after a level-0 or
// level-1 name, LHa for UNIX 0xFF between its folders, LHa for OS-9/68k a level-2 header length two
// bytes short. Each member lists, tests and extracts under its name, and the members after it too.
TEST(LhaAdapter, OldWritersNamesAndHeadersAreRead) {
  FixtureMember amiga0 = Foreign(0, "-lh0-", std::string("note0.txt\0A comment on the file.", 31), "zero", "");
  FixtureMember amiga1 = Foreign(1, "-lh0-", std::string("note1.txt\0Another.", 18), "one", "A");
  FixtureMember unix0 = Foreign(0, "-lh0-",
                                "dir1\xFF"
                                "dir2\xFF"
                                "f0.txt",
                                "ff zero", "U");
  FixtureMember unix1 = Foreign(1, "-lh0-",
                                "dir1\xFF"
                                "f1.txt",
                                "ff one", "U");
  FixtureMember os9 = Foreign(2, "-lh0-", "os9.txt", "from OS-9", "K", {{0x50, std::string("\xA4\x81", 2)}});
  os9.lengthShort = 2;
  const std::string path =
      Write("old.lzh", LhaArchive({BuildMember(amiga0), BuildMember(amiga1), BuildMember(unix0), BuildMember(unix1),
                                   BuildMember(os9), StoredMember(0, "after.txt", "after")}));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"note0.txt", "zero"},     {"note1.txt", "one"},     {"dir1/dir2/f0.txt", "ff zero"},
      {"dir1/f1.txt", "ff one"}, {"os9.txt", "from OS-9"}, {"after.txt", "after"}};
  ExpectListedTestedAndExtracted(path, expected);
}

std::string Le32(std::uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A level-2 header keeps the time to the second, and so does the extracted file; so does the Unix time
// LHa for UNIX and LHa for OS-9/68k put in a level-0 header's extended area (after the OS id and a
// minor version), over the DOS time (which has two-second steps) beside it.
TEST(LhaAdapter, ExtractedFilesAndFoldersTakeTheHeadersTimeToTheSecond) {
  FixtureMember odd = Foreign(2, "-lh0-", "odd.txt", "odd", "U");
  odd.unixTime = 1744718401;
  FixtureMember even = Foreign(2, "-lh0-", "even.txt", "even", "U");
  even.unixTime = 1744718402;
  // The mode, the user and the group follow; OS-9's area has a second time and its own permissions.
  const FixtureMember unix0 = Foreign(0, "-lh0-", "unix0.txt", "unix",
                                      std::string("U\0", 2) + Le32(1744718403) + std::string("\xA4\x81\0\0\0\0", 6));
  const FixtureMember os9 =
      Foreign(0, "-lh0-", "os9.txt", "os9",
              std::string("K\0", 2) + Le32(1744718405) + Le32(1744718405) + std::string(6, '\x27'));
  // Folders take theirs once the members written in them after their own entries are.
  FixtureMember folder = Foreign(2, "-lhd-", "", "", "U", {{0x02, "dir\xFF"}});
  folder.unixTime = 1744718406;
  FixtureMember deeper = Foreign(2, "-lhd-", "", "", "U",
                                 {{0x02,
                                   "dir\xFF"
                                   "deep\xFF"}});
  deeper.unixTime = 1744718407;
  const FixtureMember inside = Foreign(2, "-lh0-", "in.txt", "in", "U",
                                       {{0x02,
                                         "dir\xFF"
                                         "deep\xFF"}});
  const std::string path =
      Write("times.lzh", LhaArchive({BuildMember(odd), BuildMember(even), BuildMember(unix0), BuildMember(os9),
                                     BuildMember(folder), BuildMember(deeper), BuildMember(inside)}));
  CLhaAdapter adapter;
  const std::string out = MakeDir("out");
  ASSERT_EQ(adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3}), 0);
  EXPECT_EQ(ReadFile(out + "/dir/deep/in.txt"), "in");
  for (const auto& [name, when] : {std::pair<const char*, time_t>{"odd.txt", 1744718401},
                                   {"even.txt", 1744718402},
                                   {"unix0.txt", 1744718403},
                                   {"os9.txt", 1744718405},
                                   {"dir", 1744718406},
                                   {"dir/deep", 1744718407}}) {
    struct stat info {};
    ASSERT_EQ(stat((out + "/" + name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mtime, when) << name;
  }
}

// A member of 4 GiB or more gives its sizes in a 64-bit extension (0x42: packed, then original) and
// only their low part in the header's fields: the extension's sizes are the member's.
TEST(LhaAdapter, SixtyFourBitSizesOfALevel2HeaderAreTheMembers) {
  const auto sizes = [](std::uint64_t packed, std::uint64_t original) {
    std::string out;
    for (std::uint64_t value : {packed, original})
      for (int i = 0; i < 8; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  FixtureMember small = Foreign(2, "-lh0-", "small.txt", "hello", "U", {{0x42, sizes(5, 5)}});
  small.sizeFields = 1;
  ExpectListedTestedAndExtracted(
      Write("sizes.lzh", LhaArchive({BuildMember(small), StoredMember(0, "after.txt", "after")})),
      {{"small.txt", "hello"}, {"after.txt", "after"}});
  // 4 GiB and one byte, as LHa for UNIX stores it: the fields say 1.
  FixtureMember large = Foreign(2, "-lh5-", "large.bin", "x", "U", {{0x42, sizes(1, (1ull << 32) + 1)}});
  large.sizeFields = 1;
  CLhaAdapter adapter;
  ArchiveItemVector items;
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.ListItems(Write("large.lzh", LhaArchive({BuildMember(large)})), items, count), 0);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].uncompressedSize, (1ull << 32) + 1);
  EXPECT_EQ(items[0].compressedSize, 1u);
}

// A symbolic-link entry ("name|target" on a -lhd- header, or any header with a link's Unix mode)
// lists as a link under its own name and is passed over on extraction with a message naming it; it
// never becomes a folder or a file.
TEST(LhaAdapter, SymbolicLinkEntriesListAsLinksAndAreSkippedByName) {
  const FixtureMember level2 =
      Foreign(2, "-lhd-", "link|target.txt", "", "U", {{0x50, std::string("\xFF\xA1", 2)}});  // 0120777
  const FixtureMember level1 = Foreign(1, "-lhd-", "sub\\up|../target.txt", "", "U");
  // The Unix mode says link, the name names no target: in a level-2 extension, and in the Unix area
  // after a level-0 header's OS id (minor version, time, mode, user, group).
  const FixtureMember bare = Foreign(2, "-lh0-", "bare", "", "U", {{0x50, std::string("\xFF\xA1", 2)}});
  const FixtureMember bare0 = Foreign(0, "-lh0-", "bare0", "",
                                      std::string("U\0", 2) + std::string(4, '\0') + "\xFF\xA1" + std::string(4, '\0'));
  const std::string path = Write("links.lzh", LhaArchive({StoredMember(0, "target.txt", "target"), BuildMember(level2),
                                                          BuildMember(level1), BuildMember(bare), BuildMember(bare0)}));
  CLhaAdapter adapter;
  ArchiveItemVector items;
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.ListItems(path, items, count), 0);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"target.txt", "link", "sub/up", "bare", "bare0"}));
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[3].AttributesText(), "lrwxrwxrwx");
  EXPECT_EQ(items[4].AttributesText(), "lrwxrwxrwx");
  EXPECT_EQ(items[1].folderFlag, 0);
  EXPECT_EQ(items[1].AttributesText(), "lrwxrwxrwx");
  EXPECT_EQ(items[2].folderFlag, 0);
  ArchiveInfoRecord info;
  std::string comment;
  ASSERT_EQ(adapter.GetArchiveInfo(path, info, comment), 0);
  EXPECT_EQ(info.folderCount, 0u);
  EXPECT_EQ(adapter.TestArchive(path), 0);
  g_reports.clear();
  g_stopAt = 0;
  adapter.SetCallback(&Recording);
  const std::string out = MakeDir("out");
  EXPECT_EQ(adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3}), 0);
  adapter.SetCallback(nullptr);
  EXPECT_EQ(ReadFile(out + "/target.txt"), "target");
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
    made.push_back(entry.path().lexically_relative(out).string());
  EXPECT_EQ(made, std::vector<std::string>{"target.txt"}) << "no folder, file or link for the links";
  std::vector<std::string> skipped;
  for (const auto& report : g_reports)
    if (report.text.rfind("Skipping '", 0) == 0) skipped.push_back(report.text);
  EXPECT_EQ(skipped, (std::vector<std::string>{
                         "Skipping 'link': it is a symbolic link, and links are not made from LHA archives",
                         "Skipping 'sub/up': it is a symbolic link, and links are not made from LHA archives",
                         "Skipping 'bare': it is a symbolic link, and links are not made from LHA archives",
                         "Skipping 'bare0': it is a symbolic link, and links are not made from LHA archives"}));
}

TEST(LhaAdapter, ReportsFoundItemsAndStopsWhenAsked) {
  const std::string path = Write("four.lzh", LhaArchive({StoredMember(0, "a", "1"), StoredMember(0, "b", "2"),
                                                         StoredMember(0, "c", "3"), StoredMember(0, "d", "4")}));
  CLhaAdapter adapter;
  adapter.SetCallback(&Recording);
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.OpenArchive(path, count), 0);
  ArchiveItemVector items;
  g_reports.clear();
  g_stopAt = 3;
  // The third report stops the listing without keeping its item.
  EXPECT_EQ(adapter.ListItems(path, items, count), 0);
  EXPECT_EQ(Names(items), (std::vector<std::string>{"a", "b"}));
  ASSERT_EQ(g_reports.size(), 3u);
  EXPECT_EQ(g_reports[0].code, OperationCode::FoundItem);
  EXPECT_EQ(g_reports[0].text, "Found Item 'a'...");
  EXPECT_EQ(g_reports[1].value, 50);
  // A stop during extraction ends the walk and is not reported as success.
  g_reports.clear();
  g_stopAt = 2;
  const std::string out = MakeDir("out");
  EXPECT_GT(adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = 3}), 0);
  EXPECT_EQ(g_reports[0].code, OperationCode::ItemProgress);
  EXPECT_EQ(ReadFile(out + "/a"), "1");
  EXPECT_FALSE(std::filesystem::exists(out + "/b"));
}

// Members are tested on several threads: the reports still come one per member in the archive's
// order, the first failing member's code is the result whatever finishes first, and a stop ends it.
TEST(LhaAdapter, TestingManyMembersKeepsTheOrderOfAWalk) {
  constexpr int kMembers = 200;
  std::vector<std::string> members;
  for (int i = 0; i < kMembers; ++i) {
    // Large members early, so that later ones finish first.
    const std::size_t size = i < 10 ? 400000 : 50;
    members.push_back(StoredMember(0, "m" + std::to_string(i), std::string(size, static_cast<char>('a' + i % 26))));
  }
  const auto archiveWith = [&](int flipped, int unknownMethod) {
    std::vector<std::string> copy = members;
    if (flipped >= 0) copy[flipped].back() ^= 0x55;  // the CRC fails
    if (unknownMethod >= 0) {                        // no decoder for it; the header's checksum made anew
      std::string& member = copy[unknownMethod];
      member.replace(2, 5, "-lhX-");
      std::uint8_t sum = 0;
      for (std::size_t i = 2; i < 2u + static_cast<std::uint8_t>(member[0]); ++i)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(member[i]));
      member[1] = static_cast<char>(sum);
    }
    return Write("many.lzh", LhaArchive(copy));
  };
  const struct {
    int flipped, unknownMethod;
    std::int32_t result;
  } cases[] = {
      {-1, -1, 0},
      {5, 150, UnlhaResult::kDataError},  // the slow early member fails first in order
      {150, 5, UnlhaResult::kUnsupported},
      {-1, 199, UnlhaResult::kUnsupported},
  };
  CLhaAdapter adapter;
  adapter.SetCallback(&Recording);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.flipped << " " << c.unknownMethod);
    const std::string path = archiveWith(c.flipped, c.unknownMethod);
    g_reports.clear();
    g_stopAt = 0;
    EXPECT_EQ(adapter.TestArchive(path), c.result);
    ASSERT_EQ(g_reports.size(), static_cast<std::size_t>(kMembers));
    for (int i = 0; i < kMembers; ++i) EXPECT_EQ(g_reports[i].text, "m" + std::to_string(i));
  }
  g_reports.clear();
  g_stopAt = 120;
  EXPECT_EQ(adapter.TestArchive(archiveWith(-1, -1)), UnlhaResult::kStopped);
  EXPECT_EQ(g_reports.size(), 120u);
}

// Members are extracted on several threads: the reports, overwrite questions and failure notes
// still come in the archive's order, a second member of a name is asked about and written after the
// first, the first failing member's code is the result, and a stop leaves the members before it whole.
TEST(LhaAdapter, ExtractingManyMembersKeepsTheOrderOfAWalk) {
  constexpr int kMembers = 200;
  const auto data = [](int i) {
    // Large members early, so that later ones finish first.
    return std::string(i < 10 ? 400000 : 50 + i, static_cast<char>('a' + i % 26));
  };
  std::vector<std::string> members;
  for (int i = 0; i < kMembers; ++i) members.push_back(StoredMember(0, "m" + std::to_string(i), data(i)));
  const std::string whole = Write("whole.lzh", LhaArchive(members));
  members[5].back() ^= 0x55;  // the CRC fails
  members[150].back() ^= 0x55;
  // Again under the names of a large and a small member: each replaces the first at the user's answer.
  members.push_back(StoredMember(0, "m0", "again 0"));
  members.push_back(StoredMember(0, "m12", "again 12"));
  const std::string path = Write("many.lzh", LhaArchive(members));
  CLhaAdapter adapter;
  adapter.SetCallback(&Recording);
  const std::string out = MakeDir("out");
  WriteFile(out + "/m7", "old 7");
  g_reports.clear();
  g_stopAt = 0;
  EXPECT_EQ(
      adapter.ExtractItems({.path = path, .destination = out, .recurse = true, .overwriteMode = OverwriteMode::Ask}),
      UnlhaResult::kDataError);
  std::vector<std::string> progress, questions, notes;
  for (const Reported& r : g_reports) {
    if (r.code == OperationCode::ItemProgress) progress.push_back(r.text);
    if (r.code == OperationCode::EngineOverwrite) questions.push_back(r.text);
    if (r.code == OperationCode::ItemAndTotal) notes.push_back(r.text);
  }
  ASSERT_EQ(progress.size(), kMembers + 2u);
  for (int i = 0; i < kMembers; ++i) EXPECT_EQ(progress[i], "m" + std::to_string(i));
  EXPECT_EQ(questions, (std::vector<std::string>{out + "/m7", out + "/m0", out + "/m12"}));
  EXPECT_EQ(notes, (std::vector<std::string>{"Skipping 'm5': bad CRC", "Skipping 'm150': bad CRC"}));
  for (int i = 1; i < kMembers; ++i) {
    const std::string file = out + "/m" + std::to_string(i);
    if (i == 5 || i == 150) {
      EXPECT_FALSE(std::filesystem::exists(file)) << file;
    } else if (i != 12) {
      EXPECT_EQ(ReadFile(file), data(i)) << file;
    }
  }
  EXPECT_EQ(ReadFile(out + "/m0"), "again 0");
  EXPECT_EQ(ReadFile(out + "/m12"), "again 12");

  const std::string fresh = MakeDir("fresh");
  g_reports.clear();
  g_stopAt = 120;
  EXPECT_EQ(
      adapter.ExtractItems({.path = whole, .destination = fresh, .recurse = true, .overwriteMode = OverwriteMode::Ask}),
      UnlhaResult::kStopped);
  for (int i = 0; i < kMembers; ++i) {
    const std::string file = fresh + "/m" + std::to_string(i);
    if (i < 119) {
      EXPECT_EQ(ReadFile(file), data(i)) << file;
    } else {
      EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
  }
  g_stopAt = 0;
}

// A quoted name is that member's alone, though it holds what a pattern would: the window sends each
// selected member so.
TEST(LhaAdapter, AQuotedNameDeletesThatMemberAlone) {
  const std::string literal = MakeDir("literal");
  const std::string decoy = MakeDir("decoy");
  WriteFile(literal + "/star*.txt", "the literal name");
  WriteFile(decoy + "/starX.txt", "what the pattern would take");
  const std::string path = ScratchDir() + "/literal.lzh";
  CLhaAdapter adapter;
  ASSERT_EQ(adapter.AddItems(path, "\"" + literal + "/star*.txt\" \"" + decoy + "/starX.txt\""), 0);
  ArchiveItemVector items;
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.ListItems(path, items, count), 0);
  ASSERT_EQ(Names(items), (std::vector<std::string>{"star*.txt", "starX.txt"}));
  ASSERT_EQ(adapter.DeleteItems(path, "\"star*.txt\""), 0);
  items.clear();
  ASSERT_EQ(adapter.ListItems(path, items, count), 0);
  EXPECT_EQ(Names(items), std::vector<std::string>{"starX.txt"});
}

TEST(LhaAdapter, AddUpdateAndDeleteAreReadByLha) {
  PARVEL_REQUIRE_TOOL("lha");
  const std::string src = MakeDir("src");
  WriteFile(src + "/one.txt", FixtureText());
  WriteFile(src + "/with blank.bin", FixtureData());
  WriteFile(src + "/tree/deep/x.txt", FixtureReadme());
  const std::string path = ScratchDir() + "/made.lzh";
  CLhaAdapter adapter;
  ASSERT_EQ(adapter.AddItems(path, "\"" + src + "/one.txt\" \"" + src + "/with blank.bin\" " + src + "/tree"), 0);
  std::string report;
  EXPECT_EQ(RunTool({"lha", "t", path}, &report), 0) << report;
  ArchiveItemVector items;
  std::uint32_t count = 0;
  ASSERT_EQ(adapter.ListItems(path, items, count), 0);
  EXPECT_EQ(Names(items),
            (std::vector<std::string>{"one.txt", "with blank.bin", "tree/", "tree/deep/", "tree/deep/x.txt"}));
  EXPECT_EQ(items[0].MethodText(), "-lh5-");
  EXPECT_EQ(items[2].folderFlag, 0x10);

  // An update replaces the member in place of keeping two of one name.
  WriteFile(src + "/one.txt", "changed");
  ASSERT_EQ(adapter.AddItems(path, src + "/one.txt"), 0);
  items.clear();
  adapter.ListItems(path, items, count);
  const auto updated = Names(items);
  EXPECT_EQ(std::count(updated.begin(), updated.end(), "one.txt"), 1);

  ASSERT_EQ(adapter.DeleteItems(path, "\"with blank.bin\" tree"), 0);
  const std::string out = MakeDir("out");
  ASSERT_EQ(RunTool({"lha", "xq", path}, &report, out), 0) << report;
  EXPECT_EQ(ReadFile(out + "/one.txt"), "changed");
  EXPECT_FALSE(std::filesystem::exists(out + "/with blank.bin"));
  EXPECT_FALSE(std::filesystem::exists(out + "/tree"));

  // Nothing to delete, or nothing to add: the archive stays byte for byte.
  const std::string before = ReadFile(path);
  EXPECT_EQ(adapter.DeleteItems(path, "absent.txt"), UnlhaResult::kNotFound);
  EXPECT_EQ(adapter.AddItems(path, src + "/absent.txt"), UnlhaResult::kNotFound);
  EXPECT_EQ(adapter.AddItems(path, ""), UnlhaResult::kNotFound);
  EXPECT_EQ(ReadFile(path), before);
  // A damaged archive is not rewritten, and no temporary file is left beside it.
  const std::string broken = Write("broken.lzh", before.substr(0, before.size() - 5));
  EXPECT_EQ(adapter.AddItems(broken, src + "/one.txt"), UnlhaResult::kBadArchive);
  EXPECT_EQ(ReadFile(broken), before.substr(0, before.size() - 5));
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(ScratchDir()))
    entries += e.path().filename().string().rfind("broken.lzh", 0) == 0;
  EXPECT_EQ(entries, 1);
}

}  // namespace
