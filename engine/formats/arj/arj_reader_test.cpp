#include "engine/formats/arj/arj_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>

#include "engine/formats/arj/arj_test_fixtures.h"
#include "engine/formats/format_reader.h"
#include "platform/safefs/safe_destination.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

struct Call {
  std::uint32_t code;
  std::string text;
  std::int32_t value;
  std::int32_t first;
  std::int32_t second;
};

// The host side of the callback: records every report, answers questions as the test says.
struct Host {
  std::vector<Call> calls;
  std::int32_t overwriteAnswer = 6;
  std::string newName;
  int stopAtFound = 0;  // a non-zero result at this found-item report
};
Host host;

std::int32_t RecordingCallback(std::uint32_t code, const char* text, std::int32_t value, void*, void*,
                               std::int32_t first, std::int32_t second, std::string* firstOutput, std::string*,
                               std::int32_t* answer) {
  host.calls.push_back({code, text ? text : "", value, first, second});
  if (code == OperationCode::EngineOverwrite) {
    *answer = host.overwriteAnswer;
    if (firstOutput) *firstOutput = host.newName;
  }
  if (code == OperationCode::FoundItem && host.stopAtFound > 0) {
    const auto found = std::count_if(host.calls.begin(), host.calls.end(),
                                     [](const Call& c) { return c.code == OperationCode::FoundItem; });
    if (found == host.stopAtFound) return 1;
  }
  return 0;
}

std::vector<std::string> CallTexts(std::uint32_t code) {
  std::vector<std::string> texts;
  for (const Call& c : host.calls)
    if (c.code == code) texts.push_back(c.text);
  return texts;
}

const std::vector<std::string> kSampleFiles = {"a.txt",     "empty.txt",    "sub/r.bin", "sub/deep/seq.txt",
                                               "zeros.bin", "sub/mixed.txt"};

class ArjReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("arj");
    host = Host{};
    source_ = parvel_test::MakeDir("source");
    arj_test::WriteSampleTree(source_);
    reader_.SetCallback(&RecordingCallback);
  }

  // An archive of the sample tree made by arj with the switches.
  std::string MakeArchive(const std::string& name, std::vector<std::string> switches,
                          std::vector<std::string> names = {"."}) {
    const std::string archive = parvel_test::ScratchDir() + "/" + name;
    switches.insert(switches.begin(), "-r");
    EXPECT_EQ(arj_test::RunArjAdd(source_, archive, switches, names), 0);
    return archive;
  }

  std::string Patched(const std::string& archive, const std::string& bytes) {
    const std::string path = archive + ".patched.arj";
    WriteFile(path, bytes);
    return path;
  }

  std::map<std::string, ArchiveItemRecord> ListByName(const std::string& archive) {
    ArchiveItemVector items;
    std::uint32_t count = 0;
    EXPECT_EQ(reader_.ListItems(archive, items, count), 0);
    EXPECT_EQ(count, items.size());
    std::map<std::string, ArchiveItemRecord> byName;
    for (const auto& item : items) byName[std::string(item.Name())] = item;
    return byName;
  }

  std::int32_t ExtractAll(const std::string& archive, const std::string& destination, std::int32_t overwriteMode = 1,
                          const ItemSelectionVector* selection = nullptr, bool recurse = true) {
    std::uint32_t count = 0;
    reader_.OpenArchive(archive, count);
    return reader_.ExtractItems({.path = archive,
                                 .destination = destination,
                                 .selection = selection,
                                 .recurse = recurse,
                                 .overwriteMode = overwriteMode});
  }

  std::string source_;
  CArjReader reader_;
};

TEST_F(ArjReaderTest, EveryMethodExtractsByteForByte) {
  const std::vector<std::pair<std::string, std::string>> methods = {
      {"-m0", "Stored[m0]"}, {"-m1", "Best[m1]"}, {"-m2", "Normal[m2]"}, {"-m3", "Fast[m3]"}, {"-m4", "Fastest[m4]"}};
  for (const auto& [method, text] : methods) {
    SCOPED_TRACE(method);
    const std::string archive = MakeArchive("m" + method + ".arj", {method});
    std::uint32_t count = 0;
    ASSERT_EQ(reader_.OpenArchive(archive, count), 0);
    EXPECT_EQ(count, kSampleFiles.size());

    const auto listed = ListByName(archive);
    ASSERT_EQ(listed.count("sub/mixed.txt"), 1u);
    EXPECT_EQ(listed.at("sub/mixed.txt").MethodText(), text);
    EXPECT_EQ(reader_.TestArchive(archive), 0);

    const std::string out = parvel_test::MakeDir("out" + method);
    ASSERT_EQ(reader_.ExtractItems({.path = archive, .destination = out, .recurse = true, .overwriteMode = 1}), 0);
    for (const auto& name : kSampleFiles) {
      EXPECT_EQ(ReadFile(out + "/" + name), ReadFile(source_ + "/" + name)) << name;
    }
  }
}

// Sizes around every buffer the decoding path has (the 26624-byte dictionary, the 64 KiB of
// compressed bytes read at a time, the 256 KiB the window hands on and the file source's window),
// text of many blocks and noise, through the Huffman blocks and method 4: every byte comes back.
TEST_F(ArjReaderTest, SizesAroundEveryBufferExtractByteForByte) {
  const std::string text = arj_test::MixedText(520 * 1024) + arj_test::NoiseBytes(8 * 1024, 3);
  const std::string folder = parvel_test::MakeDir("sweep");
  std::vector<std::pair<std::string, std::size_t>> files;
  for (std::size_t boundary :
       {std::size_t{26624}, std::size_t{64 * 1024}, std::size_t{256 * 1024}, std::size_t{512 * 1024}})
    for (int delta : {-1, 0, 1, 9}) {
      const std::size_t size = boundary + delta;
      files.emplace_back("s" + std::to_string(size), size);
      // The noise at the end, so that literals and matches cross the boundaries unaligned.
      WriteFile(folder + "/" + files.back().first, text.substr(text.size() - size));
    }
  for (const std::string method : {"-m1", "-m3", "-m4"}) {
    SCOPED_TRACE(method);
    const std::string archive = parvel_test::ScratchDir() + "/sweep" + method + ".arj";
    ASSERT_EQ(arj_test::RunArjAdd(folder, archive, {method}, {"*"}), 0);
    EXPECT_EQ(reader_.TestArchive(archive), 0);
    const std::string out = parvel_test::MakeDir("sweep-out" + method);
    ASSERT_EQ(ExtractAll(archive, out), 0);
    for (const auto& [name, size] : files)
      EXPECT_TRUE(ReadFile(out + "/" + name) == text.substr(text.size() - size)) << name;
  }
}

TEST_F(ArjReaderTest, ListingTextsAndStatistics) {
  const std::string commentFile = parvel_test::ScratchDir() + "/comment.txt";
  WriteFile(commentFile, "Archive comment line\n");
  const std::string archive = MakeArchive("listed.arj", {"-m1", "-a1", "-z" + commentFile});
  std::uint32_t count = 0;
  ASSERT_EQ(reader_.OpenArchive(archive, count), 0);

  const auto listed = ListByName(archive);
  const ArchiveItemRecord& text = listed.at("sub/deep/seq.txt");
  EXPECT_EQ(text.uncompressedSize, 150000u);
  EXPECT_LT(text.compressedSize, text.uncompressedSize);
  // Host UNIX: no DOS letters; binary type, a path, method 1.
  EXPECT_EQ(text.AttributesText(), "     B+1   ");
  EXPECT_EQ(text.folderFlag, 0);
  EXPECT_EQ(text.CrcText().substr(0, 2), "0x");
  EXPECT_EQ(text.CrcText().size(), 10u);
  EXPECT_EQ(text.DateTimeText().size(), 17u);
  EXPECT_EQ(listed.at("a.txt").AttributesText(), "     B 1   ");  // no path mark
  ASSERT_EQ(listed.count("sub"), 1u);
  EXPECT_EQ(listed.at("sub").folderFlag, 1);
  EXPECT_EQ(listed.at("sub").AttributesText().substr(5, 1), "D");

  const auto found = CallTexts(OperationCode::FoundItem);
  EXPECT_EQ(found.size(), listed.size());
  EXPECT_EQ(std::count(found.begin(), found.end(), "Found Item 'a.txt'..."), 1);
  EXPECT_EQ(host.calls.back().value, 100);

  ArchiveInfoRecord info;
  std::string comment;
  EXPECT_EQ(reader_.GetArchiveInfo(archive, info, comment), 0);
  EXPECT_EQ(comment, "Archive comment line\n");
  EXPECT_EQ(info.fileCount, kSampleFiles.size());
  EXPECT_EQ(info.folderCount, 2u);
  EXPECT_EQ(info.totalUncompressedSize, 24u + 70000 + 150000 + 200000 + 600000);
  EXPECT_EQ(info.lowestVersionNeeded, 21);
  EXPECT_EQ(info.encryptedCount, 0u);

  // Folder entries are listed, never written as files; their files land beneath them.
  const std::string out = parvel_test::MakeDir("out");
  EXPECT_EQ(reader_.ExtractItems({.path = archive, .destination = out, .recurse = true, .overwriteMode = 1}), 0);
  EXPECT_TRUE(fs::is_directory(out + "/sub/deep"));
  EXPECT_EQ(ReadFile(out + "/sub/r.bin"), ReadFile(source_ + "/sub/r.bin"));
}

TEST_F(ArjReaderTest, InformationBelongsToTheArchiveAskedAbout) {
  const std::string one = MakeArchive("one.arj", {"-m1"}, {"a.txt"});
  const std::string all = MakeArchive("all.arj", {"-m1"});
  std::uint32_t count = 0;
  ASSERT_EQ(reader_.OpenArchive(all, count), 0);
  ArchiveInfoRecord info;
  std::string comment;
  reader_.GetArchiveInfo(one, info, comment);
  EXPECT_EQ(info.fileCount, 1u);
  reader_.GetArchiveInfo(all, info, comment);
  EXPECT_EQ(info.fileCount, kSampleFiles.size());
}

TEST_F(ArjReaderTest, StoppingTheListingKeepsWhatWasListed) {
  const std::string archive = MakeArchive("stop.arj", {"-m2"});
  host.stopAtFound = 3;
  ArchiveItemVector items;
  std::uint32_t count = 0;
  EXPECT_EQ(reader_.ListItems(archive, items, count), 0);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(items.size(), 2u);
}

TEST_F(ArjReaderTest, ArchivesBehindAPrefix) {
  const std::string archive = MakeArchive("plain.arj", {"-m3"}, {"a.txt"});
  const std::string bytes = ReadFile(archive);
  for (const auto& [prefix, recognised] :
       std::vector<std::pair<std::size_t, bool>>{{20000, true}, {24990, true}, {26000, false}}) {
    SCOPED_TRACE(prefix);
    const std::string path = parvel_test::ScratchDir() + "/prefixed.arj";
    WriteFile(path, std::string(prefix, 'M') + bytes);
    std::uint32_t count = 9;
    EXPECT_EQ(reader_.OpenArchive(path, count), recognised ? 0 : 1);
    if (!recognised) continue;
    EXPECT_EQ(count, 1u);
    const std::string out = parvel_test::MakeDir("out");
    EXPECT_EQ(ExtractAll(path, out), 0);
    EXPECT_EQ(ReadFile(out + "/a.txt"), ReadFile(source_ + "/a.txt"));
  }
  std::uint32_t count = 0;
  WriteFile(parvel_test::ScratchDir() + "/not.arj", "just some text, no archive");
  EXPECT_EQ(reader_.OpenArchive(parvel_test::ScratchDir() + "/not.arj", count), 1);
  EXPECT_EQ(reader_.OpenArchive(parvel_test::ScratchDir() + "/missing.arj", count), 1);
}

TEST_F(ArjReaderTest, ArchiveWithoutEntries) {
  const std::string archive = MakeArchive("full.arj", {"-m1"}, {"a.txt"});
  std::string bytes = ReadFile(archive);
  const auto offsets = arj_test::HeaderOffsets(bytes);
  bytes = bytes.substr(0, offsets.at(1)) + std::string("\x60\xEA\x00\x00", 4);
  const std::string empty = Patched(archive, bytes);

  std::uint32_t count = 9;
  EXPECT_EQ(reader_.OpenArchive(empty, count), 0);
  EXPECT_EQ(count, 0u);
  ArchiveItemVector items;
  EXPECT_EQ(reader_.ListItems(empty, items, count), 1);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(reader_.TestArchive(empty), -1);
  EXPECT_EQ(reader_.ExtractItems(
                {.path = empty, .destination = parvel_test::MakeDir("out"), .recurse = true, .overwriteMode = 1}),
            -1);
}

TEST_F(ArjReaderTest, GarbledEntriesAreSkippedWithAnError) {
  const std::string archive = MakeArchive("garbled.arj", {"-m1", "-gsecret"}, {"a.txt"});
  ASSERT_EQ(arj_test::RunArjAdd(source_, archive, {"-m1"}, {"zeros.bin"}), 0);
  const auto listed = ListByName(archive);
  EXPECT_EQ(listed.at("a.txt").AttributesText().substr(8, 1), "G");
  ArchiveInfoRecord info;
  std::string comment;
  reader_.GetArchiveInfo(archive, info, comment);
  EXPECT_EQ(info.encryptedCount, 1u);

  EXPECT_EQ(reader_.TestArchive(archive), 1);
  EXPECT_EQ(CallTexts(OperationCode::ItemProgress).front(), "Skipping encrypted item 'a.txt'...");

  host.calls.clear();
  const std::string out = parvel_test::MakeDir("out");
  EXPECT_EQ(ExtractAll(archive, out), 1);
  EXPECT_FALSE(fs::exists(out + "/a.txt"));
  EXPECT_EQ(ReadFile(out + "/zeros.bin"), ReadFile(source_ + "/zeros.bin"));
  const auto reports = CallTexts(OperationCode::ItemAndTotal);
  EXPECT_NE(std::find(reports.begin(), reports.end(), "Skipping encrypted item 'a.txt'..."), reports.end());
}

TEST_F(ArjReaderTest, TextEntriesAreWrittenAsStored) {
  WriteFile(source_ + "/notes.txt",
            "line one\nGr\xC3\xBC\xC3\x9F"
            "e\nline three\n");
  const std::string archive = MakeArchive("text.arj", {"-m2", "-t1"}, {"notes.txt"});
  const std::string out = parvel_test::MakeDir("out");
  EXPECT_EQ(ExtractAll(archive, out), 0);
  EXPECT_EQ(ReadFile(out + "/notes.txt"), ReadFile(source_ + "/notes.txt"));
}

TEST_F(ArjReaderTest, NamesBecomeUtf8) {
  WriteFile(source_ +
                "/\xC3\xBC"
                "ber.txt",
            "unix name");
  const std::string archive = MakeArchive("names.arj", {"-m1"},
                                          {"\xC3\xBC"
                                           "ber.txt",
                                           "a.txt"});
  EXPECT_EQ(ListByName(archive).count("\xC3\xBC"
                                      "ber.txt"),
            1u);

  // The same archive as MS-DOS wrote it: CP437 byte 0x81 is u-umlaut, "\" separates folders.
  std::string bytes = ReadFile(archive);
  const std::size_t header = arj_test::EntryHeaderOffset(bytes, "a.txt");
  const std::size_t name = header + 4 + static_cast<std::uint8_t>(bytes[header + 4]);
  bytes.replace(name, 5, "\x81\\b.c", 5);
  bytes[header + 4 + 3] = 0;      // host MS-DOS
  bytes[header + 4 + 26] = 0x21;  // archive, read-only
  arj_test::FixHeaderCrc(bytes, header);
  const std::string dos = Patched(archive, bytes);
  const auto listed = ListByName(dos);
  ASSERT_EQ(listed.count("\xC3\xBC/b.c"), 1u);
  EXPECT_EQ(listed.at("\xC3\xBC/b.c").AttributesText().substr(0, 4), "A--R");
  const std::string out = parvel_test::MakeDir("out");
  EXPECT_EQ(ExtractAll(dos, out), 0);
  EXPECT_EQ(ReadFile(out + "/\xC3\xBC/b.c"), ReadFile(source_ + "/a.txt"));
}

TEST_F(ArjReaderTest, ModificationTimesOfBothHosts) {
  setenv("TZ", "UTC", 1);
  tzset();
  const std::string file = source_ + "/a.txt";
  const timespec times[2] = {{1104586510, 0}, {1104586510, 0}};  // 2005-01-01 13:35:10 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  const std::string archive = MakeArchive("dates.arj", {"-m1"}, {"a.txt"});
  EXPECT_EQ(ListByName(archive).at("a.txt").DateTimeText(), "01/01/05 13:35:10");

  // MS-DOS writes date << 16 | time.
  std::string bytes = ReadFile(archive);
  const std::size_t header = arj_test::HeaderOffsets(bytes).at(1);
  const char dos[] = {0x65, 0x6C, 0x21, 0x32};
  bytes.replace(header + 4 + 8, 4, dos, 4);
  arj_test::PatchHeaderByte(bytes, header, 3, 0);
  EXPECT_EQ(ListByName(Patched(archive, bytes)).at("a.txt").DateTimeText(), "01/01/05 13:35:10");
}

TEST_F(ArjReaderTest, EntriesTheDecoderCannotTake) {
  const std::string archive = MakeArchive("cannot.arj", {"-m4"}, {"sub/deep/seq.txt"});
  const std::string original = ReadFile(archive);
  const std::size_t header = arj_test::HeaderOffsets(original).at(1);
  struct Case {
    const char* what;
    std::size_t field;
    std::uint8_t value;
  };
  for (const Case& c : std::vector<Case>{
           {"archiver version 1 with method 4", 1, 1}, {"needs version 4", 2, 4}, {"unknown method", 5, 9}}) {
    SCOPED_TRACE(c.what);
    std::string bytes = original;
    arj_test::PatchHeaderByte(bytes, header, c.field, c.value);
    const std::string path = Patched(archive, bytes);
    EXPECT_EQ(ListByName(path).size(), 1u);
    EXPECT_EQ(reader_.TestArchive(path), 1);
    const std::string out = parvel_test::MakeDir("out");
    EXPECT_EQ(ExtractAll(path, out), 1);
    EXPECT_FALSE(fs::exists(out + "/sub/deep/seq.txt"));
  }
}

TEST_F(ArjReaderTest, DamageIsAnErrorAndLeavesNoPartialFile) {
  const std::string archive = MakeArchive("damaged.arj", {"-m1"}, {"sub/deep/seq.txt", "a.txt"});
  const std::string original = ReadFile(archive);
  const std::size_t first = arj_test::EntryHeaderOffset(original, "sub/deep/seq.txt");
  const std::size_t second = arj_test::EntryHeaderOffset(original, "a.txt");

  std::string flipped = original;
  flipped[arj_test::EntryDataOffset(original, first) + 500] ^= 0x5A;
  std::string badHeader = original;
  badHeader[second + 4 + 10] ^= 0x01;  // CRC no longer matches
  const std::string truncated = original.substr(0, arj_test::EntryDataOffset(original, first) + 100);

  for (const auto& [what, bytes, listedCount] : std::vector<std::tuple<std::string, std::string, std::size_t>>{
           {"data bit flipped", flipped, 2}, {"header CRC wrong", badHeader, 1}, {"cut short", truncated, 1}}) {
    SCOPED_TRACE(what);
    const std::string path = Patched(archive, bytes);
    ArchiveItemVector items;
    std::uint32_t count = 0;
    EXPECT_EQ(reader_.ListItems(path, items, count), 0);
    EXPECT_EQ(count, listedCount);
    EXPECT_EQ(reader_.TestArchive(path), 1);
    const std::string out = parvel_test::MakeDir("out");
    EXPECT_EQ(ExtractAll(path, out), 1);
    if (what != "header CRC wrong") {
      // The damaged member fails alone: a member whose header is sound still follows it.
      EXPECT_FALSE(fs::exists(out + "/sub/deep/seq.txt"));
      const bool rest = what == "data bit flipped";
      EXPECT_EQ(std::distance(fs::recursive_directory_iterator(out), {}), rest ? 3 : 2) << "sub/deep, a.txt if read";
      if (rest) {
        EXPECT_EQ(ReadFile(out + "/a.txt"), ReadFile(source_ + "/a.txt"));
      }
    }
  }
}

TEST_F(ArjReaderTest, StoredNamesStayInsideTheDestination) {
  WriteFile(source_ + "/aa_bb.txt", "escape attempt");
  WriteFile(source_ + "/zz.txt", "absolute name");
  const std::string archive = MakeArchive("names.arj", {"-m1"}, {"aa_bb.txt", "zz.txt"});
  std::string bytes = ReadFile(archive);
  for (const auto& [name, replacement] :
       std::vector<std::pair<std::string, std::string>>{{"aa_bb.txt", "../bb.txt"}, {"zz.txt", "/z.txt"}}) {
    const std::size_t header = arj_test::EntryHeaderOffset(bytes, name);
    bytes.replace(header + 4 + static_cast<std::uint8_t>(bytes[header + 4]), name.size(), replacement);
    arj_test::FixHeaderCrc(bytes, header);
  }
  const std::string path = Patched(archive, bytes);
  const std::string out = parvel_test::MakeDir("box/out");
  EXPECT_EQ(ExtractAll(path, out), safefs::kResultLeavesDestination);
  EXPECT_FALSE(fs::exists(parvel_test::ScratchDir() + "/box/bb.txt"));
  EXPECT_EQ(ReadFile(out + "/z.txt"), "absolute name");
  const auto reports = CallTexts(OperationCode::ItemAndTotal);
  EXPECT_NE(std::find(reports.begin(), reports.end(), "Skipping unsafe item '../bb.txt'..."), reports.end());
}

TEST_F(ArjReaderTest, SelectionTakesMatchingEntries) {
  const std::string archive = MakeArchive("select.arj", {"-m2"});
  struct Case {
    std::vector<std::string> names;
    bool recurse;
    std::set<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{"*.txt"}, false, {"a.txt", "empty.txt"}},
      {{"*.txt"}, true, {"a.txt", "empty.txt", "sub/deep/seq.txt", "sub/mixed.txt"}},
      {{"SUB/R.BIN"}, false, {"sub/r.bin"}},
      {{"sub/*.*"}, false, {"sub/r.bin", "sub/mixed.txt"}},
      {{"sub/*.*"}, true, {"sub/r.bin", "sub/mixed.txt", "sub/deep/seq.txt"}},
      {{"a.txt", "zeros.bin"}, false, {"a.txt", "zeros.bin"}},
  };
  for (const Case& c : cases) {
    ItemSelectionVector selection;
    for (const auto& name : c.names) selection.push_back({BStr::FromUtf8(name), 0, 0});
    const std::string out = parvel_test::MakeDir("out");
    ASSERT_EQ(ExtractAll(archive, out, 1, &selection, c.recurse), 0);
    std::set<std::string> written;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
      if (entry.is_regular_file()) written.insert(fs::relative(entry.path(), out).string());
    }
    EXPECT_EQ(written, c.expected) << c.names.front() << " recurse " << c.recurse;
  }
}

TEST_F(ArjReaderTest, ExistingTargets) {
  const std::string archive = MakeArchive("over.arj", {"-m1"}, {"a.txt", "sub/deep/seq.txt"});
  const std::string fresh = ReadFile(source_ + "/a.txt");
  struct Case {
    std::int32_t mode;
    std::int32_t answer;
    std::int32_t result;
    bool overwritten;
    std::vector<std::string> notices;  // 292 reports other than "Extracting"
    std::size_t questions;
  };
  const std::vector<Case> cases = {
      {2, 6, 0, false, {"Skipping 'a.txt'...", "Skipping 'sub/deep/seq.txt'..."}, 0},
      {3, 6, 0, true, {"Overwritting 'a.txt'...", "Overwritting 'sub/deep/seq.txt'..."}, 0},
      {1, 6, 0, true, {}, 0},
      {0, 5, 0, true, {"Overwritting 'sub/deep/seq.txt'..."}, 1},
      {0, 7, 0, false, {}, 2},
      {0, 2, -1, false, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " answer " + std::to_string(c.answer));
    const std::string out = parvel_test::MakeDir("out");
    WriteFile(out + "/a.txt", "old");
    WriteFile(out + "/sub/deep/seq.txt", "old");
    host = Host{};
    host.overwriteAnswer = c.answer;
    EXPECT_EQ(ExtractAll(archive, out, c.mode), c.result);
    EXPECT_EQ(ReadFile(out + "/a.txt"), c.overwritten ? fresh : "old");
    std::vector<std::string> notices;
    for (const Call& call : host.calls) {
      if (call.code != OperationCode::ItemAndTotal || call.text.starts_with("Extracting")) continue;
      notices.push_back(call.text);
      EXPECT_EQ(call.first, 100);
      EXPECT_EQ(call.second, 0);
    }
    EXPECT_EQ(notices, c.notices);
    EXPECT_EQ(CallTexts(OperationCode::EngineOverwrite).size(), c.questions);
  }
}

TEST_F(ArjReaderTest, RenamedTargetStaysInItsFolder) {
  const std::string archive = MakeArchive("rename.arj", {"-m1"}, {"a.txt"});
  const std::string out = parvel_test::MakeDir("out");
  WriteFile(out + "/a.txt", "old");
  host.newName = "../elsewhere/b.txt";
  EXPECT_EQ(ExtractAll(archive, out, 0), 0);
  EXPECT_EQ(ReadFile(out + "/a.txt"), "old");
  EXPECT_EQ(ReadFile(out + "/b.txt"), ReadFile(source_ + "/a.txt"));
  EXPECT_EQ(CallTexts(OperationCode::EngineOverwrite), std::vector<std::string>{out + "/a.txt"});
}

// Volumes are not joined: a member that is one piece of a file split over volumes is named with the
// volume it continues in (or from) and fails the test and the extraction; whole members beside it are
// extracted.
TEST_F(ArjReaderTest, VolumesAreReadOneByOne) {
  WriteFile(source_ + "/big.bin", arj_test::NoiseBytes(120000, 3));
  const std::string archive = MakeArchive("vol.arj", {"-v50K"}, {"a.txt", "big.bin"});
  const std::string dir = parvel_test::ScratchDir();
  ASSERT_TRUE(fs::exists(dir + "/vol.a02"));
  const struct {
    std::string path;
    std::size_t mark;  // the attribute letter of the piece
    const char* reason;
  } cases[] = {{archive, 9, "continues in the next volume vol.a01"},
               {dir + "/vol.a01", 10, "continues in the next volume vol.a02"},
               {dir + "/vol.a02", 10, "continues from the previous volume vol.a01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto listed = ListByName(c.path);
    ASSERT_EQ(listed.count("big.bin"), 1u);
    EXPECT_NE(listed.at("big.bin").AttributesText()[c.mark], ' ');
    EXPECT_LT(listed.at("big.bin").uncompressedSize, 120000u);
    const std::string failure = std::string("Skipping 'big.bin': ") + c.reason;
    host.calls.clear();
    EXPECT_EQ(reader_.TestArchive(c.path), 1);
    auto reports = CallTexts(OperationCode::ItemAndTotal);
    EXPECT_NE(std::find(reports.begin(), reports.end(), failure), reports.end());
    host.calls.clear();
    const std::string out = parvel_test::MakeDir("vol-out");
    EXPECT_EQ(ExtractAll(c.path, out), 1);
    EXPECT_FALSE(fs::exists(out + "/big.bin"));
    reports = CallTexts(OperationCode::ItemAndTotal);
    EXPECT_NE(std::find(reports.begin(), reports.end(), failure), reports.end());
  }
  const std::string out = parvel_test::MakeDir("vol-first");
  ExtractAll(archive, out);
  EXPECT_EQ(ReadFile(out + "/a.txt"), ReadFile(source_ + "/a.txt"));
}

// A member that cannot be written is named, and the members after it are still extracted.
TEST_F(ArjReaderTest, AMemberThatCannotBeWrittenLeavesTheRest) {
  const std::string archive = MakeArchive("rest.arj", {"-m1"}, {"sub/deep/seq.txt", "a.txt"});
  const std::string out = parvel_test::MakeDir("rest-out");
  WriteFile(out + "/sub", "a file where a folder would go");
  EXPECT_EQ(ExtractAll(archive, out), 1);
  EXPECT_EQ(ReadFile(out + "/a.txt"), ReadFile(source_ + "/a.txt"));
  const auto reports = CallTexts(OperationCode::ItemAndTotal);
  EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const std::string& text) {
    return text.rfind("Skipping 'sub/deep/seq.txt': its folder cannot be made", 0) == 0;
  }));
}

TEST_F(ArjReaderTest, RegisteredAsTheArjFormat) {
  const auto& formats = RegisteredFormats();
  const auto entry = std::find_if(formats.begin(), formats.end(), [](const FormatEntry& e) {
    return !e.extensions.empty() && e.extensions.front().first == ".ARJ";
  });
  ASSERT_NE(entry, formats.end());
  EXPECT_EQ(entry->probeOrder, ProbeOrder::ARJ);
  EXPECT_FALSE(entry->probesEveryFile);
  EXPECT_EQ(entry->extensions.front().second, ArchiveType::ARJ);

  const std::string archive = MakeArchive("format.arj", {"-m3"});
  CFormatReader& reader = entry->reader();
  reader.SetCallback(&RecordingCallback);
  std::uint32_t count = 0;
  ASSERT_EQ(reader.OpenArchive(archive, count), 0);
  EXPECT_EQ(count, kSampleFiles.size());
  EXPECT_EQ(reader.TestArchive(archive), 0);
  FormatExtractRequest request;
  request.path = archive;
  request.destination = parvel_test::MakeDir("out");
  request.recurse = true;
  request.overwriteMode = 1;
  EXPECT_EQ(reader.ExtractItems(request), 0);
  EXPECT_EQ(ReadFile(request.destination + "/sub/deep/seq.txt"), ReadFile(source_ + "/sub/deep/seq.txt"));
  EXPECT_FALSE(CallTexts(OperationCode::ItemAndTotal).empty());
}

}  // namespace
