// The container over a help file that chmcmd compiled: named entries read into memory, from stored
// and LZX-compressed sections alike.
#include "platform/chmkit/chm_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/chmkit/chm_test_fixture.h"
#include "testing/fifo_guard.h"
#include "testing/test_env.h"

namespace {

using chm_test::Fixture;
using chm_test::Sources;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

// chmcmd resets its LZX state every 64 KiB of output.
constexpr std::uint64_t kInterval = 65536;

// The bytes of output in all the intervals an entry touches, counted whole. An entry at 130000 of
// 10000 bytes runs from interval 1 to the end of interval 2, which makes 2 * 65536 = 131072.
std::uint64_t IntervalsSpanned(const ChmDirectoryEntry& entry) {
  const std::uint64_t first = entry.offset / kInterval;
  const std::uint64_t end = (entry.offset + entry.length + kInterval - 1) / kInterval;
  return (end - first) * kInterval;
}

// The reference leads into the container's own list, so the container must outlive it.
const ChmDirectoryEntry& Named(const CChmContainer& container, const std::string& name) {
  const auto& entries = container.Entries();
  const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
  EXPECT_NE(found, entries.end()) << name;
  return *found;
}

TEST(ChmContainer, ReadsOneNamedEntryIntoMemory) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const auto sources = Sources();
  std::vector<std::uint8_t> bytes;
  for (const char* name : {"index.html", "topics/deeper/c.htm", "manual.txt"}) {
    ASSERT_EQ(ReadChmEntry(Fixture(), std::string("/") + name, bytes), 0) << name;
    // Compared inside EXPECT_TRUE, so a mismatch prints the name and not two whole files.
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == sources.at(name)) << name;
  }
  EXPECT_EQ(ReadChmEntry(Fixture(), "/missing.html", bytes), -1);
  EXPECT_EQ(ReadChmEntry(Fixture(), "/INDEX.HTML", bytes), -1);  // names are exact
  // A file that cannot be opened gives the same -1 as a missing entry.
  EXPECT_EQ(ReadChmEntry(Fixture() + ".none", "/index.html", bytes), -1);
}

TEST(ChmContainer, OneEntryCostsOnlyTheIntervalsItSpans) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const auto sources = Sources();
  // Entries past the long text, at the far end of the section and among the notes.
  for (const char* name : {"topics/deeper/c.htm", "topics/b.html", "notes/a_note_with_a_rather_long_name_150.txt"}) {
    // A new container for each name, so that the count starts at 0 and no interval is held from
    // the entry before.
    CChmContainer container;
    ASSERT_EQ(container.Open(Fixture()), ChmOpen::kOk);
    const ChmDirectoryEntry& entry = Named(container, std::string("/") + name);
    ASSERT_EQ(entry.section, 1u) << name;
    // Past the first two intervals, a decoder that had to run from the start of the section would
    // exceed the limit checked below.
    ASSERT_GT(entry.offset, 2 * kInterval) << name;
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(container.ReadEntry(entry, bytes), 0) << name;
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == sources.at(name)) << name;
    EXPECT_GT(container.DecodedBytes(), 0u) << name;
    // Not an equality, because the last interval of a section can decode to less than a whole one.
    EXPECT_LE(container.DecodedBytes(), IntervalsSpanned(entry)) << name;
    // Read again: the interval held is not decoded a second time.
    const std::uint64_t decoded = container.DecodedBytes();
    ASSERT_EQ(container.ReadEntry(entry, bytes), 0) << name;
    // After an entry that spans several intervals only the last is held, so reading it again has
    // to decode the earlier ones anew.
    if (IntervalsSpanned(entry) == kInterval) {
      EXPECT_EQ(container.DecodedBytes(), decoded) << name;
    }
  }
}

TEST(ChmContainer, EntriesInStoredOrderDecodeTheSectionOnce) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const auto sources = Sources();
  CChmContainer container;
  ASSERT_EQ(container.Open(Fixture()), ChmOpen::kOk);
  std::uint64_t sectionEnd = 0;
  std::size_t matched = 0;
  std::vector<std::uint8_t> bytes;
  const auto order = container.InStoredOrder();
  ASSERT_EQ(order.size(), container.Entries().size());
  for (const ChmDirectoryEntry* entry : order) {
    // The furthest end of any entry is also where decoding stops, so the total can match it
    // exactly only if no interval was decoded twice.
    if (entry->section == 1) sectionEnd = std::max(sectionEnd, entry->offset + entry->length);
    ASSERT_EQ(container.ReadEntry(*entry, bytes), 0) << entry->name;
    // Drops the leading slash to get the source's name. Entries without a source, such as those
    // under ::DataSpace, must still be readable but have nothing to be compared with.
    const auto source = sources.find(entry->name.substr(1));
    if (source == sources.end()) continue;
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == source->second) << entry->name;
    ++matched;
  }
  EXPECT_EQ(matched, sources.size());
  EXPECT_EQ(container.DecodedBytes(), sectionEnd);
}

// The fixture with its reset table changed by `damage` (the table's bytes, from its header on).
std::string WithResetTable(const std::string& label, void (*damage)(std::uint8_t* table)) {
  std::string bytes = ReadFile(Fixture());
  CChmContainer container;
  EXPECT_EQ(container.Open(Fixture()), ChmOpen::kOk);
  const ChmDirectoryEntry& table = Named(
      container,
      "::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable");
  // The table's offset counts from the content area, so the header's content offset is added to
  // find it in the file.
  std::uint64_t contentOffset = 0;
  std::memcpy(&contentOffset, bytes.data() + 88, 8);  // the header's content offset
  // Overwrites bytes in place, so the directory and every offset in the file stay valid and only
  // the table differs.
  damage(reinterpret_cast<std::uint8_t*>(bytes.data() + contentOffset + table.offset));
  const std::string path = MakeDir("reset-" + label) + "/help.chm";
  WriteFile(path, bytes);
  return path;
}

// Writes in the machine's own byte order, which is the file's order on a little-endian machine.
void Put64(std::uint8_t* at, std::uint64_t value) { std::memcpy(at, &value, 8); }

// Each case trips a different check on the reset table. With two blocks to an interval, entry 8 is
// the start of interval 4 and entry 6 that of interval 3, and a count of 3 reaches no further than
// interval 1.
TEST(ChmContainer, ADamagedResetTableIsRefused) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  struct Case {
    const char* name;
    void (*damage)(std::uint8_t* table);
  };
  // Entries start 40 bytes in, one for every 32 KiB block: interval k at entry 2k.
  const Case cases[] = {
      {"first interval not at the start", [](std::uint8_t* t) { Put64(t + 40, 6); }},
      {"intervals out of order", [](std::uint8_t* t) { Put64(t + 40 + 8 * 8, 1); }},
      {"an interval past the stream", [](std::uint8_t* t) { Put64(t + 40 + 8 * 6, UINT64_MAX / 2); }},
      {"too few entries", [](std::uint8_t* t) { t[4] = 3; }},
      {"block size zero", [](std::uint8_t* t) { Put64(t + 32, 0); }},
      {"entries of another size", [](std::uint8_t* t) { t[8] = 4; }},
  };
  const auto sources = Sources();
  for (const Case& c : cases) {
    const std::string path = WithResetTable(c.name, c.damage);
    CChmContainer container;
    // Opening still succeeds, because the table is not looked at until the first read from the
    // compressed section.
    ASSERT_EQ(container.Open(path), ChmOpen::kOk) << c.name;
    std::vector<std::uint8_t> bytes;
    // The first name makes the section be checked and refused; the other two must get the
    // remembered refusal.
    for (const char* name : {"/index.html", "/manual.txt", "/topics/deeper/c.htm"}) {
      EXPECT_EQ(container.ReadEntry(name, bytes), -1) << c.name << " " << name;
    }
    // The refusal has to come before any decoding, not from a decode that failed.
    EXPECT_EQ(container.DecodedBytes(), 0u) << c.name;
    ASSERT_EQ(container.ReadEntry("/#SYSTEM", bytes), 0) << c.name;  // stored entries still read
  }
}

TEST(ChmContainer, AFifoIsRefusedWithoutWaiting) {
  const std::string fifo = parvel_test::MakeFifo(parvel_test::MakeDir("chmfifo") + "/pipe.chm");
  // Starts as kOk, so the last check passes only if Open really returned and refused the pipe. A
  // plain blocking open for reading would wait until something opened the pipe for writing.
  int opened = ChmOpen::kOk;
  CChmContainer container;
  EXPECT_TRUE(parvel_test::ReturnsWithoutAWriter(fifo, [&] { opened = container.Open(fifo); }));
  EXPECT_EQ(opened, ChmOpen::kCannotOpen);
}

}  // namespace
