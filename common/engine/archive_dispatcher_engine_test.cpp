// The real libParvelEngine.so of the laid-out suite, bound through the loader and driven through the
// dispatcher on archives made by tar and gzip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/engine/archive_dispatcher.h"
#include "common/engine/engine_loader.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::RunTool;

// Sorting makes the comparison independent of the listing order, so the expected names in each
// case must be written in sorted order too: docs/two.txt before one.txt.
std::vector<std::string> Names(const ArchiveItemVector& items) {
  std::vector<std::string> names;
  for (const ArchiveItemRecord& item : items) names.emplace_back(item.Name());
  std::sort(names.begin(), names.end());
  return names;
}

class DispatcherOnTheEngine : public ::testing::Test {
 protected:
  // A fatal assertion here keeps the test body from running, so the body can rely on a loaded
  // engine and a complete tree.
  void SetUp() override {
    const std::string library = parvel_test::SuiteDir() + "/" + kEngineLibraryFile;
    ASSERT_TRUE(fs::exists(library)) << library << " is not built";
    binding_ = LoadArchiveEngine(library, nullptr);
    ASSERT_EQ(binding_.status, EngineLoadStatus::Loaded) << binding_.detail;
    tree_ = parvel_test::MakeDir("tree");
    parvel_test::WriteFile(tree_ + "/one.txt", "first file\n");
    parvel_test::WriteFile(tree_ + "/docs/two.txt", std::string(5000, 'z'));
  }
  EngineBinding binding_;
  std::string tree_;
};

TEST_F(DispatcherOnTheEngine, OpensListsAndExtractsTarAndGzip) {
  PARVEL_REQUIRE_TOOL("tar");
  PARVEL_REQUIRE_TOOL("gzip");
  const std::string folder = parvel_test::MakeDir("archives");
  const std::string tar = folder + "/plain.tar";
  const std::string tgz = folder + "/packed.tgz";
  const std::string gz = folder + "/single.txt.gz";
  // The members are named relative to tree_, so the archive stores docs/two.txt rather than an
  // absolute path, which both the expected names and the extracted paths below depend on.
  ASSERT_EQ(RunTool({"tar", "-cf", tar, "one.txt", "docs/two.txt"}, nullptr, tree_), 0);
  ASSERT_EQ(RunTool({"tar", "-czf", tgz, "one.txt", "docs/two.txt"}, nullptr, tree_), 0);
  // gzip replaces its input with the .gz file, so a copy is packed and one.txt stays in the tree.
  // With -n no original name is stored in the header, so the expected single.txt can only come
  // from the archive's own file name.
  fs::copy_file(tree_ + "/one.txt", folder + "/single.txt");
  ASSERT_EQ(RunTool({"gzip", "-n", folder + "/single.txt"}), 0);

  CArchiveDispatcher dispatcher(nullptr, nullptr, nullptr, binding_.engine);
  // A gzip file of any name is one GZIP member (a .tgz shows the tar inside), and its listing leaves
  // the count alone; the dispatcher passes the engine's count through unchanged.
  struct Case {
    std::string path;
    std::int32_t type;
    std::vector<std::string> names;
    std::int32_t listedCount;
  };
  const Case cases[] = {
      {tar, ArchiveType::TAR, {"docs/two.txt", "one.txt"}, 2},
      {tgz, ArchiveType::GZIP, {"packed.tar"}, 0},
      {gz, ArchiveType::GZIP, {"single.txt"}, 0},
  };
  for (const Case& c : cases) {
    std::int32_t count = 0, type = 0;
    // Fatal, because the type reported here is what ListItems is routed by a few lines further on.
    ASSERT_EQ(dispatcher.OpenArchive(c.path.c_str(), &count, &type, nullptr), 0) << c.path;
    EXPECT_EQ(type, c.type) << c.path;
    ArchiveItemVector items;
    std::int32_t listed = 0;
    ASSERT_EQ(dispatcher.ListItems(c.path.c_str(), &items, &listed, &type, nullptr), 0) << c.path;
    EXPECT_EQ(listed, c.listedCount) << c.path;
    EXPECT_EQ(Names(items), c.names) << c.path;
  }

  const std::string dest = parvel_test::MakeDir("out");
  // Nothing has filled Selection(), so the engine gets an empty selection along with the *.*
  // pattern and a null name list, and both files are still expected. The recreateFolders argument
  // of 1 is what puts two.txt back under docs.
  EXPECT_EQ(dispatcher.ExtractItems(ArchiveType::TAR, tar.c_str(), "*.*", dest.c_str(), nullptr, nullptr, 1, 1, 3), 0);
  EXPECT_EQ(parvel_test::ReadFile(dest + "/docs/two.txt"), std::string(5000, 'z'));
  EXPECT_EQ(parvel_test::ReadFile(dest + "/one.txt"), "first file\n");

  // A file no side recognises opens nowhere.
  const std::string junk = folder + "/junk.bin";
  // The .bin extension bypasses the ZIP runner. The engine has already opened three archives
  // through this dispatcher, so the -1 is the engine's own refusal and not the answer for an
  // absent engine.
  parvel_test::WriteFile(junk, "not an archive of any kind\n");
  std::int32_t count = 0, type = 0;
  EXPECT_EQ(dispatcher.OpenArchive(junk.c_str(), &count, &type, nullptr), -1);
}

}  // namespace
