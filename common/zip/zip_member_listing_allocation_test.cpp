// A listing keeps its members in blocks it reserves once from the count: walking the directory and
// packing the members allocates nothing per member, whatever host wrote the names. Its own binary,
// since it counts every allocation the process makes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/zip/zip_command_runner.h"
#include "common/zip/zip_member_listing.h"
#include "platform/zipkit/unzip_test_support.h"
#include "platform/zipkit/zip_format.h"
#include "testing/test_env.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

TEST(ZipMemberListingAllocations, AListingAllocatesNothingPerMember) {
  struct Case {
    const char* label;
    std::uint16_t madeBy;  // the host in the high byte
    std::uint16_t flags;
    std::uint16_t method = 0;
    std::string extra;
  };
  // AE-2, 256-bit keys, over Deflate: vendor version, vendor, strength, method.
  const std::string aes =
      zipfmt::BuildExtraField(0x9901, std::string{'\x02', '\x00', 'A', 'E', '\x03', '\x08', '\x00'});
  const Case cases[] = {
      {"DOS names, read as CP437", 20, 0, 0, ""},
      {"Unix names, read as UTF-8", (3 << 8) | 30, 0, 0, ""},
      {"names flagged UTF-8", 20, 0x0800, 0, ""},
      {"AES members, whose encryption names are long", 20, 0x0001, 99, aes},
  };
  constexpr std::size_t kMembers = 4096;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<unzip_test::RawMember> members;
    for (std::size_t i = 0; i < kMembers; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "tree/d%02zu/file_%06zu.txt", i / 1000, i);
      unzip_test::RawMember member;
      member.name = name;
      member.plain = member.data = name;
      member.madeBy = c.madeBy;
      member.flags = c.flags;
      member.method = c.method;
      member.extra = c.extra;
      members.push_back(std::move(member));
    }
    // A path longer than a short string holds, as archives' paths are.
    const std::string archive = parvel_test::ScratchDir() + "/allocations-of-a-listing-" + std::to_string(c.madeBy) +
                                "-" + std::to_string(c.flags) + ".zip";
    parvel_test::WriteFile(archive, unzip_test::BuildArchive(members));

    ZipMemberListing listing;
    std::int32_t count = 0;
    const std::size_t before = g_allocations.load();
    ASSERT_EQ(CZipCommandRunner::ListZipMembers(nullptr, nullptr, archive.c_str(), &listing, &count, nullptr), 0);
    const std::size_t made = g_allocations.load() - before;
    ASSERT_EQ(listing.Size(), kMembers);
    EXPECT_EQ(listing.At(kMembers - 1).name, "tree/d04/file_004095.txt");
    EXPECT_EQ(listing.At(kMembers - 1).EncryptionClass(), c.extra.empty() ? 0 : 2);
    EXPECT_LT(made, kMembers / 16);
  }
}

}  // namespace
