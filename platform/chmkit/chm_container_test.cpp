// The container over a help file that chmcmd compiled: named entries read into memory, from stored
// and LZX-compressed sections alike.
#include "platform/chmkit/chm_container.h"

#include <gtest/gtest.h>

#include "platform/chmkit/chm_test_fixture.h"
#include "testing/fifo_guard.h"
#include "testing/test_env.h"

namespace {

using chm_test::Fixture;
using chm_test::Sources;

TEST(ChmContainer, ReadsOneNamedEntryIntoMemory) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const auto sources = Sources();
  std::vector<std::uint8_t> bytes;
  for (const char* name : {"index.html", "topics/deeper/c.htm", "manual.txt"}) {
    ASSERT_EQ(ReadChmEntry(Fixture(), std::string("/") + name, bytes), 0) << name;
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == sources.at(name)) << name;
  }
  EXPECT_EQ(ReadChmEntry(Fixture(), "/missing.html", bytes), -1);
  EXPECT_EQ(ReadChmEntry(Fixture(), "/INDEX.HTML", bytes), -1);  // names are exact
  EXPECT_EQ(ReadChmEntry(Fixture() + ".none", "/index.html", bytes), -1);
}

TEST(ChmContainer, AFifoIsRefusedWithoutWaiting) {
  const std::string fifo = parvel_test::MakeFifo(parvel_test::MakeDir("chmfifo") + "/pipe.chm");
  int opened = ChmOpen::kOk;
  CChmContainer container;
  EXPECT_TRUE(parvel_test::ReturnsWithoutAWriter(fifo, [&] { opened = container.Open(fifo); }));
  EXPECT_EQ(opened, ChmOpen::kCannotOpen);
}

}  // namespace
