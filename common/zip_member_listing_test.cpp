// The compact listing, and the archive window's records made straight from the kit's member
// descriptions, give every member exactly the record the runner made from them before either form.
#include "common/zip_member_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/zip_command_runner.h"
#include "common/zip_listing_text.h"
#include "common/zip_record_sink.h"
#include "platform/zipkit/zip_dos_time.h"
#include "testing/test_env.h"

namespace {

using parvel_test::RunTool;
using parvel_test::WriteFile;

// The expected record, made field by field from the kit's description. It sets ratio and date as
// text where ZipRecordSink sets them as numbers, so comparing the two also checks that both
// setters agree.
ArchiveItemRecord RecordFromMember(const UnzipMemberInfo& info, std::int32_t index) {
  const ZipEncryptionDescription encryption = ZipEncryptionFor(info.attributes, info.encryption);
  ArchiveItemRecord record;
  record.SetName(info.name);
  record.SetCrc(info.crc32);
  record.SetMethodText(ZipMethodName(info.method));
  record.SetRatioText(ZipRatioText(info.compressedSize, info.uncompressedSize));
  record.SetAttributesText(ZipAttributesText(info.attributes));
  record.SetDateTimeText(zipfmt::DosDateTimeText(info.dosDate, info.dosTime));
  record.SetEncryptionText(encryption.text);
  record.folderFlag = static_cast<std::uint8_t>(info.attributes & 0x10);
  record.attributes = info.attributes;
  record.uncompressedSize = info.uncompressedSize;
  record.compressedSize = info.compressedSize;
  record.encryptionClass = encryption.encryptionClass;
  record.index = index;
  return record;
}

// The window's records of the members, as a listing makes them.
ArchiveItemVector SinkRecords(const std::vector<UnzipMemberInfo>& members) {
  ArchiveItemVector records;
  ZipRecordSink sink(records);
  sink.Clear();
  sink.Reserve(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) EXPECT_TRUE(sink.Add(members[i], i));
  return records;
}

// A fatal assertion leaves only this helper, not the calling loop; the index check comes first so
// that records[i] is never read past the end.
void ExpectSameMember(const ZipMemberListing& listing, const ArchiveItemVector& records, std::size_t i,
                      const ArchiveItemRecord& expected) {
  SCOPED_TRACE(std::string(expected.Name()));
  ASSERT_LT(i, records.size());
  const ArchiveItemRecord& got = records[i];
  EXPECT_EQ(got.Name(), expected.Name());
  EXPECT_EQ(got.CrcText(), expected.CrcText());
  EXPECT_EQ(got.MethodText(), expected.MethodText());
  EXPECT_EQ(got.RatioText(), expected.RatioText());
  EXPECT_EQ(got.AttributesText(), expected.AttributesText());
  EXPECT_EQ(got.DateTimeText(), expected.DateTimeText());
  EXPECT_EQ(got.EncryptionText(), expected.EncryptionText());
  // The keys are compared beside the texts, because equal text alone would not show that a number
  // set directly and one set through its text give the same key.
  EXPECT_EQ(got.DateTimeKey(), expected.DateTimeKey());
  EXPECT_EQ(got.RatioKey(), expected.RatioKey());
  EXPECT_EQ(got.folderFlag, expected.folderFlag);
  EXPECT_EQ(got.attributes, expected.attributes);
  EXPECT_EQ(got.uncompressedSize, expected.uncompressedSize);
  EXPECT_EQ(got.compressedSize, expected.compressedSize);
  EXPECT_EQ(got.encryptionClass, expected.encryptionClass);
  EXPECT_EQ(got.index, expected.index);

  EXPECT_EQ(listing.At(i).name, expected.Name());
  EXPECT_EQ(listing.At(i).uncompressedSize, expected.uncompressedSize);
  EXPECT_EQ(listing.At(i).compressedSize, expected.compressedSize);
  EXPECT_EQ(listing.At(i).attributes, expected.attributes);
  EXPECT_EQ(listing.At(i).IsFolder(), expected.folderFlag != 0);
  EXPECT_EQ(listing.At(i).DateTimeText(), expected.DateTimeText());
  EXPECT_EQ(listing.At(i).MethodText(), expected.MethodText());
  EXPECT_EQ(listing.At(i).RatioText(), expected.RatioText());
  EXPECT_EQ(listing.At(i).AttributesText(), expected.AttributesText());
  EXPECT_EQ(listing.At(i).EncryptionText(), expected.EncryptionText());
  EXPECT_EQ(listing.At(i).EncryptionClass(), expected.encryptionClass);
}

// What the kit says of each member, one next-member request after another.
std::vector<UnzipMemberInfo> KitMembers(const std::string& archive) {
  // A failed count gives an empty list, and a failed next request ends it with the members read so
  // far. Callers must therefore check the size, as the archive test does, or a short list would go
  // unnoticed.
  UnzipCommandBlock count{};
  count.size = sizeof count;
  count.Function = UnzipFunction::CountMembers;
  count.lpszZIPFile = archive.c_str();
  std::vector<UnzipMemberInfo> members;
  if (RunUnzipCommand(&count) != 0) return members;
  for (std::int64_t i = 0; i < count.returnCount; ++i) {
    UnzipCommandBlock next{};
    next.size = sizeof next;
    next.Function = UnzipFunction::NextMember;
    next.lpszZIPFile = archive.c_str();
    next.index = -1;
    // A fresh description each round, so no field of the previous member can linger; the copy in
    // members outlives the pointer handed to the kit.
    UnzipMemberInfo info;
    next.pZipInfoEx = &info;
    if (RunUnzipCommand(&next) != 0) break;
    members.push_back(info);
  }
  return members;
}

// Lists one real archive three ways, through the kit, the compact listing and the record sink, and
// expects the same members in the same order from each.
TEST(ZipMemberListing, ListsEveryMemberAsItsFullRecord) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string tree = parvel_test::ScratchDir() + "/listing-tree";
  // 390 bytes in all, yet the longest single component is 204, within the usual 255-byte limit of
  // a file name.
  const std::string longName = "deep/" + std::string(180, 'l') + "/" + std::string(200, 'n') + ".txt";
  for (const std::string& name : {std::string("a.txt"), longName, std::string("Grüße/naïve ☃ 東京.txt"),
                                  std::string("empty/.keep"), std::string("secret.txt")}) {
    std::filesystem::create_directories(std::filesystem::path(tree + "/" + name).parent_path());
    WriteFile(tree + "/" + name, name + " holds some text, some text, some text\n");
  }
  const std::string archive = parvel_test::ScratchDir() + "/listing.zip";
  // zip adds to an archive that already exists, so one left by an earlier run would bring its old
  // members along.
  std::filesystem::remove(archive);
  // Zip64 headers on the first members, classic encryption on the last.
  ASSERT_EQ(RunTool({"zip", "-q", "-r", "-fz", archive, "a.txt", "deep", "Grüße", "empty"}, nullptr, tree), 0);
  // A second run, because the password applies to all that a run adds; secret.txt is appended
  // after the plain members.
  ASSERT_EQ(RunTool({"zip", "-q", "-P", "pw", archive, "secret.txt"}, nullptr, tree), 0);

  const std::vector<UnzipMemberInfo> kit = KitMembers(archive);
  ZipMemberListing listing;
  std::int32_t count = 0;
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &listing, &count, nullptr), 0);
  ASSERT_EQ(listing.Size(), kit.size());
  ArchiveItemVector records;
  ZipRecordSink sink(records);
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &sink, &count, nullptr), 0);
  // Five files plus the folder entries that -r stores (deep/, the folder inside it, Grüße/ and
  // empty/) make nine, so the bound leaves room for one fewer.
  ASSERT_GE(kit.size(), 8u);
  // Record that each special kind really turned up; without them the comparisons could pass on an
  // archive that lacks the cases they are meant for.
  bool folder = false, encrypted = false, utf8 = false, longSeen = false;
  for (std::size_t i = 0; i < kit.size(); ++i) {
    ExpectSameMember(listing, records, i, RecordFromMember(kit[i], static_cast<std::int32_t>(i)));
    folder |= (kit[i].attributes & 0x10) != 0;
    encrypted |= (kit[i].attributes & kItemEncryptedBit) != 0;
    utf8 |= kit[i].name.find("☃") != std::string::npos;
    longSeen |= kit[i].name == longName;
  }
  EXPECT_TRUE(folder && encrypted && utf8 && longSeen);
  // ExpectSameMember looks only at indexes the kit has, so surplus records would show up only
  // here.
  ASSERT_EQ(records.size(), kit.size());
  EXPECT_EQ(records.back().Name(), kit.back().name);
}

TEST(ZipMemberListing, KeepsSizesPastFourGigabytesAndMethodsPastAByte) {
  struct Case {
    std::uint64_t uncompressed;
    std::uint64_t compressed;
    std::uint16_t method;
    std::uint32_t attributes;
    std::uint32_t encryption;
  };
  // The cases stand on both sides of the 32-bit edge: both sizes above it, only the compressed one
  // (0x100000000), both exactly 0xFFFFFFFF, and 0xFFFFFFFE, the largest that still fits beside the
  // mark. Methods 300 and 14 lie above the named ones, and 300 also does not fit a byte.
  const Case cases[] = {
      {5'000'000'000, 4'300'000'000, 8, 0x20, 0},
      {1000, 0x100000000, 0, 0x20, 0},
      {0xFFFFFFFF, 0xFFFFFFFF, 8, 0x20 | kItemEncryptedBit, 0x0103},
      {0xFFFFFFFE, 12, 300, 0x21 | kItemNot83NameBit, 0},
      {0, 0, 0, 0x10, 0},
      {7, 7, 14, 0x20 | kItemEncryptedBit, 0x0202},
  };
  ZipMemberListing listing;
  std::vector<UnzipMemberInfo> members;
  for (const Case& c : cases) {
    UnzipMemberInfo info;
    // The index makes every name different, and the folder case ends in a slash as ZIP folder
    // entries do.
    info.name = "member" + std::to_string(members.size()) + (c.attributes & 0x10 ? "/" : ".bin");
    info.uncompressedSize = c.uncompressed;
    info.compressedSize = c.compressed;
    info.method = c.method;
    info.attributes = c.attributes;
    info.encryption = c.encryption;
    // A different CRC for each member, so a record read from the wrong index fails.
    info.crc32 = 0x89ABCDEFu + static_cast<std::uint32_t>(members.size());
    // DOS packing counts years from 1980 and seconds in twos: 45, 12, 31 is 2025-12-31, and 23,
    // 59, 29 is 23:59:58.
    info.dosDate = static_cast<std::uint16_t>((45 << 9) | (12 << 5) | 31);
    info.dosTime = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
    ASSERT_TRUE(listing.Add(info));
    members.push_back(info);
  }
  const ArchiveItemVector records = SinkRecords(members);
  for (std::size_t i = 0; i < members.size(); ++i)
    ExpectSameMember(listing, records, i, RecordFromMember(members[i], static_cast<std::int32_t>(i)));
}

// Members that take every road of the packed form: names sharing a start, an end, both, or nothing
// with the name before (longer, shorter, the same, empty, not ASCII), and fields that repeat or change.
std::vector<UnzipMemberInfo> VariedMembers() {
  // The order matters, since each name is kept against the one before. The repeated
  // "tree/d000/file" adds no new bytes, and the empty name shares nothing either way. From "abab"
  // to "ab" a shared start of 2 and a shared end of 2 would overlap in a name of only 2 bytes;
  // "aaaa" to "aaaaaa" does the same while growing.
  const std::string names[] = {
      "tree/d000/",
      "tree/d000/file_000000.txt",
      "tree/d000/file_000001.txt",
      "tree/d000/file_000010.txt",
      "tree/d000/file",
      "tree/d000/file",
      "tree/d000/file_000010.txt",
      "",
      "x/a-long-shared-ending-of-many-bytes.txt",
      "y/a-long-shared-ending-of-many-bytes.txt",
      "abab",
      "ab",
      "abab",
      "aaaa",
      "aaaaaa",
      "Grüße/naïve ☃ 東京.txt",
      "Grüße/naïve ☃ 大阪.txt",
      "deep/" + std::string(300, 'p') + "/tail.txt",
      "deep/" + std::string(300, 'p') + "/tail.txt.bak",
  };
  struct Fields {
    std::uint64_t uncompressed;
    std::uint64_t compressed;
    std::uint16_t method;
    std::uint32_t attributes;
    std::uint32_t encryption;
  };
  // Encrypted members come with and without an encryption word, and sizes run from 0 to the
  // largest 64-bit value, so neighbouring members switch between the narrow and the wide form.
  const Fields fields[] = {
      {0, 0, 0, 0x10, 0},
      {1000, 400, 8, 0x20, 0},
      {1000, 1000, 0, 0x20, 0},
      {5'000'000'000, 4'300'000'000, 9, 0x21 | kItemNot83NameBit, 0},
      {~std::uint64_t{0}, 0x100000000, 300, 0x20 | kItemEncryptedBit, 0x0103},
      {7, 7, 99, 0x20 | kItemEncryptedBit, 0x0202},
      {123456, 654, 8, 0x20 | kItemEncryptedBit, 0},
  };
  std::vector<UnzipMemberInfo> members;
  // Sixty members cross the whole names at 16, 32 and 48 and leave the last group partly filled.
  // Nineteen names run against fields that repeat every fourteen members, so a name returns with
  // other fields: the first has fields 0 at member 0 and fields 2 at member 19.
  for (std::size_t i = 0; i < 60; ++i) {
    const Fields& f = fields[(i / 2) % std::size(fields)];  // pairs repeat, so that fields are kept once
    UnzipMemberInfo info;
    info.name = names[i % std::size(names)];
    info.uncompressedSize = f.uncompressed;
    info.compressedSize = f.compressed;
    info.method = f.method;
    info.attributes = f.attributes;
    info.encryption = f.encryption;
    // An odd multiplier keeps the products different modulo 2^32, so no two members have the same
    // CRC.
    info.crc32 = 0x89ABCDEFu * static_cast<std::uint32_t>(i + 1);
    // The day moves on every third member, from 1 up to 20 at member 59, so dates both repeat and
    // change.
    info.dosDate = static_cast<std::uint16_t>((45 << 9) | (12 << 5) | (1 + i / 3 % 28));
    info.dosTime = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
    members.push_back(info);
  }
  return members;
}

// Checks access by index first, then walks from several starts, the end position, and reuse after
// Clear.
TEST(ZipMemberListing, EveryMemberComesBackWhereverAWalkStarts) {
  const std::vector<UnzipMemberInfo> members = VariedMembers();
  ZipMemberListing listing;
  for (const UnzipMemberInfo& info : members) ASSERT_TRUE(listing.Add(info));
  ASSERT_EQ(listing.Size(), members.size());
  const ArchiveItemVector records = SinkRecords(members);
  for (std::size_t i = 0; i < members.size(); ++i)
    ExpectSameMember(listing, records, i, RecordFromMember(members[i], static_cast<std::int32_t>(i)));

  // Starts on a whole name (0, 16), just after one (1, 17), just before one (15, 47) and on the
  // last member, where a walk has the most or the least to rebuild.
  for (const std::size_t first : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                                  std::size_t{47}, members.size() - 1}) {
    SCOPED_TRACE("from " + std::to_string(first));
    ZipMemberListing::Cursor cursor(listing, first);
    // Next also runs after the last member, so the cursor must reach its end exactly when i
    // reaches the size.
    for (std::size_t i = first; i < members.size(); ++i, cursor.Next()) {
      ASSERT_FALSE(cursor.AtEnd());
      ASSERT_EQ(cursor.Index(), i);
      const ZipMemberListing::Member& got = cursor.Current();
      const UnzipMemberInfo& want = members[i];
      // At(i) has already been checked against the expected record above, so this ties the walk to
      // access by index.
      ASSERT_EQ(got.name, listing.At(i).name);
      EXPECT_EQ(got.uncompressedSize, want.uncompressedSize);
      EXPECT_EQ(got.compressedSize, want.compressedSize);
      EXPECT_EQ(got.crc, want.crc32);
      EXPECT_EQ(got.attributes, want.attributes);
      EXPECT_EQ(got.method, want.method);
      EXPECT_EQ(got.encryption, want.encryption);
      EXPECT_EQ(got.DateTimeText(), zipfmt::DosDateTimeText(want.dosDate, want.dosTime));
    }
    EXPECT_TRUE(cursor.AtEnd());
  }
  // The one position past the last member is a valid start and is at the end at once.
  EXPECT_TRUE(ZipMemberListing::Cursor(listing, members.size()).AtEnd());

  for (std::size_t i = 0; i < members.size(); ++i) EXPECT_EQ(records[i].Name(), listing.At(i).name) << i;

  listing.Clear();
  EXPECT_TRUE(listing.Empty());
  EXPECT_TRUE(ZipMemberListing::Cursor(listing).AtEnd());
  // This name shares its start with others of the old listing, so it comes back whole only if
  // Clear also forgot the last name; otherwise the first entry would lean on bytes that are gone.
  ASSERT_TRUE(listing.Add(members[2]));
  EXPECT_EQ(listing.At(0).name, members[2].name);
  EXPECT_EQ(listing.At(0).DateTimeText(), zipfmt::DosDateTimeText(members[2].dosDate, members[2].dosTime));
}

// Folders of numbered files, as large listings mostly are: the whole member, name and fields, in a
// few bytes.
TEST(ZipMemberListing, KeepsFoldersOfNumberedFilesInAFewBytesAMember) {
  ZipMemberListing listing;
  UnzipMemberInfo info;
  info.method = 8;
  info.attributes = 0x20;
  info.dosDate = static_cast<std::uint16_t>((44 << 9) | (3 << 5) | 4);
  info.dosTime = static_cast<std::uint16_t>((13 << 11) | (5 << 5) | 4);
  // Four folders of 1000 files, d000 to d003, so the folder part changes only three times.
  constexpr std::size_t kMembers = 4000;
  for (std::size_t i = 0; i < kMembers; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "tree/d%03zu/file_%06zu.txt", i / 1000, i);
    info.name = name;
    // The sizes repeat with periods 7 and 5, so the same pair returns after 35 members.
    info.uncompressedSize = 10 * (1 + i % 7);
    info.compressedSize = 12 + i % 5;
    // The CRCs all differ, so they cannot be saved by repetition and use up much of the allowance
    // for each member.
    info.crc32 = static_cast<std::uint32_t>(i * 2654435761u);
    ASSERT_TRUE(listing.Add(info));
  }
  // 56000 bytes for everything, while the names alone, 25 bytes each, would take 100000 written
  // out.
  EXPECT_LE(listing.KeptBytes(), kMembers * 14);
  EXPECT_EQ(listing.At(kMembers - 1).name, "tree/d003/file_003999.txt");
}

// Names kept against the one before, whatever they share: starts and ends of every length around the
// eight bytes compared at once, one name inside the other, and a byte that is not UTF-8.
TEST(ZipMemberListing, NamesComeBackWhateverTheyShareWithTheOneBefore) {
  // 36 different bytes, so a start and an end cut from it match only where the test means them to.
  const std::string stem = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<std::string> names;
  for (const std::size_t start : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u}) {
    for (const std::size_t end : {0u, 1u, 7u, 8u, 9u, 16u, 17u}) {
      // With start 8 and end 7 the pair is "abcdefgh-middle-255abcdefg" and "abcdefgh#3456789",
      // which share exactly the 8 starting bytes: the marks "-" and "#" stop the match there.
      names.push_back(stem.substr(0, start) + "-middle-" + std::to_string(start * 31 + end) + stem.substr(0, end));
      names.push_back(stem.substr(0, start) + "#" + stem.substr(stem.size() - end));
    }
  }
  for (const std::string& name :
       {stem, stem.substr(0, 20), stem, std::string(), stem + "/\xC3\xBC" + stem, stem + "/\xC3" + stem})
    names.push_back(name);
  // The six names added last shrink the stem to 20 bytes and grow it back, pass through an empty
  // name, and end with a valid two-byte character followed by its lone first byte.
  ZipMemberListing listing;
  UnzipMemberInfo info;
  for (const std::string& name : names) {
    info.name = name;
    ASSERT_TRUE(listing.Add(info));
  }
  ASSERT_EQ(listing.Size(), names.size());
  // Stops before the last name, the only one that does not come back as given.
  for (std::size_t i = 0; i + 1 < names.size(); ++i) EXPECT_EQ(listing.At(i).name, names[i]) << i;
  // 0xC3 opens a two-byte sequence but "a" follows, so it reads as U+FFFD, the three bytes EF BF
  // BD; the name comes back two bytes longer than it went in.
  EXPECT_EQ(listing.At(names.size() - 1).name, stem + "/\xEF\xBF\xBD" + stem);  // as its system string reads it
}

}  // namespace
