// ARJ archives made by arj, through libParvelEngine.so as the programs load it from the suite folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/engine/engine_loader.h"
#include "engine/formats/arj/arj_test_fixtures.h"
#include "testing/test_env.h"

namespace {

using parvel_test::ReadFile;

TEST(ArjThroughEngine, OpensListsTestsAndExtracts) {
  PARVEL_REQUIRE_TOOL("arj");
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(nullptr);

  const std::string source = parvel_test::MakeDir("source");
  arj_test::WriteSampleTree(source);
  const std::string commentFile = parvel_test::ScratchDir() + "/comment.txt";
  parvel_test::WriteFile(commentFile, "made for the engine\n");
  const std::string archive = parvel_test::ScratchDir() + "/sample.arj";
  ASSERT_EQ(arj_test::RunArjAdd(source, archive, {"-r", "-m2", "-z" + commentFile}, {"."}), 0);

  std::uint32_t count = 0;
  std::int32_t type = 0;
  ASSERT_EQ(engine.OpenArchive(archive.c_str(), &count, &type), 0);
  EXPECT_EQ(type, ArchiveType::ARJ);
  EXPECT_EQ(count, 6u);

  ArchiveItemVector items;
  ASSERT_EQ(engine.ListItems(archive.c_str(), &items, &count, type), 0);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(engine.TestArchive(type, archive.c_str()), 0);

  ArchiveInfoRecord info;
  ASSERT_EQ(engine.GetArchiveInfo(type, archive.c_str(), &info), 0);
  EXPECT_EQ(info.comment.ToUtf8(), "made for the engine\n");
  EXPECT_EQ(info.fileCount, 6u);

  ItemSelectionVector selection = {{BStr::FromUtf8("sub/*.*"), 0, 0}};
  engine.SetSelection(&selection);
  const std::string out = parvel_test::MakeDir("out");
  ASSERT_EQ(engine.ExtractItems(type, archive.c_str(), "", out.c_str(), "", "", 1, 1, 1), 0);
  for (const char* name : {"sub/r.bin", "sub/mixed.txt", "sub/deep/seq.txt"}) {
    EXPECT_EQ(ReadFile(out + "/" + name), ReadFile(source + "/" + name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(out + "/a.txt"));
  EXPECT_EQ(engine.DeleteItems(type, archive.c_str(), "a.txt", 0), -1);
}

}  // namespace
