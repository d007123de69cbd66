// ARJ archives made by arj, through libParvelEngine.so as the programs load it from the suite folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/engine/engine_loader.h"
#include "engine/formats/arj/arj_test_fixtures.h"
#include "testing/test_env.h"

namespace {

using parvel_test::ReadFile;

std::vector<std::string> g_texts;

std::int32_t KeepText(std::uint32_t, const char* text, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                      std::string*, std::string*, std::int32_t*) {
  g_texts.emplace_back(text ? text : "");
  return 0;
}

// The engine as the programs load it from the suite folder, reporting to KeepText; arj makes the archives.
class ArjThroughEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    PARVEL_REQUIRE_TOOL("arj");
    const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
    ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
    engine_ = binding.engine;
    engine_->SetCallback(KeepText);
  }
  IArchiveEngine* engine_ = nullptr;
};

TEST_F(ArjThroughEngine, OpensListsTestsAndExtracts) {
  IArchiveEngine& engine = *engine_;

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

// The volumes after the first of a set made by arj open by their content, whatever their extension: a
// piece of a split file then fails by the volume it needs, the reader's own words. A file named as a
// volume that holds no ARJ archive stays unrecognised.
TEST_F(ArjThroughEngine, LaterVolumesOfASetOpenByTheirContent) {
  IArchiveEngine& engine = *engine_;

  const std::string source = parvel_test::MakeDir("volume-source");
  parvel_test::WriteFile(source + "/a.txt", "alpha\n");
  parvel_test::WriteFile(source + "/big.bin", arj_test::NoiseBytes(120000, 3));
  const std::string dir = parvel_test::MakeDir("volumes");
  ASSERT_EQ(arj_test::RunArjAdd(source, dir + "/vol.arj", {"-v50K"}, {"a.txt", "big.bin"}), 0);
  ASSERT_TRUE(std::filesystem::exists(dir + "/vol.a02"));
  const struct {
    const char* name;
    const char* failure;
  } cases[] = {{"vol.a01", "Skipping 'big.bin': continues in the next volume vol.a02"},
               {"vol.a02", "Skipping 'big.bin': continues from the previous volume vol.a01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string volume = dir + "/" + c.name;
    std::uint32_t count = 0;
    std::int32_t type = 0;
    ASSERT_EQ(engine.OpenArchive(volume.c_str(), &count, &type), 0);
    EXPECT_EQ(type, ArchiveType::ARJ);
    EXPECT_EQ(count, 1u);
    g_texts.clear();
    EXPECT_EQ(engine.TestArchive(type, volume.c_str()), 1);
    EXPECT_NE(std::find(g_texts.begin(), g_texts.end(), c.failure), g_texts.end());
  }

  const std::string other = dir + "/other.a01";
  parvel_test::WriteFile(other, "no archive here, only text of about this length\n");
  std::uint32_t count = 0;
  std::int32_t type = 0;
  EXPECT_NE(engine.OpenArchive(other.c_str(), &count, &type), 0);
}

}  // namespace
