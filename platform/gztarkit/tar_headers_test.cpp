#include "platform/gztarkit/tar_headers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/gztarkit/tar_format.h"
#include "testing/test_env.h"

namespace {

using namespace gtkit;
using namespace parvel_test;

// The names a walk gives, and how it ended.
struct Names {
  int end = 0;
  std::vector<std::string> names;
};

// counting: the walk is asked for no names (each entry then shows as an empty one).
Names QuickWalk(const std::string& path, bool counting = false) {
  Names out;
  TarHeaderWalk walk;
  if ((out.end = walk.Open(path)) != kOk) return out;
  std::string name;
  while ((out.end = walk.Next(counting ? nullptr : &name)) == kOk) out.names.push_back(name);
  return out;
}

Names FullWalk(const std::string& path) {
  Names out;
  TarReader reader;
  if ((out.end = reader.Open(path, TarReader::Use::Headers)) != kOk) return out;
  TarEntry entry;
  while ((out.end = reader.Next(entry)) == kOk) out.names.push_back(entry.name);
  return out;
}

class TarHeaders : public ::testing::Test {
 protected:
  void SetUp() override {
    tree = MakeDir("tree");
    MakeDir("tree/sub");
    WriteFile(tree + "/sub/a.txt", "alpha\n");
    WriteFile(tree + "/sub/big.bin", std::string(200000, 'b'));  // data past the quick walk's reads
    WriteFile(tree + "/gr\xC3\xBC\xC3\x9F.txt", "utf8\n");
    const std::string deep = std::string(90, 'd') + "/" + std::string(90, 'e');
    MakeDir("tree/" + std::string(90, 'd'));
    MakeDir("tree/" + deep);
    WriteFile(tree + "/" + deep + "/" + std::string(120, 'n') + ".txt", "long\n");  // past 100 and 255 bytes
    symlink(std::string(150, 't').c_str(), (tree + "/far-link").c_str());           // a long link target
    link((tree + "/sub/a.txt").c_str(), (tree + "/hard").c_str());
  }
  std::string Make(const std::string& name, std::vector<std::string> argv) {
    const std::string archive = MakeDir("out") + "/" + name + ".tar";
    argv.insert(argv.end(), {"-f", archive, "sub", "gr\xC3\xBC\xC3\x9F.txt", std::string(90, 'd'), "far-link", "hard"});
    EXPECT_EQ(RunTool(argv, nullptr, tree), 0) << name;
    return archive;
  }
  std::string tree;
};

// Every archive the usual tools write: the quick walk reaches the end block with the full reader's
// names in the full reader's order (long names and link targets in each tool's own form, pax names,
// hard links, a large entry skipped).
TEST_F(TarHeaders, TheQuickWalkAgreesWithTheFullReader) {
  PARVEL_REQUIRE_TOOL("bsdtar");
  const std::vector<std::pair<std::string, std::vector<std::string>>> tools = {
      {"bsdtar-pax", {"bsdtar", "--format", "pax", "-c"}},
      {"bsdtar-gnutar", {"bsdtar", "--format", "gnutar", "-c"}},
      {"tar-gnu", {"tar", "--format=gnu", "-c"}},
      {"tar-posix", {"tar", "--format=posix", "-c"}},
  };
  for (const auto& [name, argv] : tools) {
    const std::string archive = Make(name, argv);
    const Names quick = QuickWalk(archive), full = FullWalk(archive);
    EXPECT_EQ(quick.end, TarHeaderWalk::kEnd) << name;
    EXPECT_EQ(full.end, 1) << name;
    EXPECT_EQ(quick.names, full.names) << name;
    EXPECT_EQ(quick.names.size(), 9u) << name;
    const Names counted = QuickWalk(archive, true);
    EXPECT_EQ(counted.end, TarHeaderWalk::kEnd) << name;
    EXPECT_EQ(counted.names.size(), quick.names.size()) << name;
  }
}

// The walk's reads grow over runs of small entries and shrink over large ones, so headers, long names
// and pax records fall at every place of a read: the walk still gives the full reader's names.
TEST_F(TarHeaders, TheQuickWalkAgreesWhereverItsReadsEnd) {
  PARVEL_REQUIRE_TOOL("bsdtar");
  const std::string root = MakeDir("walked");
  MakeDir("walked/many");
  struct Run {
    int files;
    std::size_t size;
  };
  const Run runs[] = {{60, 100}, {12, 50000}, {40, 700}, {6, 9000}, {30, 0}, {8, 20000}, {50, 1500}, {3, 70000}};
  // Named on the command line in this order: a folder would be stored in the order its names are read.
  std::vector<std::string> names;
  for (int round = 0; round < 3; ++round) {
    for (const Run& run : runs) {
      for (int i = 0; i < run.files; ++i) {
        const std::size_t n = names.size();
        // Every third name is longer than a header's field: a long-name block, or pax records.
        std::string name = "many/f" + std::to_string(n);
        if (n % 3 == 0) name += "-" + std::string(100 + n % 150, 'x');
        WriteFile(root + "/" + name, std::string(run.size + n % 7, static_cast<char>('a' + n % 26)));
        names.push_back(name);
      }
    }
  }
  const std::vector<std::pair<std::string, std::vector<std::string>>> tools = {
      {"bsdtar-pax", {"bsdtar", "--format", "pax", "-cf"}},
      {"tar-gnu", {"tar", "--format=gnu", "-cf"}},
  };
  for (const auto& [name, argv] : tools) {
    std::vector<std::string> command = argv;
    const std::string archive = MakeDir("out") + "/many-" + name + ".tar";
    command.push_back(archive);
    command.insert(command.end(), names.begin(), names.end());
    ASSERT_EQ(RunTool(command, nullptr, root), 0) << name;
    const Names quick = QuickWalk(archive), full = FullWalk(archive);
    EXPECT_EQ(quick.end, TarHeaderWalk::kEnd) << name;
    EXPECT_EQ(full.end, 1) << name;
    EXPECT_EQ(quick.names, names) << name;
    EXPECT_EQ(full.names, names) << name;
  }
}

// What the quick walk cannot be sure of is never passed as whole: cut short anywhere, a header that does
// not add up, no end block, entry types it does not take (sparse files), headers without the ustar magic.
TEST_F(TarHeaders, WhatItIsNotSureOfGoesToTheFullReader) {
  const std::string good = ReadFile(Make("good", {"tar", "--format=gnu", "-c"}));
  const std::size_t lastHeader = good.find("hard");
  ASSERT_EQ(lastHeader % 512, 0u);
  std::string badSum = good;
  badSum[0] ^= 1;
  std::vector<std::pair<std::string, std::string>> cases = {
      {"cut in a header", good.substr(0, 512 + 100)},
      {"cut in the data of the large entry", good.substr(0, good.find(std::string(512, 'b')) + 1024)},
      {"a header that does not add up", badSum},
      {"no end block", good.substr(0, lastHeader + 512)},
  };
  WriteFile(tree + "/sparse", "");
  ASSERT_EQ(truncate((tree + "/sparse").c_str(), 1 << 20), 0);
  cases.emplace_back(
      "a sparse file", ReadFile([&] {
        const std::string archive = MakeDir("sparse") + "/s.tar";
        EXPECT_EQ(RunTool({"tar", "--format=gnu", "--sparse", "-cf", archive, "sparse"}, nullptr, tree), 0);
        return archive;
      }()));
  cases.emplace_back("the old header without magic", ReadFile([&] {
                       const std::string archive = MakeDir("v7") + "/v7.tar";
                       EXPECT_EQ(RunTool({"tar", "--format=v7", "-cf", archive, "sub/a.txt"}, nullptr, tree), 0);
                       return archive;
                     }()));
  for (const auto& [what, bytes] : cases) {
    const std::string path = MakeDir("damaged") + "/d.tar";
    WriteFile(path, bytes);
    EXPECT_EQ(QuickWalk(path).end, TarHeaderWalk::kUnsure) << what;
    EXPECT_EQ(QuickWalk(path, true).end, TarHeaderWalk::kUnsure) << what;
  }
}

}  // namespace
