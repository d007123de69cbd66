// MSZIP folders of cabinets made by gcab, read in and out of order, and with damage in one block.
#include "platform/cabkit/mszip_folder.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "platform/winbase/byte_cursor.h"
#include "testing/test_env.h"

namespace {

using parvel_test::ReadFile;
using parvel_test::WriteFile;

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

  // Where each data block's header starts in the cabinet.
  std::vector<std::size_t> BlockStarts(const cabkit::FolderLayout& folder, std::uint8_t reserve) const {
    std::vector<std::size_t> starts;
    std::size_t at = folder.dataOffset;
    for (int i = 0; i < folder.blockCount; ++i) {
      starts.push_back(at);
      at += 8 + reserve + LoadLe16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at + 4);
    }
    return starts;
  }

  // What the folder writes of its contents from offset, or "failed: " and why.
  static std::string Take(cabkit::MszipFolder& folder, std::uint32_t offset, std::uint32_t length) {
    const int out = memfd_create("member", 0);
    const bool copied = folder.Copy(offset, length, out);
    std::string written(static_cast<std::size_t>(lseek(out, 0, SEEK_END)), '\0');
    pread(out, written.data(), written.size(), 0);
    close(out);
    return copied ? written : "failed: " + folder.Error();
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
  const auto starts = BlockStarts(layout.folders[0], layout.dataReserve);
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

}  // namespace
