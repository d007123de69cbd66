// MSZIP folders of cabinets made by gcab and put together here (blocks that refer back into the
// blocks before them), read in and out of order, and with damage in one block.
#include "platform/cabkit/mszip_folder.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>

#include "platform/cabkit/cab_test_fixtures.h"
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

// What the folder writes of its contents from offset, or "failed: " and why.
std::string Take(cabkit::MszipFolder& folder, std::uint32_t offset, std::uint32_t length) {
  const int out = memfd_create("member", 0);
  const bool copied = folder.Copy(offset, length, out);
  std::string written(static_cast<std::size_t>(lseek(out, 0, SEEK_END)), '\0');
  pread(out, written.data(), written.size(), 0);
  close(out);
  return copied ? written : "failed: " + folder.Error();
}

class MszipFolderTest : public ::testing::Test {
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

TEST_F(MszipFolderTest, GivesAnyRangeInOrOutOfOrder) {
  const int fd = open((dir + "/made.cab").c_str(), O_RDONLY);
  cabkit::CabinetLayout layout;
  ASSERT_TRUE(cabkit::ReadSingleCabinetLayout(fd, layout));
  ASSERT_EQ(layout.folders.size(), 1u);
  EXPECT_EQ(layout.folders[0].compression & 0x0F, 1);
  EXPECT_EQ(layout.folders[0].blockCount, (contents.size() + 32767) / 32768);
  cabkit::MszipFolder folder(fd, bytes.size(), layout.folders[0], layout.dataReserve);
  const struct {
    std::uint32_t offset;
    std::uint32_t length;
  } ranges[] = {{0, 6}, {6, 150000}, {40000, 5000}, {10, 100}, {32760, 70000}, {150006, 0}, {0, 150006}};
  for (const auto& r : ranges) {
    EXPECT_EQ(Take(folder, r.offset, r.length), contents.substr(r.offset, r.length)) << r.offset << "+" << r.length;
  }
  EXPECT_EQ(Take(folder, 150000, 7), "failed: the cabinet is damaged");  // past the folder's end
  close(fd);
}

TEST_F(MszipFolderTest, DamageInABlockFailsWhatReachesItAndNothingBefore) {
  cabkit::CabinetLayout layout;
  {
    const int fd = open((dir + "/made.cab").c_str(), O_RDONLY);
    ASSERT_TRUE(cabkit::ReadSingleCabinetLayout(fd, layout));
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = bytes;
    c.damage(damaged);
    WriteFile(dir + "/damaged.cab", damaged);
    const int fd = open((dir + "/damaged.cab").c_str(), O_RDONLY);
    cabkit::MszipFolder folder(fd, damaged.size(), layout.folders[0], layout.dataReserve);
    EXPECT_EQ(Take(folder, 0, 60000), contents.substr(0, 60000));
    const std::string reaching = Take(folder, 60000, 10000);
    EXPECT_EQ(reaching, std::string("failed: ") + c.error);
    EXPECT_EQ(Take(folder, 120000, 10), std::string("failed: ") + c.error);
    EXPECT_EQ(Take(folder, 100, 65000), contents.substr(100, 65000));  // before it: whole again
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

BuiltFolder BuildFolder(const std::function<bool(std::size_t)>& refersBack) {
  BuiltFolder built;
  built.contents = RepeatingContents();
  built.cabinet = cab_test::MszipCabinet({{"all", built.contents}}, refersBack);
  const int fd = memfd_create("cab", 0);
  EXPECT_EQ(write(fd, built.cabinet.data(), built.cabinet.size()), static_cast<ssize_t>(built.cabinet.size()));
  EXPECT_TRUE(cabkit::ReadSingleCabinetLayout(fd, built.layout));
  close(fd);
  built.starts = BlockStarts(built.cabinet, built.layout.folders.at(0), 0);
  return built;
}

// A folder on a descriptor of its own, as the kit opens it.
struct OpenFolder {
  explicit OpenFolder(const std::string& cabinet, const cabkit::CabinetLayout& layout) : fd(memfd_create("cab", 0)) {
    EXPECT_EQ(write(fd, cabinet.data(), cabinet.size()), static_cast<ssize_t>(cabinet.size()));
    folder = std::make_unique<cabkit::MszipFolder>(fd, cabinet.size(), layout.folders.at(0), layout.dataReserve);
  }
  ~OpenFolder() {
    folder.reset();
    close(fd);
  }
  int fd;
  std::unique_ptr<cabkit::MszipFolder> folder;
};

// Blocks decoded ahead on their own that turn out to need the blocks before them are decoded again
// with them, wherever they are in the window: the contents come out exact, in order and not.
TEST(MszipFolderBlocks, BlocksThatReferBackComeOutAsADecodingInOrderGivesThem) {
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
    OpenFolder open(built.cabinet, built.layout);
    std::uint32_t at = 0;
    for (const std::uint32_t length : {1u, 32766u, 32769u, 65536u, 100000u, 5u, 700000u}) {
      EXPECT_TRUE(Take(*open.folder, at, length) == built.contents.substr(at, length)) << at << "+" << length;
      at += length;
    }
    EXPECT_TRUE(Take(*open.folder, at, static_cast<std::uint32_t>(built.contents.size() - at)) ==
                built.contents.substr(at));
    EXPECT_TRUE(Take(*open.folder, 500000, 70000) == built.contents.substr(500000, 70000));  // a restart
  }
}

// Damage to a block among those decoded ahead, one that refers back or one that stands alone: the
// blocks before it come out whole, anything reaching it fails with the reason.
TEST(MszipFolderBlocks, DamageInsideTheWindowFailsFromItsBlockOn) {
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
    OpenFolder open(damaged, built.layout);
    const auto start = static_cast<std::uint32_t>(c.block * cabkit::kMszipFrame);
    EXPECT_TRUE(Take(*open.folder, 0, start - 10) == built.contents.substr(0, start - 10));
    EXPECT_EQ(Take(*open.folder, start - 10, 20), std::string("failed: ") + c.error);
    EXPECT_EQ(Take(*open.folder, start + 40000, 10), std::string("failed: ") + c.error);
    EXPECT_TRUE(Take(*open.folder, 7, start - 7) == built.contents.substr(7, start - 7));  // whole again
  }
}

}  // namespace
