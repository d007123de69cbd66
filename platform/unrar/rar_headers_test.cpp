// The header walker and the volume names, on archives built in the test.
#include "platform/unrar/rar_headers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/unrar/rar_test_archives.h"
#include "testing/test_env.h"

namespace {

// The walk of bytes written as name.rar; a walk that fails fails the test.
unrar::RarArchive Walked(const std::string& name, const std::string& bytes) {
  // The walker reads a file rather than a buffer, since it looks for later volumes by file name,
  // so the bytes go to disk first.
  const std::string path = parvel_test::ScratchDir() + "/" + name + ".rar";
  parvel_test::WriteFile(path, bytes);
  unrar::RarArchive archive;
  std::string error;
  // EXPECT, not ASSERT: a gtest ASSERT returns without a value and can't be used in a function
  // that returns one. After a failed walk the caller still gets whatever was filled in, so tests
  // check the entry count before indexing.
  EXPECT_EQ(unrar::WalkRarArchive(path, archive, error), unrar::WalkResult::Ok) << name << ": " << error;
  return archive;
}

TEST(RarHeaders, WalksStoredArchivesOfBothFormats) {
  // Backslashes separate folders in this RAR 4 list, slashes in the RAR 5 one below; both must
  // come out as "docs/a.txt".
  const std::vector<rar_test::Item> items = {
      {"docs", "", true}, {"docs\\a.txt", "alpha"}, {"b.bin", std::string(3000, 'b')}};
  const struct {
    const char* name;
    std::string bytes;
    int format;
  } cases[] = {
      {"rar4", rar_test::StoredRar4(items), 4},
      {"rar5", rar_test::StoredRar5({{"docs", "", true}, {"docs/a.txt", "alpha"}, {"b.bin", std::string(3000, 'b')}}),
       5}};
  for (const auto& c : cases) {
    const unrar::RarArchive archive = Walked(c.name, c.bytes);
    EXPECT_EQ(archive.format, c.format);
    ASSERT_EQ(archive.entries.size(), 3u) << c.name;
    EXPECT_TRUE(archive.entries[0].directory) << c.name;
    EXPECT_EQ(archive.entries[1].name, "docs/a.txt") << c.name;
    EXPECT_EQ(archive.entries[1].unpackedSize, 5u);
    EXPECT_EQ(archive.entries[2].packedSize, 3000u);
    // The RAR 4 builder writes the character '0' and the RAR 5 builder a numeric 0 in the
    // compression field, so the walker has to bring both to the character.
    EXPECT_EQ(archive.entries[2].method, static_cast<std::uint32_t>('0'));
    EXPECT_TRUE(archive.entries[2].hasCrc);
  }
}

TEST(RarHeaders, LinksAndTheBackslashOfUnixNames) {
  const std::vector<rar_test::Item> items = {
      {"fine.txt", "fine"}, rar_test::Link("alias", "sub/fine.txt"), {"back\\slash.txt", "bs"}};
  std::vector<rar_test::Item> rar5 = items;
  // Types 4 and 2 are values of the RAR 5 redirection record. The RAR 4 builder marks a link only
  // by its Unix mode, so these two items go into the RAR 5 list alone.
  rar5.push_back(rar_test::Link("hard", "fine.txt", 4));
  rar5.push_back(rar_test::Link("win", "..\\fine.txt", 2));
  const struct {
    const char* name;
    std::string bytes;
    std::size_t entries;
    const char* aliasTarget;  // RAR 4 keeps it as the item's data
    const char* backslashName;
  } cases[] = {{"rar4", rar_test::StoredRar4(items, 3), 3, "", "back/slash.txt"},  // a separator on every host
               {"rar5", rar_test::StoredRar5(rar5), 5, "sub/fine.txt", "back\\slash.txt"}};  // a name character
  for (const auto& c : cases) {
    const unrar::RarArchive archive = Walked(c.name, c.bytes);
    ASSERT_EQ(archive.entries.size(), c.entries) << c.name;
    EXPECT_EQ(archive.entries[0].link, unrar::RarLink::None) << c.name;
    EXPECT_EQ(archive.entries[1].link, unrar::RarLink::UnixSymlink) << c.name;
    EXPECT_EQ(archive.entries[1].linkTarget, c.aliasTarget) << c.name;
    EXPECT_EQ(archive.entries[2].name, c.backslashName) << c.name;
    // The RAR 4 archive has three entries, so indexes 3 and 4 exist only for RAR 5.
    if (archive.entries.size() < 5) continue;
    EXPECT_EQ(archive.entries[3].link, unrar::RarLink::HardLink);
    EXPECT_EQ(archive.entries[3].linkTarget, "fine.txt");
    EXPECT_EQ(archive.entries[4].link, unrar::RarLink::WindowsSymlink);
  }
}

TEST(RarHeaders, RefusesDamageAndForeignFiles) {
  // Laid out as a 7-byte signature, a 13-byte main header, a 37-byte file header, 5 bytes of data
  // and a 7-byte end block; the offsets below rely on these sizes.
  std::string good = rar_test::StoredRar4({{"a.txt", "alpha"}});
  std::string badCrc = good;
  // Byte 10 of the file header is the top byte of the packed size, so 5 becomes 16777221 while the
  // stored header CRC stays as it was.
  badCrc[7 + 13 + 10] ^= 0x01;  // inside the file header
  // Twenty bytes take away the end block (7), the data (5) and the last 8 bytes of the file
  // header, which then claims more bytes than the file has.
  std::string truncated = good.substr(0, good.size() - 20);
  // The signatures are built with an explicit length because they end in a zero byte, which a
  // plain C string would drop. A signature needs an item after it to count as RAR, but the main
  // header may be absent.
  const struct {
    const char* name;
    std::string bytes;
    unrar::WalkResult result;
  } cases[] = {
      {"not rar", "PK\x03\x04 not a rar archive", unrar::WalkResult::NotRar},
      {"rar 4 signature alone", std::string("Rar!\x1A\x07\x00", 7), unrar::WalkResult::NotRar},
      {"rar 5 signature alone", std::string("Rar!\x1A\x07\x01\x00", 8), unrar::WalkResult::NotRar},
      {"rar 4 signature and an end block", std::string("Rar!\x1A\x07\x00", 7) + good.substr(good.size() - 7),
       unrar::WalkResult::NotRar},
      {"rar 4 file header without the main header", good.substr(0, 7) + good.substr(7 + 13), unrar::WalkResult::Ok},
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
  // New naming counts up the digits and keeps their width until they overflow (09 to 10, 99 to
  // 100). Old naming goes from .rar to .r00, and after .r99 moves on to the next letter.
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

// A set walks as far as its volumes go: the item that goes on names the volume it needs, or the one
// it follows when the name gives no number to count on from.
TEST(RarHeaders, AMissingNextVolumeIsNamedByTheItemThatGoesOn) {
  const struct {
    int format;
    const char* name;
    const char* missing;
  } cases[] = {{4, "four.part1.rar", "four.part2.rar"},
               {5, "five.part1.rar", "five.part2.rar"},
               {5, "plain.rar", "after plain.rar"}};
  for (const auto& c : cases) {
    const std::string path = parvel_test::ScratchDir() + "/" + c.name;
    // The split at 2 leaves "br" of "bravo" in the first volume and "avo" in the second; only the
    // first is written.
    parvel_test::WriteFile(path, rar_test::StoredVolumes(c.format, {{"a.txt", "alpha"}, {"b.txt", "bravo"}}, 2)[0]);
    unrar::RarArchive archive;
    std::string error;
    ASSERT_EQ(unrar::WalkRarArchive(path, archive, error), unrar::WalkResult::Ok) << c.name << ": " << error;
    ASSERT_EQ(archive.entries.size(), 2u) << c.name;
    EXPECT_EQ(archive.entries[0].missingVolume, "") << c.name;
    EXPECT_EQ(archive.entries[1].missingVolume, c.missing) << c.name;
  }
}

// A set whose volumes end between items walks every volume its end blocks announce; a missing one
// is named by the archive, since no item goes on into it.
TEST(RarHeaders, VolumesThatEndBetweenItemsAreAllWalked) {
  for (const int format : {4, 5}) {
    SCOPED_TRACE(format);
    // Both formats use the same volume names, so each gets a folder of its own.
    const std::string dir = parvel_test::MakeDir("between-" + std::to_string(format));
    const std::vector<std::string> volumes = rar_test::StoredVolumesOfWholeItems(
        format, {{{"a.txt", "alpha"}, {"b.txt", "bravo"}}, {{"c.txt", "charlie"}}, {{"d.txt", "delta"}}});
    // Part numbers start at 1, so index 0 becomes set.part1.rar.
    for (std::size_t i = 0; i < volumes.size(); ++i)
      parvel_test::WriteFile(dir + "/set.part" + std::to_string(i + 1) + ".rar", volumes[i]);
    unrar::RarArchive archive;
    std::string error;
    ASSERT_EQ(unrar::WalkRarArchive(dir + "/set.part1.rar", archive, error), unrar::WalkResult::Ok) << error;
    std::vector<std::string> names;
    for (const auto& entry : archive.entries) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
    EXPECT_EQ(archive.volumes.size(), 3u);
    EXPECT_EQ(archive.missingVolume, "");

    std::filesystem::remove(dir + "/set.part3.rar");
    // The same archive object still holds four entries from the first walk; the count of 3 below
    // requires the walk to start afresh instead of appending.
    ASSERT_EQ(unrar::WalkRarArchive(dir + "/set.part1.rar", archive, error), unrar::WalkResult::Ok) << error;
    ASSERT_EQ(archive.entries.size(), 3u);
    EXPECT_EQ(archive.entries.back().missingVolume, "");
    EXPECT_EQ(archive.missingVolume, "set.part3.rar");
  }
}

TEST(RarHeaders, DecodesTheUnicodeNameOfRar4) {
  // High byte 0x04 (Cyrillic); flags 01 01 10 11: one byte with the high byte, one more, a full
  // 16-bit character, then a run copied from the legacy name.
  const std::string legacy = "??xtail";
  // After the high byte, 0x5B holds the four flags, top bits first. 0x30 and 0x31 give U+0430 and
  // U+0431, and 0x3C 0x04 is U+043C, low byte first. The final 0x02 means a run of 2 + 2 = 4
  // characters, copied from the current position 3 of the legacy name: "tail".
  const std::uint8_t encoded[] = {0x04, 0x5B, 0x30, 0x31, 0x3C, 0x04, 0x02};
  EXPECT_EQ(unrar::DecodeRar4UnicodeName(legacy, encoded, sizeof encoded), std::u16string(u"\u0430\u0431\u043Ctail"));
}

}  // namespace
