// What the peers write at sizes just around every buffer of the reading side (the 256 KiB input and
// output chunks, the 64 KiB Deflate64 window and the flush block behind the windows), read back
// byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/zipkit/unzip_test_support.h"
#include "testing/buffer_sweep.h"
#include "testing/test_env.h"

namespace {

using parvel_test::SweepData;

TEST(UnzipPeerSizes, EveryPeerMethodReadsBackExactlyAcrossTheBuffers) {
  struct Peer {
    const char* label;
    std::vector<std::string> args;  // the archive and the names follow
  };
  const std::vector<Peer> peers = {
      {"zip -1", {"zip", "-q1"}},
      {"zip -9", {"zip", "-q9"}},
      {"7zz Deflate", {"7zz", "a", "-bso0", "-bsp0", "-tzip", "-mm=Deflate"}},
      {"7zz Deflate64", {"7zz", "a", "-bso0", "-bsp0", "-tzip", "-mm=Deflate64"}},
  };
  for (const Peer& peer : peers)
    if (!parvel_test::HaveTool(peer.args[0])) GTEST_SKIP() << peer.args[0] << " is not installed";
  const std::string src = parvel_test::MakeDir("sweep");
  std::vector<std::string> names;
  for (std::size_t size : parvel_test::SizesAround({64 << 10, 256 << 10, 512 << 10})) {
    for (SweepData kind : {SweepData::Repetitive, SweepData::Random}) {
      names.push_back(std::string(parvel_test::SweepName(kind)) + "-" + std::to_string(size));
      parvel_test::WriteFile(src + "/" + names.back(), parvel_test::SweepBytes(kind, size));
    }
  }
  const auto expected = unzip_test::TreeFiles(src);
  for (const Peer& peer : peers) {
    SCOPED_TRACE(peer.label);
    const std::string archive = parvel_test::MakeDir("archive") + "/sweep.zip";
    std::vector<std::string> argv = peer.args;
    argv.push_back(archive);
    argv.insert(argv.end(), names.begin(), names.end());
    ASSERT_EQ(parvel_test::RunTool(argv, nullptr, src), 0);
    const std::string out = parvel_test::MakeDir("out");
    unzip_test::Extract extract(archive, nullptr, out);
    EXPECT_EQ(extract.Run(), 0);
    const auto got = unzip_test::TreeFiles(out);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, expected[i].first);
      EXPECT_TRUE(got[i].second == expected[i].second) << got[i].first;
    }
  }
}

}  // namespace
