// Compiled-help files through libParvelEngine.so, as the archive window reaches them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "common/records/archive_engine.h"
#include "platform/chmkit/chm_test_fixture.h"
#include "testing/test_env.h"

namespace {

struct EngineReleaser {
  void operator()(IArchiveEngine* engine) const { engine->Release(); }
};

std::unique_ptr<IArchiveEngine, EngineReleaser> MakeEngine() {
  void* object = nullptr;
  EXPECT_EQ(InstantiateEngineClass(&IID_IArchiveEngine, nullptr, &object), S_OK);
  auto* engine = static_cast<IArchiveEngine*>(object);
  engine->AddRef();
  return std::unique_ptr<IArchiveEngine, EngineReleaser>(engine);
}

TEST(ChmThroughEngine, ListsAndExtractsWhatChmcmdCompiled) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const auto engine = MakeEngine();
  const std::string& path = chm_test::Fixture();
  std::uint32_t count = 0;
  std::int32_t type = 0;
  ASSERT_EQ(engine->OpenArchive(path.c_str(), &count, &type), 0);
  EXPECT_EQ(type, ArchiveType::CHM);

  ArchiveItemVector items;
  ASSERT_EQ(engine->ListItems(path.c_str(), &items, &count, type), 0);
  std::set<std::string> listed;
  for (const auto& item : items) listed.emplace(item.Name());
  const auto sources = chm_test::Sources();
  for (const auto& [name, bytes] : sources) EXPECT_TRUE(listed.count(name)) << name;

  EXPECT_EQ(engine->TestArchive(type, path.c_str()), 0);
  const std::string out = parvel_test::MakeDir("engine-out");
  ASSERT_EQ(engine->ExtractItems(type, path.c_str(), "", out.c_str(), "", "", 1, 1, 0), 0);
  for (const auto& [name, bytes] : sources) {
    EXPECT_TRUE(parvel_test::ReadFile(out + "/" + name) == bytes) << name;
  }
  EXPECT_EQ(engine->DeleteItems(type, path.c_str(), "index.html", 0), -1);  // read only
}

TEST(ChmThroughEngine, OnlyTheChmExtensionIsRecognised) {
  PARVEL_REQUIRE_TOOL("chmcmd");
  const auto engine = MakeEngine();
  const std::string renamed = parvel_test::MakeDir("renamed") + "/help.bin";
  std::filesystem::copy_file(chm_test::Fixture(), renamed);
  std::uint32_t count = 0;
  std::int32_t type = 0;
  EXPECT_EQ(engine->OpenArchive(renamed.c_str(), &count, &type), -1);
  EXPECT_EQ(type, -1);
}

}  // namespace
