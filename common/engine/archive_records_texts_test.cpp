// Every text and number of the records that the listings make from real archives: ZIP written by the kit
// and by Info-ZIP through the runner, and TAR, gzip, LHA, CAB, RAR, ARJ and CHM through the engine. The
// expected lines are the records as the listings have always made them, byte for byte, so any change
// in how the records keep their texts shows here.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "common/engine/archive_dispatcher.h"
#include "common/engine/engine_loader.h"
#include "common/zip/zip_command_runner.h"
#include "platform/chmkit/chm_test_fixture.h"
#include "platform/unrar/rar_test_archives.h"
#include "testing/test_env.h"

namespace {

using parvel_test::RunTool;
using parvel_test::WriteFile;

// 2021-06-15 10:20:30 UTC, with an odd second (DOS times keep even seconds).
constexpr std::time_t kFileTime = 1623752431;

// Sets access and modification time alike, in whole seconds. A failed assertion leaves just this
// helper, so the calling test runs on and is marked as failed.
void SetTime(const std::string& path, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The small tree and a name outside ASCII, all of one time.
std::string MakeTree() {
  const std::string tree = parvel_test::MakeSmallTree("tree");
  // The name is split into two literals because a hex escape takes in every hex digit after it,
  // and the "b" and "e" of "ber" are hex digits.
  WriteFile(tree +
                "/\xC3\xBC"
                "ber.txt",
            "umlaut\n");
  // Modes of their own, whatever the umask: TAR's attribute texts show them.
  for (const char* name : {"/a.txt", "/sub/b.bin", "/empty.txt",
                           "/\xC3\xBC"
                           "ber.txt",
                           "/sub"}) {
    // These modes return as decimal numbers in the TAR lines: 0644 is 420 and 0755 is 493.
    EXPECT_EQ(chmod((tree + name).c_str(), std::string(name) == "/sub" ? 0755 : 0644), 0) << name;
    // The folder needs its time set after its files exist, since creating an entry changes the
    // folder's own time; here the whole tree is already made.
    SetTime(tree + name, kFileTime);
  }
  return tree;
}

// Joins fifteen fields with bars, in the order the expected lines are written in; moving one
// breaks every expectation. In "a.txt|0xA736902D|Deflate|0.7%|...|3001|22|0|0|0" the last five are
// unpacked size, packed size, check-out mark, encryption class and index. An empty text leaves two
// bars side by side, as the encryption text does in the TAR lines.
std::string Line(const ArchiveItemRecord& r) {
  return std::string(r.Name()) + "|" + r.CrcText() + "|" + r.MethodText() + "|" + r.RatioText() + "|" +
         r.AttributesText() + "|" + r.DateTimeText() + "|" + r.EncryptionText() + "|" + std::to_string(r.reservedFlag) +
         "|" + std::to_string(r.folderFlag) + "|" + std::to_string(r.attributes) + "|" +
         std::to_string(r.uncompressedSize) + "|" + std::to_string(r.compressedSize) + "|" +
         std::to_string(r.checkOutMark) + "|" + std::to_string(r.encryptionClass) + "|" + std::to_string(r.index);
}

// Lists real archives through the real engine found in the suite's folder. Opening and listing
// both go through a dispatcher, so ZIP takes the runner's path and the other formats the engine's.
class ListedRecordTexts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The engine's date texts are local times.
    setenv("TZ", "UTC", 1);
    // Makes the C library read the changed TZ; it runs once, before the first test of the suite
    // lists anything.
    tzset();
  }

  void SetUp() override {
    binding_ = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
    ASSERT_EQ(binding_.status, EngineLoadStatus::Loaded) << binding_.detail;
  }

  // Opens first, because the type found by OpenArchive is what ListItems needs to choose its path.
  // The checks are EXPECT, as ASSERT cannot be used in a function that returns a value, so after a
  // failed open the listing is still tried and both failures are reported.
  std::vector<std::string> List(const std::string& archive) {
    CArchiveDispatcher dispatcher(nullptr, nullptr, nullptr, binding_.engine);
    std::int32_t count = 0, type = 0;
    EXPECT_EQ(dispatcher.OpenArchive(archive.c_str(), &count, &type, nullptr), 0) << archive;
    ArchiveItemVector items;
    EXPECT_EQ(dispatcher.ListItems(archive.c_str(), &items, &count, &type, nullptr), 0) << archive;
    std::vector<std::string> lines;
    for (const ArchiveItemRecord& item : items) lines.push_back(Line(item));
    return lines;
  }

  EngineBinding binding_;
};

// Gives the lines the shape of the expected lists, quoted and with trailing commas, so a failure
// message can be compared with the source row by row. Quotes inside a name are not escaped.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "    \"" + line + "\",\n";
  return text;
}

// The expected list is taken as variadic arguments because the preprocessor splits a braced list
// at its commas; __VA_ARGS__ puts it together again. The macro calls List, so it works only inside
// tests of this fixture, and do/while makes it a single statement.
#define EXPECT_RECORDS(archive, ...)                                        \
  do {                                                                      \
    const std::vector<std::string> expected = __VA_ARGS__;                  \
    const std::vector<std::string> actual = List(archive);                  \
    EXPECT_EQ(actual, expected) << archive << " lists\n" << Joined(actual); \
  } while (0)

TEST_F(ListedRecordTexts, ZipWrittenByTheKitAndByInfoZip) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string tree = MakeTree();
  const std::string scratch = parvel_test::ScratchDir();

  const std::string kit = scratch + "/kit.zip";
  // The folder part is not stored with these arguments: the file from "sub" is listed as plain
  // "b.bin", and there is no row for the folder itself.
  ASSERT_EQ(CZipCommandRunner::AddFilesToZip(nullptr, nullptr, kit.c_str(), (tree + "/*.*").c_str(), nullptr, nullptr,
                                             nullptr, 0, nullptr, nullptr, 4, 2, 6, 1, 0, nullptr),
            0);
  // DOS times have steps of two seconds, so second 31 cannot be kept: the kit's archive shows 30,
  // while Info-ZIP's below shows 32. The ratio is the packed share, 22 of 3001 bytes being 0.7%,
  // and an empty member shows 0.0% where there is nothing to divide by.
  EXPECT_RECORDS(kit, {"a.txt|0xA736902D|Deflate|0.7%|------  |06/15/2021  10:20:30|None|0|0|0|3001|22|0|0|0",
                       "empty.txt|0x00000000|Store|0.0%|------  |06/15/2021  10:20:30|None|0|0|0|0|0|0|0|1",
                       "b.bin|0x4FA359C5|Deflate|3.0%|------  |06/15/2021  10:20:30|None|0|0|0|20000|606|0|0|2",
                       "über.txt|0xB1B2C90B|Store|100.0%|------ L|06/15/2021  10:20:30|None|0|0|65536|7|7|0|0|3"});

  const std::string infozip = scratch + "/infozip.zip";
  // The -X option leaves out the extra fields, which could otherwise carry a finer time than the
  // DOS one. The -r option adds a member for the folder, listed as "sub/" with 16 as both folder
  // flag and attributes.
  ASSERT_EQ(RunTool({"zip", "-r", "-q", "-X", infozip, "a.txt", "sub", "empty.txt",
                     "\xC3\xBC"
                     "ber.txt"},
                    nullptr, tree),
            0);
  EXPECT_RECORDS(infozip, {"a.txt|0xA736902D|Deflate|0.7%|------  |06/15/2021  10:20:32|None|0|0|0|3001|22|0|0|0",
                           "sub/|0x00000000|Store|0.0%|-S----  |06/15/2021  10:20:32|None|0|16|16|0|0|0|0|1",
                           "sub/b.bin|0x4FA359C5|Deflate|3.1%|------  |06/15/2021  10:20:32|None|0|0|0|20000|624|0|0|2",
                           "empty.txt|0x00000000|Store|0.0%|------  |06/15/2021  10:20:32|None|0|0|0|0|0|0|0|3",
                           "über.txt|0xB1B2C90B|Store|100.0%|------ L|06/15/2021  10:20:32|None|0|0|65536|7|7|0|0|4"});

  // Classic encryption on one member, stored and deflated members side by side.
  const std::string locked = scratch + "/locked.zip";
  // Classic encryption puts a header of 12 bytes before the data, so the 22 packed bytes of a.txt
  // become 34, and the ratio rises from 0.7% to 1.1%.
  ASSERT_EQ(RunTool({"zip", "-q", "-X", "-P", "secret", locked, "a.txt"}, nullptr, tree), 0);
  // A second run adds to the same archive without a password and without compression, so the
  // encryption text, the E letter and the class must be decided for each member, not for the
  // archive.
  ASSERT_EQ(RunTool({"zip", "-q", "-X", "-0", locked, "sub/b.bin"}, nullptr, tree), 0);
  EXPECT_RECORDS(
      locked,
      {"a.txt|0xA736902D|Deflate|1.1%|------E |06/15/2021  10:20:32|Zip 2.04 Compatible|0|0|32768|3001|34|0|1|0",
       "sub/b.bin|0x4FA359C5|Store|100.0%|------  |06/15/2021  10:20:32|None|0|0|0|20000|20000|0|0|1"});
}

TEST_F(ListedRecordTexts, TarAndGzip) {
  PARVEL_REQUIRE_TOOL("tar");
  PARVEL_REQUIRE_TOOL("gzip");
  const std::string tree = MakeTree();
  const std::string tar = parvel_test::ScratchDir() + "/tree.tar";
  // Owner and group are fixed as numbers so that the headers do not depend on who runs the test.
  ASSERT_EQ(RunTool({"tar", "--format=ustar", "--owner=0", "--group=0", "--numeric-owner", "-cf", tar, "a.txt", "sub",
                     "empty.txt"},
                    nullptr, tree),
            0);
  // TAR keeps whole seconds, so the odd 31 survives here. The second field is not the CRC-32 of
  // the content: a.txt has another value than in the ZIP lines, and the empty file's is not zero.
  // An empty member shows 100.0%, unlike in ZIP.
  EXPECT_RECORDS(tar, {"a.txt|0x000010A9|Stored|100.0%|RW-r--oR--|06/15/21 10:20:31||0|0|420|3001|3001|0|0|0",
                       "sub/|0x00001028|Stored|100.0%|RWXr-xoR-oX|06/15/21 10:20:31||0|16|493|0|0|0|0|1",
                       "sub/b.bin|0x000011F8|Stored|100.0%|RW-r--oR--|06/15/21 10:20:31||0|0|420|20000|20000|0|0|2",
                       "empty.txt|0x00001264|Stored|100.0%|RW-r--oR--|06/15/21 10:20:31||0|0|420|0|0|0|0|3"});
  // The -k option keeps a.txt beside the new a.txt.gz.
  ASSERT_EQ(RunTool({"gzip", "-k", "-9", tree + "/a.txt"}), 0);
  // The packed size is that of the whole file: 22 bytes of deflate data, a header of 10, the name
  // with its end mark 6 and a trailer of 8 make 46.
  EXPECT_RECORDS(tree + "/a.txt.gz",
                 {"a.txt|0xA736902D|Deflate|1.5%|A-------|06/15/21 10:20:31||0|0|32|3001|46|0|0|0"});
}

TEST_F(ListedRecordTexts, LhaCabAndArj) {
  PARVEL_REQUIRE_TOOL("gcab");
  PARVEL_REQUIRE_TOOL("arj");
  const std::string tree = MakeTree();
  const std::string lha = parvel_test::SourceDir() + "/engine/formats/lha/testdata/";
  // These archives lie in the source tree, so their times are fixed in them and have nothing to do
  // with kFileTime. The LHA ratio is the share saved, with the packed share cut to tenths first:
  // 314 of 3000 is 10.46%, cut to 10.4%, which gives 89.6%.
  EXPECT_RECORDS(lha + "l0_lh5.lzh",
                 {"text.txt|0x0000F633|-lh5-|98.7%|a---|12/15/26 04:36:32||0|0|0|19500|269|0|0|0",
                  "data.bin|0x0000892E|-lh5-|89.6%|a---|12/15/26 04:36:32||0|0|0|3000|314|0|0|0",
                  "docs/readme.txt|0x000009A3|-lh5-|94.6%|a---|12/15/26 04:36:32||0|0|0|350|19|0|0|0"});
  EXPECT_RECORDS(lha + "l1_lh6.lzh",
                 {"text.txt|0x0000F633|-lh6-|98.7%|a---|12/15/26 04:36:32||0|0|0|19500|269|0|0|0",
                  "data.bin|0x0000892E|-lh6-|89.6%|a---|12/15/26 04:36:32||0|0|0|3000|314|0|0|0",
                  "docs/readme.txt|0x000009A3|-lh6-|94.3%|a---|12/15/26 04:36:32||0|0|0|350|20|0|0|0"});
  EXPECT_RECORDS(lha + "l2_lh7.lzh",
                 {"text.txt|0x0000F633|-lh7-|98.7%|----|12/15/26 04:36:32||0|0|0|19500|269|0|0|0",
                  "data.bin|0x0000892E|-lh7-|89.6%|----|12/15/26 04:36:32||0|0|0|3000|314|0|0|0",
                  "docs/readme.txt|0x000009A3|-lh7-|94.3%|----|12/15/26 04:36:32||0|0|0|350|20|0|0|0"});

  const std::string cab = parvel_test::ScratchDir() + "/tree.cab";
  ASSERT_EQ(RunTool({"gcab", "-c", "-z", cab, "a.txt", "sub/b.bin", "empty.txt"}, nullptr, tree), 0);
  // CAB compresses members together and records neither a packed size nor a checksum for a single
  // file, hence the empty second field, the size 0 and the 0.0%. Its times are DOS times, so
  // second 31 shows as 30.
  EXPECT_RECORDS(cab, {"a.txt||-lzx-|0.0%|a-----|06/15/21 10:20:30||0|0|0|3001|0|0|0|0",
                       "sub/b.bin||-lzx-|0.0%|a-----|06/15/21 10:20:30||0|0|0|20000|0|0|0|0",
                       "empty.txt||-lzx-|0.0%|a-----|06/15/21 10:20:30||0|0|0|0|0|0|0|0"});

  const std::string arj = parvel_test::ScratchDir() + "/tree.arj";
  ASSERT_EQ(RunTool({"arj", "a", "-r", "-y", "-m1", arj, "a.txt", "sub/b.bin", "empty.txt"}, nullptr, tree), 0);
  // The ratio is the packed share again, cut and not rounded: 672 of 20000 is 3.36% and shows as
  // 3.3%. The empty file is listed as stored although -m1 was asked for.
  EXPECT_RECORDS(arj, {"a.txt|0xA736902D|Best[m1]|0.5%|     B 1   |06/15/21 10:20:31||0|0|0|3001|16|0|0|0",
                       "sub/b.bin|0x4FA359C5|Best[m1]|3.3%|     B+1   |06/15/21 10:20:31||0|0|0|20000|672|0|0|0",
                       "empty.txt|0x00000000|Stored[m0]|0.0%|     B 0   |06/15/21 10:20:31||0|0|0|0|0|0|0|0"});
}

TEST_F(ListedRecordTexts, RarAndChm) {
  const std::string scratch = parvel_test::ScratchDir();
  // The folder is given as "docs" and must be listed as "docs/"; its folder flag is 1 here, where
  // ZIP and TAR have 16.
  const rar_test::Item folder("docs", "", true);
  WriteFile(scratch + "/rar4.rar",
            rar_test::StoredRar4({{"a.txt", "alpha\n"}, folder, {"docs\\b.txt", std::string(700, 'b')}}));
  // The older format gets its path with a backslash and this one with a slash, yet both must list
  // the same lines, so one expected vector serves both.
  WriteFile(scratch + "/rar5.rar",
            rar_test::StoredRar5({{"a.txt", "alpha\n"}, folder, {"docs/b.txt", std::string(700, 'b')}}));
  const std::vector<std::string> rar = {
      "a.txt|0x9F606EEC|Stored(m0)|100.0%|a-----  |03/13/11 07:06:40||0|0|0|6|6|0|0|0",
      "docs/|0x00000000|Stored(m0)|0.0%|-d----  |03/13/11 07:06:40||0|1|0|0|0|0|0|0",
      "docs/b.txt|0xF2BE33D3|Stored(m0)|100.0%|a-----  |03/13/11 07:06:40||0|0|0|700|700|0|0|0"};
  EXPECT_RECORDS(scratch + "/rar4.rar", rar);
  EXPECT_RECORDS(scratch + "/rar5.rar", rar);

  // The three hundred notes of the help file are alike: two stand for all.
  std::vector<std::string> chm = List(chm_test::Fixture());
  // Names are sorted as text, so 0 comes first and 99 last, after 299. Their indexes 12 and 311
  // enclose all three hundred notes, so a lost or extra note would still shift the last index and
  // those after it.
  std::erase_if(chm, [](const std::string& line) {
    return line.starts_with("notes/a_note") && !line.starts_with("notes/a_note_with_a_rather_long_name_0.") &&
           !line.starts_with("notes/a_note_with_a_rather_long_name_99.");
  });
  // Compared directly and not through EXPECT_RECORDS, since the macro would list the archive anew,
  // without the thinning above.
  EXPECT_EQ(
      chm,
      (std::vector<std::string>{
          "||-lzx-|100.0%|a------|||0|0|0|0|0|0|0|0", "#IDXHDR||-lzx-|55.1%|a------|||0|0|0|4096|2252|0|0|1",
          "#ITBITS||-lzx-|100.0%|a------|||0|0|0|0|0|0|0|2", "#STRINGS||-lzx-|100.0%|a------|||0|0|0|1|1|0|0|3",
          "#SYSTEM||-lzx-|75.4%|a------|||0|0|0|4210|3157|0|0|4",
          "$OBJINST||-lzx-|94.6%|a------|||0|0|0|2751|2585|0|0|5",
          "_#_README_#_||-lzx-|40.7%|a------|||0|0|0|136|54|0|0|6", "images/||-lzx-|100.0%|a------|||0|0|0|0|0|0|0|7",
          "images/logo.png||-lzx-|79.1%|a------|||0|0|0|9000|7110|0|0|8",
          "index.html||-lzx-|93.3%|a------|||0|0|0|116|107|0|0|9",
          "manual.txt||-lzx-|92.1%|a------|||0|0|0|650007|598006|0|0|10",
          "notes/||-lzx-|100.0%|a------|||0|0|0|0|0|0|0|11",
          "notes/a_note_with_a_rather_long_name_0.txt||-lzx-|100.0%|a------|||0|0|0|1|1|0|0|12",
          "notes/a_note_with_a_rather_long_name_99.txt||-lzx-|100.0%|a------|||0|0|0|2|2|0|0|311",
          "topics/||-lzx-|100.0%|a------|||0|0|0|0|0|0|0|312",
          "topics/b.html||-lzx-|100.0%|a------|||0|0|0|28|28|0|0|313",
          "topics/deeper/||-lzx-|100.0%|a------|||0|0|0|0|0|0|0|314",
          "topics/deeper/c.htm||-lzx-|79.5%|a------|||0|0|0|3001|2370|0|0|315"}))
      << Joined(chm);
}

}  // namespace
