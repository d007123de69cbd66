// Finding the archive inside a self-extracting file and reading its directory.
#include <gtest/gtest.h>

#include "sfxstub/sfx_fixture.h"
#include "sfxstub/sfx_zip_archive.h"
#include "testing/fifo_guard.h"
#include "testing/test_env.h"

namespace {

using parvel_test::ReadFile;
using parvel_test::RunTool;
using parvel_test::WriteFile;

class SfxArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("zip");
    dir = parvel_test::MakeDir("archive");
    WriteFile(dir + "/src/readme.txt", "read me\n");
    WriteFile(dir + "/src/docs/guide.txt", std::string(5000, 'g'));
    ASSERT_EQ(RunTool({"zip", "-qr", "../plain.zip", "."}, nullptr, dir + "/src"), 0);
  }
  std::string dir;
};

TEST_F(SfxArchiveTest, FindsTheArchiveAfterTheStub) {
  const std::string stub(10000, '\x7f');
  sfx_test::WriteSelfExtractor(stub, dir + "/plain.zip", dir + "/setup");
  CSfxZipArchive archive;
  ASSERT_EQ(archive.Open(dir + "/setup"), 0) << archive.OpenError();
  EXPECT_EQ(archive.Directory().bytesBeforeArchive, stub.size());
  std::vector<std::string> names;
  for (std::size_t i = 0; i < archive.GetCount(); ++i) {
    zipfmt::CentralEntry header;
    ASSERT_TRUE(archive.GetFileInfo(header, i));
    names.push_back(header.name);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"docs/", "docs/guide.txt", "readme.txt"}));
  zipfmt::CentralEntry none;
  EXPECT_FALSE(archive.GetFileInfo(none, archive.GetCount()));
}

TEST_F(SfxArchiveTest, ReadsAnArchiveWhoseOffsetsWereAdjusted) {
  WriteFile(dir + "/adjusted.zip", std::string(777, 'S') + ReadFile(dir + "/plain.zip"));
  ASSERT_EQ(RunTool({"zip", "-qA", dir + "/adjusted.zip"}), 0);
  CSfxZipArchive archive;
  ASSERT_EQ(archive.Open(dir + "/adjusted.zip"), 0) << archive.OpenError();
  EXPECT_EQ(archive.Directory().bytesBeforeArchive, 0u);
  EXPECT_EQ(archive.GetCount(), 3u);
}

TEST_F(SfxArchiveTest, TheEndSignatureInsideTheCommentDoesNotHideTheRealRecord) {
  // A comment that holds an end record signature followed by garbage, as the last bytes of the file.
  sfx_test::RunPython(
      "import zipfile\n"
      "with zipfile.ZipFile('commented.zip', 'w') as z:\n"
      "    z.writestr('a.txt', 'alpha')\n"
      "    z.comment = b'see PK\\x05\\x06' + b'\\xff' * 30\n",
      dir);
  sfx_test::WriteSelfExtractor("STUB", dir + "/commented.zip", dir + "/setup");
  CSfxZipArchive archive;
  ASSERT_EQ(archive.Open(dir + "/setup"), 0) << archive.OpenError();
  EXPECT_EQ(archive.GetCount(), 1u);
  EXPECT_EQ(archive.Directory().bytesBeforeArchive, 4u);
}

TEST_F(SfxArchiveTest, NamesAreDecodedFromTheirEncoding) {
  // 0x81 is u with diaeresis in code page 437; flag bit 11 marks a UTF-8 name.
  sfx_test::RunPython(
      "import zipfile\n"
      "with zipfile.ZipFile('names.zip', 'w') as z:\n"
      "    z.writestr('M\\u00fcnchen/plan.txt', 'p')\n"
      "    z.writestr('Q', 'q')\n"
      "info = zipfile.ZipFile('names.zip').infolist()[1]\n"
      "data = bytearray(open('names.zip', 'rb').read())\n"
      "data[info.header_offset + 30] = 0x81\n"
      "second = data.find(b'PK\\x01\\x02', data.find(b'PK\\x01\\x02') + 1)\n"
      "data[second + 46] = 0x81\n"
      "open('names.zip', 'wb').write(data)\n",
      dir);
  CSfxZipArchive archive;
  ASSERT_EQ(archive.Open(dir + "/names.zip"), 0) << archive.OpenError();
  zipfmt::CentralEntry first, second;
  archive.GetFileInfo(first, 0);
  archive.GetFileInfo(second, 1);
  EXPECT_EQ(first.name, "M\xC3\xBCnchen/plan.txt");
  EXPECT_EQ(second.name, "\xC3\xBC");
}

// The suite's rules for what an entry is: the stub reads names and folders as the kit does.
TEST(SfxArchive, NamesAndFoldersFollowTheHostThatWroteThem) {
  const std::string dir = parvel_test::MakeDir("hosts");
  const struct {
    const char* entry;  // Python dict for raw_zip
    const char* name;
    bool folder;
  } cases[] = {
      // Info-ZIP on Linux: UTF-8 bytes without the flag, a Unix host.
      {"dict(name=b'Pr\\xc3\\xa4sentation.txt', host=3, attrs=0o100644 << 16)", "Pr\xC3\xA4sentation.txt", false},
      {"dict(name=b'Caf\\xc3\\xa9', host=19)", "Caf\xC3\xA9", false},
      // Not UTF-8 from a Unix host, and any name from a DOS host without the flag: CP437.
      {"dict(name=b'\\x81ber', host=3)",
       "\xC3\xBC"
       "ber",
       false},
      {"dict(name=b'Pr\\xc3\\xa4', host=0)", "Pr\xE2\x94\x9C\xC3\xB1", false},
      {"dict(name=b'M\\xc3\\xbcnchen', flags=0x800)", "M\xC3\xBCnchen", false},
      {"dict(name=b'\\x81', flags=0x800)", "\xC3\xBC", false},
      // The Unicode path field names the entry when it belongs to the stored name.
      {"dict(name=b'Pr?s', host=0, extra=unicode_path(b'Pr?s', b'Pr\\xc3\\xa4s'))", "Pr\xC3\xA4s", false},
      {"dict(name=b'old', host=0, extra=unicode_path(b'old', b'new', crc=1))", "old", false},
      // Java's jar keeps no attributes: the trailing '/' alone makes the folder.
      {"dict(name=b'jar/', host=0, attrs=0)", "jar/", true},
      {"dict(name=b'win\\\\', host=0, attrs=0)", "win/", true},
      {"dict(name=b'unix', host=3, attrs=0o40755 << 16)", "unix", true},
      {"dict(name=b'dos', host=0, attrs=0x10)", "dos", true},
      {"dict(name=b'dosmode', host=0, attrs=0o40755 << 16)", "dosmode", false},
      {"dict(name=b'file', host=3, attrs=0o100644 << 16)", "file", false},
  };
  std::string entries;
  for (const auto& c : cases) entries += std::string(c.entry) + ",";
  sfx_test::RunPython(std::string(sfx_test::kRawZipPython) + "raw_zip('hosts.zip', [" + entries + "])\n", dir);
  CSfxZipArchive archive;
  ASSERT_EQ(archive.Open(dir + "/hosts.zip"), 0) << archive.OpenError();
  ASSERT_EQ(archive.GetCount(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    zipfmt::CentralEntry header;
    ASSERT_TRUE(archive.GetFileInfo(header, i));
    EXPECT_EQ(header.name, cases[i].name) << cases[i].entry;
    EXPECT_EQ(archive.IsDirectory(i), cases[i].folder) << cases[i].entry;
  }
}

// 65,535 members fill the end record's count without any Zip64 record behind it.
TEST(SfxArchive, AFullCountWithoutZip64RecordsStands) {
  const std::string dir = parvel_test::MakeDir("full");
  sfx_test::RunPython(
      std::string(sfx_test::kRawZipPython) + "raw_zip('full.zip', [dict(name=b'%05d' % i) for i in range(65535)])\n",
      dir);
  sfx_test::WriteSelfExtractor("stub", dir + "/full.zip", dir + "/setup");
  CSfxZipArchive archive;
  ASSERT_EQ(archive.Open(dir + "/setup"), 0) << archive.OpenError();
  EXPECT_EQ(archive.GetCount(), 65535u);
}

// The directory's entries stand, as the kit reads them: an end record that counts fewer (as a count
// that wrapped past 65,535 does) hides none of them, and one that counts more means members the
// directory lost.
TEST(SfxArchive, TheDirectoryGovernsAnEndRecordCountBelowItsOwn) {
  const std::string dir = parvel_test::MakeDir("counts");
  sfx_test::RunPython(std::string(sfx_test::kRawZipPython) +
                          "raw_zip('three.zip', [dict(name=b'a'), dict(name=b'b'), dict(name=b'c')])\n",
                      dir);
  const std::string bytes = ReadFile(dir + "/three.zip");
  const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
  ASSERT_NE(end, std::string::npos);
  const struct {
    std::uint16_t count;
    int opened;
  } cases[] = {{3, 0}, {2, 0}, {0, 0}, {4, 1}};
  for (const auto& c : cases) {
    std::string counted = bytes;
    for (std::size_t at : {end + 8, end + 10}) {
      counted[at] = static_cast<char>(c.count & 0xFF);
      counted[at + 1] = static_cast<char>(c.count >> 8);
    }
    WriteFile(dir + "/counted.zip", counted);
    sfx_test::WriteSelfExtractor("stub", dir + "/counted.zip", dir + "/setup");
    CSfxZipArchive archive;
    ASSERT_EQ(archive.Open(dir + "/setup"), c.opened) << c.count << ": " << archive.OpenError();
    if (c.opened != 0) {
      EXPECT_EQ(archive.OpenError(), "the archive's directory is damaged") << c.count;
      continue;
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < archive.GetCount(); ++i) {
      zipfmt::CentralEntry header;
      ASSERT_TRUE(archive.GetFileInfo(header, i));
      names.push_back(header.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"})) << c.count;
  }
}

TEST(SfxArchive, RefusesFilesThatHoldNoUsableArchive) {
  const std::string dir = parvel_test::MakeDir("bad");
  std::string endOnly("PK\x05\x06", 4);
  endOnly += std::string(18, '\0');
  std::string countWithoutDirectory = endOnly;
  countWithoutDirectory[10] = 1;  // one entry, directory size 0
  std::string zip64 = endOnly;
  for (int i = 8; i < 20; ++i) zip64[i] = '\xff';
  // A Zip64 end record of a split archive that counts 2^40 entries in a directory of 2^50 bytes.
  const auto le = [](std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
    return out;
  };
  std::string hugeCount = le(0x06064B50, 4) + le(44, 8) + le(45, 4) + le(1, 4) + le(1, 4) + le(1ull << 40, 8) +
                          le(1ull << 40, 8) + le(1ull << 50, 8) + le(0, 8);
  hugeCount += le(0x07064B50, 4) + le(1, 4) + le(0, 8) + le(2, 4);
  hugeCount += le(0x06054B50, 4) + std::string(8, '\xff') + std::string(8, '\xff') + le(0, 2);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short", "PK\x05\x06"},
      {"no end record", std::string(70000, 'z')},
      {"entries without a directory", countWithoutDirectory},
      {"zip64 markers", zip64},
      {"a Zip64 count no file holds", hugeCount},
  };
  for (const auto& c : cases) {
    WriteFile(dir + "/case", c.bytes);
    CSfxZipArchive archive;
    EXPECT_EQ(archive.Open(dir + "/case"), 1) << c.name;
    EXPECT_FALSE(archive.OpenError().empty()) << c.name;
  }
  CSfxZipArchive archive;
  EXPECT_EQ(archive.Open(dir + "/missing"), 1);
  // A FIFO in place of the archive is refused at once, not waited on.
  const std::string fifo = parvel_test::MakeFifo(dir + "/pipe.exe");
  int opened = 0;
  EXPECT_TRUE(parvel_test::ReturnsWithoutAWriter(fifo, [&] { opened = archive.Open(fifo); }));
  EXPECT_EQ(opened, 1);
  WriteFile(dir + "/empty.zip", endOnly);
  ASSERT_EQ(archive.Open(dir + "/empty.zip"), 0) << archive.OpenError();
  EXPECT_EQ(archive.GetCount(), 0u);
}

TEST_F(SfxArchiveTest, ATruncatedDirectoryFailsTheOpen) {
  std::string bytes = ReadFile(dir + "/plain.zip");
  // Cut a piece out of the middle of the central directory; the end record stays intact.
  const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
  bytes.erase(end - 40, 20);
  WriteFile(dir + "/cut.zip", bytes);
  CSfxZipArchive archive;
  EXPECT_EQ(archive.Open(dir + "/cut.zip"), 1);
}

}  // namespace
