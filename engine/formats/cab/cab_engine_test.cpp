// Cabinets made by gcab through the archive dispatcher and libParvelEngine.so, as the programs use them.
#include <gtest/gtest.h>

#include "common/engine/archive_dispatcher.h"
#include "common/engine/engine_loader.h"
#include "testing/test_env.h"

namespace {

using parvel_test::ReadFile;

TEST(CabThroughTheDispatcher, OpensListsTestsAndExtracts) {
  PARVEL_REQUIRE_TOOL("gcab");
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  const std::string src = parvel_test::MakeDir("src");
  parvel_test::WriteFile(src + "/a.txt", "alpha\n");
  parvel_test::WriteFile(src + "/docs/b.txt", std::string(70000, 'b'));
  const std::string cab = parvel_test::ScratchDir() + "/Sample.CAB";
  ASSERT_EQ(parvel_test::RunTool({"gcab", "-cz", cab, "a.txt", "docs/b.txt"}, nullptr, src), 0);

  CArchiveDispatcher dispatcher(nullptr, nullptr, nullptr, binding.engine);
  std::int32_t count = 0, type = 0;
  ASSERT_EQ(dispatcher.OpenArchive(cab.c_str(), &count, &type, nullptr), 0);
  EXPECT_EQ(type, ArchiveType::CAB);
  EXPECT_EQ(count, 2);
  ArchiveItemVector items;
  ASSERT_EQ(dispatcher.ListItems(cab.c_str(), &items, &count, &type, nullptr), 0);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1].Name(), "docs/b.txt");
  EXPECT_EQ(dispatcher.TestArchive(type, cab.c_str(), ""), 0);
  const std::string out = parvel_test::MakeDir("out");
  ASSERT_EQ(dispatcher.ExtractItems(type, cab.c_str(), "", out.c_str(), "", "", 1, 1, 2), 0);
  EXPECT_EQ(ReadFile(out + "/docs/b.txt"), std::string(70000, 'b'));
  EXPECT_EQ(dispatcher.DeleteItems(type, cab.c_str(), "a.txt", 0), -1);
}

}  // namespace
