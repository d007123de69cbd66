// LHA archives through the archive dispatcher and libParvelEngine.so, as the programs use them: made
// with the engine's own add, checked by Debian's lha, then listed, tested, extracted and deleted from.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/engine/archive_dispatcher.h"
#include "common/engine/engine_loader.h"
#include "testing/test_env.h"

namespace {

using parvel_test::ReadFile;

// The steps build on one archive on disk, so their order matters: what a later step needs is an
// ASSERT, which ends the test, and the rest are EXPECTs.
TEST(LhaThroughTheDispatcher, AddsListsTestsExtractsAndDeletes) {
  PARVEL_REQUIRE_TOOL("lha");
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  const std::string src = parvel_test::MakeDir("src");
  parvel_test::WriteFile(src + "/a.txt", "alpha\n");
  // 70000 bytes is more than 16 bits can count (65535), so a size cut to 16 bits would show when
  // the extracted file is compared.
  parvel_test::WriteFile(src + "/docs/b.txt", std::string(70000, 'b'));
  const std::string archive = parvel_test::ScratchDir() + "/Sample.LZH";

  CArchiveDispatcher dispatcher(nullptr, nullptr, nullptr, binding.engine);
  const std::string spec = src + "/a.txt " + src + "/docs";
  ASSERT_EQ(dispatcher.AddItems(ArchiveType::LZH, archive.c_str(), "", spec.c_str(), "", "", "", 0, "", 0, 0, 5, 1, 0),
            0);
  std::string report;
  // A second program judges the archive here, so a mistake that the engine makes alike in writing
  // and reading does not pass unseen.
  EXPECT_EQ(parvel_test::RunTool({"lha", "t", archive}, &report), 0) << report;

  std::int32_t count = 0, type = 0;
  ASSERT_EQ(dispatcher.OpenArchive(archive.c_str(), &count, &type, nullptr), 0);
  EXPECT_EQ(type, ArchiveType::LZH);
  // Two files went in, yet three items are expected: the folder docs counts as one of its own,
  // ahead of the file in it.
  EXPECT_EQ(count, 3);
  ArchiveItemVector items;
  ASSERT_EQ(dispatcher.ListItems(archive.c_str(), &items, &count, &type, nullptr), 0);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].Name(), "docs/b.txt");
  EXPECT_EQ(dispatcher.TestArchive(type, archive.c_str(), ""), 0);
  const std::string out = parvel_test::MakeDir("out");
  ASSERT_EQ(dispatcher.ExtractItems(type, archive.c_str(), "", out.c_str(), "", "", 1, 1, 3), 0);
  EXPECT_EQ(ReadFile(out + "/docs/b.txt"), std::string(70000, 'b'));
  EXPECT_EQ(dispatcher.DeleteItems(type, archive.c_str(), "a.txt", 0), 0);
  const std::string again = parvel_test::MakeDir("again");
  // Unpacked by lha into a fresh folder, so nothing left in out by the engine's own extraction can
  // satisfy the checks on what the deletion kept.
  ASSERT_EQ(parvel_test::RunTool({"lha", "xq", archive}, &report, again), 0) << report;
  EXPECT_EQ(ReadFile(again + "/docs/b.txt"), std::string(70000, 'b'));
  EXPECT_FALSE(std::filesystem::exists(again + "/a.txt"));
}

}  // namespace
