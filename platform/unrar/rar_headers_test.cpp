// The header walker and the volume names, on archives built in the test.
#include "platform/unrar/rar_headers.h"

#include <gtest/gtest.h>

#include "platform/unrar/rar_test_archives.h"
#include "testing/test_env.h"

namespace {

TEST(RarHeaders, WalksStoredArchivesOfBothFormats) {
  const std::vector<rar_test::Item> items = {{"docs", "", true}, {"docs\\a.txt", "alpha"}, {"b.bin", std::string(3000, 'b')}};
  const struct {
    const char* name;
    std::string bytes;
    int format;
  } cases[] = {{"rar4", rar_test::StoredRar4(items), 4}, {"rar5", rar_test::StoredRar5({{"docs", "", true},
                                                                                       {"docs/a.txt", "alpha"},
                                                                                       {"b.bin", std::string(3000, 'b')}}), 5}};
  for (const auto& c : cases) {
    const std::string path = parvel_test::ScratchDir() + "/" + c.name + ".rar";
    parvel_test::WriteFile(path, c.bytes);
    unrar::RarArchive archive;
    std::string error;
    ASSERT_EQ(unrar::WalkRarArchive(path, archive, error), unrar::WalkResult::Ok) << c.name << ": " << error;
    EXPECT_EQ(archive.format, c.format);
    ASSERT_EQ(archive.entries.size(), 3u) << c.name;
    EXPECT_TRUE(archive.entries[0].directory) << c.name;
    EXPECT_EQ(archive.entries[1].name, "docs/a.txt") << c.name;
    EXPECT_EQ(archive.entries[1].unpackedSize, 5u);
    EXPECT_EQ(archive.entries[2].packedSize, 3000u);
    EXPECT_EQ(archive.entries[2].method, static_cast<std::uint32_t>('0'));
    EXPECT_TRUE(archive.entries[2].hasCrc);
  }
}

TEST(RarHeaders, RefusesDamageAndForeignFiles) {
  std::string good = rar_test::StoredRar4({{"a.txt", "alpha"}});
  std::string badCrc = good;
  badCrc[7 + 13 + 10] ^= 0x01;  // inside the file header
  std::string truncated = good.substr(0, good.size() - 20);
  const struct {
    const char* name;
    std::string bytes;
    unrar::WalkResult result;
  } cases[] = {
      {"not rar", "PK\x03\x04 not a rar archive", unrar::WalkResult::NotRar},
      {"header crc", badCrc, unrar::WalkResult::Damaged},
      {"truncated", truncated, unrar::WalkResult::Damaged},
  };
  for (const auto& c : cases) {
    const std::string path = parvel_test::ScratchDir() + "/case.rar";
    parvel_test::WriteFile(path, c.bytes);
    unrar::RarArchive archive;
    std::string error;
    EXPECT_EQ(unrar::WalkRarArchive(path, archive, error), c.result) << c.name;
  }
}

TEST(RarHeaders, VolumeNames) {
  const struct {
    const char* path;
    bool newNaming;
    const char* next;
  } cases[] = {
      {"/a/set.part1.rar", true, "/a/set.part2.rar"},
      {"/a/set.part09.rar", true, "/a/set.part10.rar"},
      {"/a/set.part99.rar", true, "/a/set.part100.rar"},
      {"/a/set.rar", false, "/a/set.r00"},
      {"/a/set.r09", false, "/a/set.r10"},
      {"/a/set.r99", false, "/a/set.s00"},
  };
  for (const auto& c : cases) EXPECT_EQ(unrar::NextVolumeName(c.path, c.newNaming), c.next) << c.path;
}

TEST(RarHeaders, DecodesTheUnicodeNameOfRar4) {
  // High byte 0x04 (Cyrillic); flags 01 01 10 11: one byte with the high byte, one more, a full
  // 16-bit character, then a run copied from the legacy name.
  const std::string legacy = "??xtail";
  const std::uint8_t encoded[] = {0x04, 0x5B, 0x30, 0x31, 0x3C, 0x04, 0x02};
  EXPECT_EQ(unrar::DecodeRar4UnicodeName(legacy, encoded, sizeof encoded), std::u16string(u"\u0430\u0431\u043Ctail"));
}

}  // namespace
