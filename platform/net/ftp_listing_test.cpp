#include "platform/net/ftp_listing.h"

#include <gtest/gtest.h>

namespace {

TEST(FtpListing, UnixAndDosLinesBecomeEntries) {
  const std::string listing =
      "total 12\r\n"
      "drwxr-xr-x   2 owner    group        4096 Jan 01 12:00 sub folder\r\n"
      "-rw-r--r--   1 owner    group    5000000000 Mar  3  2023 big.zip\r\n"
      "-rw-r--r--   1 owner    group          17 Jan 01 12:00 a|b.zip\r\n"
      "lrwxrwxrwx   1 owner    group           7 Jan 01 12:00 link.zip -> big.zip\r\n"
      "-rw-r--r--   1 owner          3 Jan 01 12:00 no group.zip\n"
      "drwxr-xr-x   2 owner    group        4096 Jan 01 12:00 .\r\n"
      "drwxr-xr-x   2 owner    group        4096 Jan 01 12:00 ..\r\n"
      "01-31-24  09:15AM       <DIR>          Old Files\r\n"
      "01-31-24  09:16PM                  123 report 1.zip\r\n"
      "this line means nothing\r\n"
      "\r\n";
  const std::vector<net::RemoteEntry> entries = net::ParseListing(listing);
  const struct {
    const char* name;
    bool folder;
    std::uint64_t size;
  } expected[] = {
      {"sub folder", true, 4096},   {"big.zip", false, 5000000000ull}, {"a|b.zip", false, 17},
      {"link.zip", false, 7},       {"no group.zip", false, 3},        {"Old Files", true, 0},
      {"report 1.zip", false, 123},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, expected[i].name);
    EXPECT_EQ(entries[i].isFolder, expected[i].folder) << expected[i].name;
    EXPECT_EQ(entries[i].size, expected[i].size) << expected[i].name;
  }
}

TEST(FtpListing, NamesStayAsTheServerSentThem) {
  // The listing does not judge names; the download refuses the unsafe ones before making a path.
  const auto entries = net::ParseListing("-rw-r--r-- 1 o g 3 Jan 01 12:00 ../x\r\n");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "../x");
}

}  // namespace
