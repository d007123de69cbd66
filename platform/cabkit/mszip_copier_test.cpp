// The copier over MSZIP folders of cabinets made by gcab and put together here (blocks that refer back
// into the blocks before them), read in and out of order, and with damage in one block.
#include "platform/cabkit/mszip_copier.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <memory>
#include <thread>

#include "platform/cabkit/cab_test_fixtures.h"
#include "platform/cabkit/mszip_block_reader.h"
#include "platform/winbase/byte_cursor.h"
#include "testing/test_env.h"

namespace {

using parvel_test::ReadFile;
using parvel_test::WriteFile;

// Where each data block's header starts in the cabinet.
std::vector<std::size_t> BlockStarts(const std::string& cabinet, const cabkit::FolderLayout& folder,
                                     std::uint8_t reserve) {
  std::vector<std::size_t> starts;
  std::size_t at = folder.dataOffset;
  for (int i = 0; i < folder.blockCount; ++i) {
    starts.push_back(at);
    at += 8 + reserve + LoadLe16(reinterpret_cast<const std::uint8_t*>(cabinet.data()) + at + 4);
  }
  return starts;
}

struct Range {
  std::uint32_t offset;
  std::uint32_t length;
};

// What a copier of the cabinet's first folder writes of each range, given one at a time and taken
// back before the next, or "failed: " and why.
std::vector<std::string> Copied(int fd, std::uint64_t fileSize, const cabkit::CabinetLayout& layout,
                                const std::vector<Range>& ranges) {
  std::vector<cabkit::FolderRange> walk;
  for (const Range& r : ranges) walk.push_back({0, r.offset, r.length});
  cabkit::MszipCopier copier(fd, fileSize, layout, walk, 3);
  std::vector<std::string> results;
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    cabkit::MemberWrite write;
    write.walkIndex = i;
    write.descriptor = memfd_create("member", 0);
    copier.Give(write);
    std::deque<cabkit::MemberWrite> done;
    copier.TakeWritten(done, 1);
    EXPECT_EQ(done.size(), 1u);
    std::string written(static_cast<std::size_t>(lseek(write.descriptor, 0, SEEK_END)), '\0');
    EXPECT_EQ(pread(write.descriptor, written.data(), written.size(), 0), static_cast<ssize_t>(written.size()));
    close(write.descriptor);
    results.push_back(done.front().ok ? written : "failed: " + done.front().error);
  }
  return results;
}

std::vector<std::string> Expected(const std::string& contents, const std::vector<Range>& ranges) {
  std::vector<std::string> expected;
  for (const Range& r : ranges) expected.push_back(contents.substr(r.offset, r.length));
  return expected;
}

class MszipCopierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = parvel_test::MakeDir("mszip");
    WriteFile(dir + "/src/a.txt", "alpha\n");
    std::string text;
    for (int i = 0; i < 150000; ++i) text += static_cast<char>('a' + (i * 7 + i / 13 + i / 1000) % 26);
    WriteFile(dir + "/src/b.txt", text);
    contents = "alpha\n" + text;
    ASSERT_EQ(parvel_test::RunTool({"gcab", "-cz", dir + "/made.cab", "a.txt", "b.txt"}, nullptr, dir + "/src"), 0);
    bytes = ReadFile(dir + "/made.cab");
  }

  std::string dir, contents, bytes;
};

TEST_F(MszipCopierTest, GivesAnyRangeInOrOutOfOrder) {
  const int fd = open((dir + "/made.cab").c_str(), O_RDONLY);
  cabkit::CabinetLayout layout;
  ASSERT_TRUE(cabkit::ReadCabinetLayout(fd, layout));
  ASSERT_EQ(layout.folders.size(), 1u);
  EXPECT_EQ(layout.folders[0].compression & 0x0F, 1);
  EXPECT_EQ(layout.folders[0].blockCount, (contents.size() + 32767) / 32768);
  const std::vector<Range> ranges = {{0, 6},         {6, 150000}, {40000, 5000}, {10, 100},
                                     {32760, 70000}, {150006, 0}, {0, 150006},   {150000, 7}};
  std::vector<std::string> expected = Expected(contents, ranges);
  expected.back() = "failed: the cabinet is damaged";  // past the folder's end
  EXPECT_EQ(Copied(fd, bytes.size(), layout, ranges), expected);
  close(fd);
}

TEST_F(MszipCopierTest, DamageInABlockFailsWhatReachesItAndNothingBefore) {
  cabkit::CabinetLayout layout;
  {
    const int fd = open((dir + "/made.cab").c_str(), O_RDONLY);
    ASSERT_TRUE(cabkit::ReadCabinetLayout(fd, layout));
    close(fd);
  }
  const auto starts = BlockStarts(bytes, layout.folders[0], layout.dataReserve);
  ASSERT_GE(starts.size(), 4u);
  const std::size_t third = starts[2];  // holds contents 65536 to 98303
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
    const char* error;
  } cases[] = {
      {"a data byte", [&](std::string& b) { b[third + 20] ^= 0x55; }, "a data block fails its checksum"},
      {"the signature, without checksum",
       [&](std::string& b) {
         b.replace(third, 4, 4, '\0');
         b[third + 8 + layout.dataReserve] = 'X';
       },
       "the compressed data is damaged"},
      {"the file cut inside it", [&](std::string& b) { b.resize(third + 100); }, "the cabinet cannot be read"},
      {"its sizes", [&](std::string& b) { b[third + 7] = static_cast<char>(0x90); }, "the cabinet is damaged"},
  };
  // Before it, reaching it, after it, and before it again: whole again.
  const std::vector<Range> ranges = {{0, 60000}, {60000, 10000}, {120000, 10}, {100, 65000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = bytes;
    c.damage(damaged);
    WriteFile(dir + "/damaged.cab", damaged);
    const int fd = open((dir + "/damaged.cab").c_str(), O_RDONLY);
    std::vector<std::string> expected = Expected(contents, ranges);
    expected[1] = expected[2] = std::string("failed: ") + c.error;
    EXPECT_EQ(Copied(fd, damaged.size(), layout, ranges), expected);
    close(fd);
  }
}

// Contents that repeat every 5000 bytes, so that a block made with the one before it as its
// dictionary refers back into it from its first bytes on: 40 blocks, more than are decoded ahead.
std::string RepeatingContents() {
  std::string period;
  for (int i = 0; i < 5000; ++i) period += static_cast<char>('a' + (i * 7 + i / 11) % 26);
  std::string contents;
  while (contents.size() < 40 * cabkit::kMszipFrame + 1234) contents += period;
  return contents.substr(0, 40 * cabkit::kMszipFrame + 1234);
}

bool InflatesAlone(const std::string& deflated) {
  z_stream stream{};
  inflateInit2(&stream, -MAX_WBITS);
  std::string out(cabkit::kMszipFrame, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
  stream.avail_in = static_cast<uInt>(deflated.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  return status == Z_STREAM_END;
}

struct BuiltFolder {
  std::string contents, cabinet;
  cabkit::CabinetLayout layout;
  std::vector<std::size_t> starts;  // the blocks' headers in the cabinet
};

// A cabinet on a descriptor of its own, as the kit opens it.
struct OpenCabinet {
  explicit OpenCabinet(const std::string& cabinet) : fd(memfd_create("cab", 0)) {
    EXPECT_EQ(write(fd, cabinet.data(), cabinet.size()), static_cast<ssize_t>(cabinet.size()));
  }
  ~OpenCabinet() { close(fd); }
  int fd;
};

BuiltFolder BuildFolder(const std::function<bool(std::size_t)>& refersBack) {
  BuiltFolder built;
  built.contents = RepeatingContents();
  built.cabinet = cab_test::MszipCabinet({{"all", built.contents}}, refersBack);
  const OpenCabinet open(built.cabinet);
  EXPECT_TRUE(cabkit::ReadCabinetLayout(open.fd, built.layout));
  built.starts = BlockStarts(built.cabinet, built.layout.folders.at(0), 0);
  return built;
}

// Blocks decoded ahead on their own that turn out to need the blocks before them are decoded again
// with them, wherever they are in the window: the contents come out exact, in order and not.
TEST(MszipCopierBlocks, BlocksThatReferBackComeOutAsADecodingInOrderGivesThem) {
  const struct {
    const char* what;
    std::function<bool(std::size_t)> refersBack;
  } cases[] = {
      {"no block", [](std::size_t) { return false; }},
      {"every block", [](std::size_t) { return true; }},
      {"every third block", [](std::size_t b) { return b % 3 == 1; }},
      {"a run longer than the window", [](std::size_t b) { return b >= 3 && b < 38; }},
      {"only the last", [](std::size_t b) { return b == 40; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const BuiltFolder built = BuildFolder(c.refersBack);
    ASSERT_EQ(built.layout.folders.at(0).blockCount, 41);
    // The fixture's word that a block refers back is checked: alone it does not inflate.
    for (std::size_t b = 1; b < built.starts.size(); ++b) {
      const std::size_t dataAt = built.starts[b] + 8;
      const std::size_t dataSize =
          LoadLe16(reinterpret_cast<const std::uint8_t*>(built.cabinet.data()) + built.starts[b] + 4);
      EXPECT_EQ(InflatesAlone(built.cabinet.substr(dataAt + 2, dataSize - 2)), !c.refersBack(b)) << "block " << b;
    }
    std::vector<Range> ranges;
    std::uint32_t at = 0;
    for (const std::uint32_t length : {1u, 32766u, 32769u, 65536u, 100000u, 5u, 700000u}) {
      ranges.push_back({at, length});
      at += length;
    }
    ranges.push_back({at, static_cast<std::uint32_t>(built.contents.size() - at)});
    ranges.push_back({500000, 70000});  // a restart
    const OpenCabinet open(built.cabinet);
    const std::vector<std::string> copied = Copied(open.fd, built.cabinet.size(), built.layout, ranges);
    const std::vector<std::string> expected = Expected(built.contents, ranges);
    for (std::size_t i = 0; i < ranges.size(); ++i)
      EXPECT_TRUE(copied[i] == expected[i]) << ranges[i].offset << "+" << ranges[i].length;
  }
}

// Blocks smaller than the window (some writers cut them so): a block's back references reach through
// several blocks before it, as far as the whole window, and the history kept for it holds them all.
TEST(MszipCopierBlocks, SmallBlocksReferBackAcrossTheWholeWindow) {
  // Contents that repeat only after nearly a window, random within it, so that every match lies that
  // far back.
  std::string period;
  std::uint32_t state = 12345;
  for (int i = 0; i < 32000; ++i) {
    state = state * 1103515245u + 12345u;
    period += static_cast<char>(state >> 24);
  }
  std::string contents;
  while (contents.size() < 260000) contents += period;
  for (const std::size_t blockSize : {std::size_t{4096}, std::size_t{10000}}) {
    SCOPED_TRACE(blockSize);
    const std::string cabinet = cab_test::MszipCabinet(
        {{"all", contents}}, [](std::size_t) { return true; }, blockSize);
    const OpenCabinet open(cabinet);
    cabkit::CabinetLayout layout;
    ASSERT_TRUE(cabkit::ReadCabinetLayout(open.fd, layout));
    ASSERT_EQ(layout.folders.at(0).blockCount, (contents.size() + blockSize - 1) / blockSize);
    const std::vector<Range> ranges = {{0, 100000}, {100000, 160000}, {150000, 30000}, {5, 200000}};
    EXPECT_EQ(Copied(open.fd, cabinet.size(), layout, ranges), Expected(contents, ranges));
  }
}

// Damage to a block among those decoded ahead, one that refers back or one that stands alone: the
// blocks before it come out whole, anything reaching it fails with the reason.
TEST(MszipCopierBlocks, DamageInsideTheWindowFailsFromItsBlockOn) {
  const BuiltFolder built = BuildFolder([](std::size_t b) { return b % 2 == 1; });
  constexpr std::size_t kDamaged = 11;  // refers back, the one after it does not
  const auto noChecksum = [&](std::string& b, std::size_t block) { b.replace(built.starts[block], 4, 4, '\0'); };
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
    std::size_t block;
    const char* error;
  } cases[] = {
      {"a data byte of a block that refers back", [&](std::string& b) { b[built.starts[kDamaged] + 40] ^= 0x55; },
       kDamaged, "a data block fails its checksum"},
      {"an undecodable block that refers back",
       [&](std::string& b) {
         noChecksum(b, kDamaged);
         b[built.starts[kDamaged] + 10] |= 0x06;  // a block type that does not exist
       },
       kDamaged, "the compressed data is damaged"},
      {"an undecodable block that stands alone",
       [&](std::string& b) {
         noChecksum(b, kDamaged + 1);
         b[built.starts[kDamaged + 1] + 10] |= 0x06;
       },
       kDamaged + 1, "the compressed data is damaged"},
      {"a block that refers back, cut short",
       [&](std::string& b) {
         noChecksum(b, kDamaged);
         auto* size = reinterpret_cast<std::uint8_t*>(b.data()) + built.starts[kDamaged] + 4;
         const auto shorter = static_cast<std::uint16_t>(LoadLe16(size) / 2);
         size[0] = static_cast<std::uint8_t>(shorter);
         size[1] = static_cast<std::uint8_t>(shorter >> 8);
       },
       kDamaged, "the compressed data is damaged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = built.cabinet;
    c.damage(damaged);
    const OpenCabinet open(damaged);
    const auto start = static_cast<std::uint32_t>(c.block * cabkit::kMszipFrame);
    // Before it, reaching it, past it, and before it again: whole again.
    const std::vector<Range> ranges = {{0, start - 10}, {start - 10, 20}, {start + 40000, 10}, {7, start - 7}};
    const std::vector<std::string> copied = Copied(open.fd, damaged.size(), built.layout, ranges);
    EXPECT_TRUE(copied[0] == built.contents.substr(0, start - 10));
    EXPECT_EQ(copied[1], std::string("failed: ") + c.error);
    EXPECT_EQ(copied[2], std::string("failed: ") + c.error);
    EXPECT_TRUE(copied[3] == built.contents.substr(7, start - 7));
  }
}

// A caller that waits for several members gets at least as many back, written, in the order given; one
// that only looks waits for none.
TEST(MszipCopierBlocks, ACallerWaitsForAsManyMembersAsItAsks) {
  const BuiltFolder built = BuildFolder([](std::size_t) { return false; });
  const OpenCabinet open(built.cabinet);
  std::vector<cabkit::FolderRange> walk;
  for (std::uint32_t i = 0; i < 8; ++i) walk.push_back({0, i * 100000, 70000});
  cabkit::MszipCopier copier(open.fd, built.cabinet.size(), built.layout, walk, 3);
  for (std::size_t i = 0; i < walk.size(); ++i) {
    cabkit::MemberWrite write;
    write.walkIndex = i;
    write.descriptor = memfd_create("member", 0);
    copier.Give(write);
  }
  std::deque<cabkit::MemberWrite> done, all;
  for (const std::size_t waitFor : {std::size_t{0}, std::size_t{5}, std::size_t{0}, walk.size()}) {
    copier.TakeWritten(done, std::min(waitFor, copier.InHand()));
    EXPECT_GE(done.size(), std::min(waitFor, walk.size() - all.size())) << waitFor;
    all.insert(all.end(), done.begin(), done.end());
  }
  ASSERT_EQ(all.size(), walk.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_EQ(all[i].walkIndex, i);
    EXPECT_TRUE(all[i].ok) << all[i].error;
    std::string written(70000, '\0');
    EXPECT_EQ(pread(all[i].descriptor, written.data(), written.size(), 0), 70000);
    EXPECT_TRUE(written == built.contents.substr(walk[i].offset, 70000)) << i;
    close(all[i].descriptor);
  }
}

// The bytes the heap holds, every thread's arena together.
std::size_t HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

// Whether every other thread of the process sleeps: a copy waiting for its writer does nothing more.
bool OthersAsleep() {
  const std::string self = std::to_string(gettid());
  std::unique_ptr<DIR, int (*)(DIR*)> tasks(opendir("/proc/self/task"), closedir);
  if (!tasks) return false;
  while (const dirent* task = readdir(tasks.get())) {
    const std::string tid = task->d_name;
    if (tid == "." || tid == ".." || tid == self) continue;
    const std::string stat = ReadFile("/proc/self/task/" + tid + "/stat");
    const std::size_t name = stat.rfind(") ");
    if (name == std::string::npos || stat.compare(name + 2, 1, "S") != 0) return false;
  }
  return true;
}

// A member written slower than its folder is decoded (into a pipe nobody reads yet): while the writer
// waits, the blocks decoded ahead stay within the window instead of piling up the whole member.
TEST(MszipCopierBlocks, AWriterThatWaitsHoldsTheDecodingToTheWindow) {
  if (parvel_test::kSanitized) GTEST_SKIP() << "a sanitizer's allocator keeps books of its own";
  std::string period;
  for (int i = 0; i < 3000; ++i) period += static_cast<char>('a' + (i * 13 + i / 7) % 26);
  std::string contents;
  while (contents.size() < 512 * cabkit::kMszipFrame) contents += period;  // 16 MiB once inflated
  const std::string cabinet = cab_test::MszipCabinet({{"all", contents}}, [](std::size_t) { return false; });
  const OpenCabinet open(cabinet);
  cabkit::CabinetLayout layout;
  ASSERT_TRUE(cabkit::ReadCabinetLayout(open.fd, layout));
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::size_t heapBefore = HeapInUse();
  std::size_t mostHeld = 0;
  std::string drained;
  std::thread drain([&] {
    // The pipe is drained once the writer waits on it and the copier has done all it does meanwhile.
    const int capacity = fcntl(ends[0], F_GETPIPE_SZ);
    for (int calm = 0; calm < 3;) {
      usleep(1000);
      int queued = 0;
      ioctl(ends[0], FIONREAD, &queued);
      const std::size_t heap = HeapInUse();
      mostHeld = std::max(mostHeld, heap > heapBefore ? heap - heapBefore : 0);
      calm = queued == capacity && OthersAsleep() ? calm + 1 : 0;
    }
    char buffer[1 << 16];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) drained.append(buffer, got);
  });
  {
    cabkit::MszipCopier copier(open.fd, cabinet.size(), layout, {{0, 0, static_cast<std::uint32_t>(contents.size())}},
                               3);
    cabkit::MemberWrite write;
    write.descriptor = ends[1];
    copier.Give(write);
    std::deque<cabkit::MemberWrite> done;
    copier.TakeWritten(done, 1);
    EXPECT_TRUE(done.size() == 1 && done.front().ok);
  }
  close(ends[1]);
  drain.join();
  close(ends[0]);
  EXPECT_TRUE(drained == contents);
  EXPECT_LT(mostHeld, std::size_t{6} << 20) << "bytes held while the writer waited";
}

}  // namespace
