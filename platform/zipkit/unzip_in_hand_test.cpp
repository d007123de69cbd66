// What an extract or test holds at once: the members in hand are bounded by their bytes, whatever
// their count and the threads decoding them, and every member still comes out whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/zipkit/unzip_archive.h"
#include "platform/zipkit/unzip_extract.h"
#include "platform/zipkit/unzip_test_support.h"
#include "platform/zipkit/zip_format.h"
#include "testing/test_env.h"

namespace {

using unzip_test::RawMember;

struct InHand {
  std::size_t members = 0;
  std::uint64_t bytes = 0;
};

// Runs function 8 over the archive on the given threads, noting the most held at once.
int RunCounted(const std::string& path, unsigned threads, const std::string& destination, InHand* most) {
  std::unique_ptr<zipfmt::ZipSource> source;
  std::string missing;
  std::vector<std::string> volumes;
  if (int rc = OpenArchiveSource(path, &source, &missing, &volumes)) return rc;
  zipfmt::CentralDirectoryReader reader;
  if (int rc = reader.Open(*source)) return rc;
  ExtractArchive archive{*source, reader, reader.start(), reader.end().centralSize, threads, {}};
  archive.inHand = [most](std::size_t members, std::uint64_t held) {
    most->members = std::max(most->members, members);
    most->bytes = std::max(most->bytes, held);
  };
  UnzipCommandBlock b{};
  b.size = sizeof b;
  b.Function = UnzipFunction::Extract;
  b.lpszZIPFile = path.c_str();
  b.recurseFlag = 1;
  b.testFlag = destination.empty() ? 1 : 0;
  b.lpszDestination = destination.empty() ? nullptr : destination.c_str();
  return RunExtract(b, archive);
}

TEST(UnzipInHand, MembersInHandStayWithinTheByteBound) {
  const struct {
    const char* label;
    int count;
    std::size_t size;  // of each member; every 50th is 40 times larger
    unsigned threads;
  } cases[] = {
      // Far more members than the bound holds: a few thousand at most go out at once.
      {"many small", 20000, 24, 4},
      // So many in hand per thread that a bound by count times threads would hold several times the bytes.
      {"mid-size", 300, 60 * 1024, 8},
      // Members larger than the bound: each goes out, alone when it must.
      {"one alone", 12, 150 * 1024, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<RawMember> members;
    for (int i = 0; i < c.count; ++i) {
      RawMember m;
      m.name = "folder" + std::to_string(i / 1000) + "/member" + std::to_string(i) + ".txt";
      const std::size_t size = i % 50 == 7 ? 40 * c.size : c.size;
      m.plain = std::string(size, static_cast<char>('a' + i % 26)) + std::to_string(i);
      m.data = m.plain;
      members.push_back(std::move(m));
    }
    const std::string archive = parvel_test::ScratchDir() + "/in-hand-" + std::to_string(c.count) + ".zip";
    parvel_test::WriteFile(archive, unzip_test::BuildArchive(members));
    for (const bool test : {true, false}) {
      SCOPED_TRACE(test ? "test" : "extract");
      const std::string destination = test ? "" : parvel_test::MakeDir("in-hand");
      InHand most;
      ASSERT_EQ(RunCounted(archive, c.threads, destination, &most), 0);
      EXPECT_GT(most.members, 0u);
      EXPECT_LE(most.bytes, kExtractBytesInHand);
      EXPECT_LT(most.members, 10000u);
      if (!test) {
        for (const RawMember& m : members) ASSERT_EQ(parvel_test::ReadFile(destination + "/" + m.name), m.plain);
      }
    }
  }
}

}  // namespace
