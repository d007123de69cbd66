// The compact listing, and the archive window's records made straight from the kit's member
// descriptions, give every member exactly the record the runner made from them before either form.
#include "common/zip/zip_member_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/zip/zip_command_runner.h"
#include "common/zip/zip_listing_text.h"
#include "common/zip/zip_record_sink.h"
#include "platform/zipkit/zip_dos_time.h"
#include "testing/test_env.h"

namespace {

using parvel_test::RunTool;
using parvel_test::WriteFile;

// The expected record of one member, set field by field from the kit's description through the
// text functions. It passes through neither the compact listing nor the sink, so it can serve as
// the measure for both.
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
  // Keeps the folder bit itself, so the flag is 0 or 0x10, not 0 or 1.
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
  // The sink fills this vector through the reference it is given, so the records are read from
  // here, not from the sink.
  ArchiveItemVector records;
  ZipRecordSink sink(records);
  sink.Clear();
  sink.Reserve(members.size());
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The sink's Add takes a member it may change, as the compact listing's does when it takes the
    // name; a copy leaves the caller's members whole for the comparison.
    UnzipMemberInfo member = members[i];
    // EXPECT, since ASSERT returns without a value and cannot stand in a function that returns
    // one.
    EXPECT_TRUE(sink.Add(member, i));
  }
  return records;
}

// Holds member i in both forms against one expected record: first the sink's record, then the
// listing's member, whose texts are made anew from the packed numbers.
void ExpectSameMember(const ZipMemberListing& listing, const ArchiveItemVector& records, std::size_t i,
                      const ArchiveItemRecord& expected) {
  SCOPED_TRACE(std::string(expected.Name()));
  // Guards the indexing below. ASSERT leaves only this function, so a caller's loop goes on to its
  // next member.
  ASSERT_LT(i, records.size());
  const ArchiveItemRecord& got = records[i];
  EXPECT_EQ(got.Name(), expected.Name());
  EXPECT_EQ(got.CrcText(), expected.CrcText());
  EXPECT_EQ(got.MethodText(), expected.MethodText());
  EXPECT_EQ(got.RatioText(), expected.RatioText());
  EXPECT_EQ(got.AttributesText(), expected.AttributesText());
  EXPECT_EQ(got.DateTimeText(), expected.DateTimeText());
  EXPECT_EQ(got.EncryptionText(), expected.EncryptionText());
  EXPECT_EQ(got.DateTimeKey(), expected.DateTimeKey());
  EXPECT_EQ(got.RatioKey(), expected.RatioKey());
  EXPECT_EQ(got.folderFlag, expected.folderFlag);
  EXPECT_EQ(got.attributes, expected.attributes);
  EXPECT_EQ(got.uncompressedSize, expected.uncompressedSize);
  EXPECT_EQ(got.compressedSize, expected.compressedSize);
  EXPECT_EQ(got.encryptionClass, expected.encryptionClass);
  EXPECT_EQ(got.index, expected.index);

  // At decodes afresh at each call, from the restart before i: member 33 starts at 32 and takes
  // two decodings. Each of these lines therefore repeats the lookup as well as checking a field.
  EXPECT_EQ(listing.At(i).name, expected.Name());
  EXPECT_EQ(listing.At(i).uncompressedSize, expected.uncompressedSize);
  EXPECT_EQ(listing.At(i).compressedSize, expected.compressedSize);
  EXPECT_EQ(listing.At(i).attributes, expected.attributes);
  // The record keeps 0 or 0x10 and the listing answers with a bool, so the flag is compared as
  // zero or not.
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
  // Asks for the number of members first, then makes that many next-member requests. A failed
  // count gives an empty vector and a failed request ends the list early, so the caller has to
  // compare sizes before it trusts an index.
  UnzipCommandBlock count{};
  count.size = sizeof count;
  count.Function = UnzipFunction::CountMembers;
  count.lpszZIPFile = archive.c_str();
  std::vector<UnzipMemberInfo> members;
  if (RunUnzipCommand(&count) != 0) return members;
  for (std::int64_t i = 0; i < count.returnCount; ++i) {
    // Every request is a new block filled in the same way, so the caller passes no position: the
    // n-th request gives the n-th member only because the requests run one after another.
    UnzipCommandBlock next{};
    next.size = sizeof next;
    next.Function = UnzipFunction::NextMember;
    next.lpszZIPFile = archive.c_str();
    next.index = -1;
    UnzipMemberInfo info;
    // The answer is written through this pointer, so info has to outlive the command; it is new
    // each time, so nothing of one member stays in the next.
    next.pZipInfoEx = &info;
    if (RunUnzipCommand(&next) != 0) break;
    members.push_back(info);
  }
  return members;
}

// Lists one real archive three ways: by single kit requests, into the compact listing and into the
// window's records. The kit's answers are the measure for the other two.
TEST(ZipMemberListing, ListsEveryMemberAsItsFullRecord) {
  PARVEL_REQUIRE_TOOL("zip");
  const std::string tree = parvel_test::ScratchDir() + "/listing-tree";
  // 5 + 180 + 1 + 200 + 4 = 390 bytes in all, while each part stays below the 255 bytes common
  // file systems allow for one name.
  const std::string longName = "deep/" + std::string(180, 'l') + "/" + std::string(200, 'n') + ".txt";
  for (const std::string& name : {std::string("a.txt"), longName, std::string("Grüße/naïve ☃ 東京.txt"),
                                  std::string("empty/.keep"), std::string("secret.txt")}) {
    // The file's folders have to exist before it can be written.
    std::filesystem::create_directories(std::filesystem::path(tree + "/" + name).parent_path());
    WriteFile(tree + "/" + name, name + " holds some text, some text, some text\n");
  }
  const std::string archive = parvel_test::ScratchDir() + "/listing.zip";
  // zip adds to an archive that is already there, so members left by an earlier run would be
  // listed too.
  std::filesystem::remove(archive);
  // Zip64 headers on the first members, classic encryption on the last.
  ASSERT_EQ(RunTool({"zip", "-q", "-r", "-fz", archive, "a.txt", "deep", "Grüße", "empty"}, nullptr, tree), 0);
  // A second call, so that the password applies to this member alone and the archive holds both
  // plain and encrypted members.
  ASSERT_EQ(RunTool({"zip", "-q", "-P", "pw", archive, "secret.txt"}, nullptr, tree), 0);

  const std::vector<UnzipMemberInfo> kit = KitMembers(archive);
  ZipMemberListing listing;
  std::int32_t count = 0;
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &listing, &count, nullptr), 0);
  // The loop below uses one index for both, so unequal sizes have to stop the test here.
  ASSERT_EQ(listing.Size(), kit.size());
  ArchiveItemVector records;
  ZipRecordSink sink(records);
  ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &sink, &count, nullptr), 0);
  // The five files alone do not reach eight: -r also stores deep/, the folder inside it, Grüße/
  // and empty/, which makes nine.
  ASSERT_GE(kit.size(), 8u);
  // These record that the archive really held each special kind of member; without them the
  // comparison could pass on an archive that had lost one.
  bool folder = false, encrypted = false, utf8 = false, longSeen = false;
  for (std::size_t i = 0; i < kit.size(); ++i) {
    ExpectSameMember(listing, records, i, RecordFromMember(kit[i], static_cast<std::int32_t>(i)));
    folder |= (kit[i].attributes & 0x10) != 0;
    encrypted |= (kit[i].attributes & kItemEncryptedBit) != 0;
    utf8 |= kit[i].name.find("☃") != std::string::npos;
    longSeen |= kit[i].name == longName;
  }
  EXPECT_TRUE(folder && encrypted && utf8 && longSeen);
  // The comparisons above catch a record too few; this catches one too many.
  ASSERT_EQ(records.size(), kit.size());
  EXPECT_EQ(records.back().Name(), kit.back().name);
}

// Feeds made-up members straight to the listing and the sink, with values a small real archive
// would not hold.
TEST(ZipMemberListing, KeepsSizesPastFourGigabytesAndMethodsPastAByte) {
  struct Case {
    std::uint64_t uncompressed;
    std::uint64_t compressed;
    std::uint16_t method;
    std::uint32_t attributes;
    std::uint32_t encryption;
  };
  // 0x100000000 is the first size that needs a 33rd bit, and here it also exceeds its uncompressed
  // size, so the ratio is limited to 100.0%. Method 300 is 2 * 128 + 44 and takes two bytes of
  // seven bits each. Rows with equal sizes are packed without a compressed size.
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
    info.name = "member" + std::to_string(members.size()) + (c.attributes & 0x10 ? "/" : ".bin");
    info.uncompressedSize = c.uncompressed;
    info.compressedSize = c.compressed;
    info.method = c.method;
    info.attributes = c.attributes;
    info.encryption = c.encryption;
    info.crc32 = 0x89ABCDEFu + static_cast<std::uint32_t>(members.size());
    // DOS packs the years since 1980 from bit 9, the month from bit 5 and the day below: year 45,
    // month 12, day 31.
    info.dosDate = static_cast<std::uint16_t>((45 << 9) | (12 << 5) | 31);
    // Hours from bit 11, minutes from bit 5 and seconds in steps of two: 29 stands for 58, so this
    // is 23:59:58.
    info.dosTime = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
    // With one argument the overload that copies the name is chosen, so info still has it for the
    // push_back below.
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
  // Where a name repeats itself, the shared start and end could overlap. From "aaaa" to "aaaaaa"
  // the start takes 4 bytes, nothing is left of the old name to share as an end, and the middle is
  // "aa"; counted on the whole names, start and end would be 4 each, more than the 6 bytes there
  // are.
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
  // The size with all 64 bits set takes ten bytes at seven bits each, the longest a number gets.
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
  // Sixty members pass the fresh start at 32, so members are decoded from two different restarts.
  for (std::size_t i = 0; i < 60; ++i) {
    const Fields& f = fields[(i / 2) % std::size(fields)];  // pairs repeat, so that fields are kept once
    UnzipMemberInfo info;
    info.name = names[i % std::size(names)];
    info.uncompressedSize = f.uncompressed;
    info.compressedSize = f.compressed;
    info.method = f.method;
    info.attributes = f.attributes;
    info.encryption = f.encryption;
    // The factor is odd, so the products differ modulo 2^32 and a CRC belongs to one member only.
    info.crc32 = 0x89ABCDEFu * static_cast<std::uint32_t>(i + 1);
    // The day changes with every third member while the other fields change with every second, so
    // a date follows with and without them. At most it is 1 + 59 / 3 = 20, a day every month has.
    info.dosDate = static_cast<std::uint16_t>((45 << 9) | (12 << 5) | (1 + i / 3 % 28));
    info.dosTime = static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
    members.push_back(info);
  }
  return members;
}

// Checks single lookups first, then walks from several places to the end, then a listing used
// again after Clear.
TEST(ZipMemberListing, EveryMemberComesBackWhereverAWalkStarts) {
  const std::vector<UnzipMemberInfo> members = VariedMembers();
  ZipMemberListing listing;
  for (const UnzipMemberInfo& info : members) ASSERT_TRUE(listing.Add(info));
  ASSERT_EQ(listing.Size(), members.size());
  const ArchiveItemVector records = SinkRecords(members);
  for (std::size_t i = 0; i < members.size(); ++i)
    ExpectSameMember(listing, records, i, RecordFromMember(members[i], static_cast<std::int32_t>(i)));

  // A walk from 47 begins decoding at 32 and passes over fifteen members before the first one it
  // shows; fields left out of member 47 come from those.
  for (const std::size_t first : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17},
                                  std::size_t{47}, members.size() - 1}) {
    SCOPED_TRACE("from " + std::to_string(first));
    ZipMemberListing::Cursor cursor(listing, first);
    for (std::size_t i = first; i < members.size(); ++i, cursor.Next()) {
      ASSERT_FALSE(cursor.AtEnd());
      ASSERT_EQ(cursor.Index(), i);
      const ZipMemberListing::Member& got = cursor.Current();
      const UnzipMemberInfo& want = members[i];
      // Ties the walk to the single lookup, whose name was held against the expected record above.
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
  // A cursor placed at the size has no member to decode and must be at its end at once.
  EXPECT_TRUE(ZipMemberListing::Cursor(listing, members.size()).AtEnd());

  for (std::size_t i = 0; i < members.size(); ++i) EXPECT_EQ(records[i].Name(), listing.At(i).name) << i;

  // After Clear the next member has place 0 again and must be packed whole. Member 2 shows this,
  // since in the first filling its name was kept against that of member 1.
  listing.Clear();
  EXPECT_TRUE(listing.Empty());
  EXPECT_TRUE(ZipMemberListing::Cursor(listing).AtEnd());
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
  constexpr std::size_t kMembers = 4000;
  for (std::size_t i = 0; i < kMembers; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "tree/d%03zu/file_%06zu.txt", i / 1000, i);
    info.name = name;
    // At most 70, and the compressed size at most 16, so each takes one byte; 10 to 70 in tens
    // never equals 12 to 16, so both sizes are always kept.
    info.uncompressedSize = 10 * (1 + i % 7);
    info.compressedSize = 12 + i % 5;
    info.crc32 = static_cast<std::uint32_t>(i * 2654435761u);
    ASSERT_TRUE(listing.Add(info));
  }
  // From file_003997 to file_003998 a member takes ten bytes: flag, start length, middle length,
  // two sizes, four of CRC and one digit; the end ".txt" fits the flag. A fresh start takes about
  // 30 more, and 4 for its offset, which is about one byte a member over 32. Fourteen leaves room
  // for the longer middles where several digits or the folder change.
  EXPECT_LE(listing.KeptBytes(), kMembers * 14);
  EXPECT_EQ(listing.At(kMembers - 1).name, "tree/d003/file_003999.txt");
}

// The lengths of a kept name's shared start, shared end and middle: every length up to three of the
// eight-byte words compared at once (a shared end of up to six bytes is held in the flag byte, from seven
// on it follows as a number), and both sides of a number's steps from one byte to two and to three.
std::vector<std::size_t> SharedLengths() {
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 24; ++length) lengths.push_back(length);
  // 127 is the last length to fit one byte and 16383 the last to fit two.
  for (const std::size_t length : {126u, 127u, 128u, 129u, 16383u, 16384u, 16385u}) lengths.push_back(length);
  return lengths;
}

// Counts byte by byte, apart from the listing's own eight-byte comparison, so that the pairs are
// not checked by the code under test.
std::size_t TestSharedStart(const std::string& a, const std::string& b) {
  std::size_t shared = 0;
  while (shared < a.size() && shared < b.size() && a[shared] == b[shared]) ++shared;
  return shared;
}

// Expects names already cut after their shared start, as the listing cuts them; on whole names the
// two counts could cover the same bytes.
std::size_t TestSharedEnd(const std::string& a, const std::string& b) {
  std::size_t shared = 0;
  while (shared < a.size() && shared < b.size() && a[a.size() - 1 - shared] == b[b.size() - 1 - shared]) ++shared;
  return shared;
}

// Names kept against the one before, whatever they share: every pair of lengths of the shared start and
// shared end, with middles that shrink, grow or keep their length, then one name inside the other and a
// byte that is not UTF-8. Every member comes back exactly, wherever a walk starts.
TEST(ZipMemberListing, NamesComeBackWhateverTheyShareWithTheOneBefore) {
  // Neither 'x' nor 'y', the middles' bytes, so that each pair shares exactly what it is made to.
  const auto text = [](std::size_t length, std::size_t seed) {
    static constexpr std::string_view kBytes = "abcdefghijklmnopqrstuvwz/0123456789._-";
    std::string made(length, ' ');
    // 7 has no factor in common with the 38 bytes, so the steps pass through all of them before
    // repeating; seed shifts where they begin.
    for (std::size_t i = 0; i < length; ++i) made[i] = kBytes[(i * 7 + seed) % kBytes.size()];
    return made;
  };
  struct Middles {
    std::size_t before, after;
  };
  // The later names' middles of 127, 128 and 16384 bytes need one, two and three bytes for their
  // length.
  const Middles middles[] = {{1, 0}, {0, 1}, {1, 1}, {5, 2}, {2, 9}, {1, 127}, {130, 128}, {1, 16384}};
  struct Pair {
    std::size_t start, end, before, after;
  };
  // Each middle with every start length and every end length.
  const std::vector<std::size_t> lengths = SharedLengths();
  std::vector<Pair> pairs;
  for (std::size_t s = 0; s < lengths.size(); ++s)
    for (std::size_t e = 0; e < lengths.size(); ++e) {
      // There are 32 lengths and 8 middles, so along one start length each middle comes up four
      // times, and likewise along one end length. Not every triple is made, which keeps this to
      // 1024 pairs.
      const Middles& m = middles[(s + e) % std::size(middles)];
      pairs.push_back({lengths[s], lengths[e], m.before, m.after});
    }
  // At the 65,535 bytes of a ZIP name.
  for (const Pair& limit : std::initializer_list<Pair>{
           {65534, 0, 1, 1}, {0, 65534, 1, 1}, {32767, 32767, 0, 1}, {0, 0, 1, 65535}, {0, 0, 65535, 1}})
    pairs.push_back(limit);

  // Each pair as two members, the first at an even place: members start afresh at multiples of sixteen,
  // so the second is always kept against the first.
  std::vector<std::string> names;
  for (const Pair& pair : pairs) {
    // The seed grows with the list, so one pair's texts differ from those of the pair before.
    const std::string start = text(pair.start, names.size());
    const std::string end = text(pair.end, names.size() + 3);
    names.push_back(start + std::string(pair.before, 'x') + end);
    names.push_back(start + std::string(pair.after, 'y') + end);
    const std::string& before = names[names.size() - 2];
    const std::string& after = names.back();
    const std::size_t shared = TestSharedStart(before, after);
    // Proves the pair shares what it was built to share; otherwise a length could go untested
    // unnoticed.
    ASSERT_EQ(shared, pair.start);
    ASSERT_EQ(TestSharedEnd(before.substr(shared), after.substr(shared)), pair.end);
  }
  // The names from here on have one inside the other in both directions, with the empty name
  // between, so a kept name has to shrink to nothing and grow again.
  const std::string stem = text(36, 0);
  for (const std::string& name : {stem, stem.substr(0, 20), stem, std::string(), stem.substr(0, 20), stem + "ab",
                                  stem + "/\xC3\xBC" + stem, stem + "/\xC3" + stem})
    names.push_back(name);

  ZipMemberListing listing;
  UnzipMemberInfo info;
  for (std::size_t i = 0; i < names.size(); ++i) {
    info.name = names[i];
    // Some names occur more than once, so the place is kept as the size too, and a member decoded
    // in the wrong place shows even when its name fits.
    info.uncompressedSize = i;
    info.crc32 = static_cast<std::uint32_t>(i * 2654435761u);
    ASSERT_TRUE(listing.Add(info));
  }
  ASSERT_EQ(listing.Size(), names.size());
  // The lone 0xC3 is followed by the letter "a", so it is not UTF-8 and reads as U+FFFD, three
  // bytes: the kept name is two bytes longer than the one given.
  names.back() = stem + "/\xEF\xBF\xBD" + stem;  // as its system string reads it
  // From every member on, across the next start afresh.
  for (std::size_t first = 0; first < names.size(); ++first) {
    ZipMemberListing::Cursor cursor(listing, first);
    // Eighteen members from each start keep the work in proportion to the number of names; the
    // single walk below goes through to the end.
    for (std::size_t i = first; i < std::min(names.size(), first + 18); ++i, cursor.Next()) {
      ASSERT_FALSE(cursor.AtEnd());
      ASSERT_EQ(cursor.Index(), i);
      const ZipMemberListing::Member& got = cursor.Current();
      ASSERT_EQ(got.name.size(), names[i].size()) << "member " << i << " from " << first;
      // ASSERT_TRUE rather than ASSERT_EQ, which would print both names, up to 65,535 bytes each,
      // on a mismatch.
      ASSERT_TRUE(got.name == names[i]) << "member " << i << " from " << first;
      ASSERT_EQ(got.uncompressedSize, i);
      ASSERT_EQ(got.crc, static_cast<std::uint32_t>(i * 2654435761u));
    }
  }
  // One cursor rebuilds every name in the same string, so an error in one replacement would carry
  // into the names after it up to the next fresh start.
  ZipMemberListing::Cursor whole(listing);
  for (std::size_t i = 0; i < names.size(); ++i, whole.Next()) ASSERT_TRUE(whole.Current().name == names[i]) << i;
  EXPECT_TRUE(whole.AtEnd());
}

}  // namespace
