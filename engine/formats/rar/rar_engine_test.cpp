// A RAR archive built in the test, through the archive dispatcher and libParvelEngine.so.
#include <gtest/gtest.h>

#include "common/engine/archive_dispatcher.h"
#include "common/engine/engine_loader.h"
#include "platform/unrar/rar_test_archives.h"
#include "testing/test_env.h"

namespace {

TEST(RarThroughTheDispatcher, OpensListsTestsAndExtracts) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  // The upper-case extension is deliberate input here, as the other test opens a ".rar": both
  // spellings have to reach the RAR reader.
  const std::string rar = parvel_test::ScratchDir() + "/Sample.RAR";
  // The second member sits in a folder that extraction has to make, and its 70000 bytes are more
  // than a 16-bit size can hold.
  parvel_test::WriteFile(rar, rar_test::StoredRar5({{"a.txt", "alpha\n"}, {"docs/b.txt", std::string(70000, 'b')}}));

  CArchiveDispatcher dispatcher(nullptr, nullptr, nullptr, binding.engine);
  // OpenArchive fills in both cells, and the type it reports is what the later calls are given to
  // choose the reader.
  std::int32_t count = 0, type = 0;
  ASSERT_EQ(dispatcher.OpenArchive(rar.c_str(), &count, &type, nullptr), 0);
  EXPECT_EQ(type, ArchiveType::RAR);
  EXPECT_EQ(count, 2);
  ArchiveItemVector items;
  ASSERT_EQ(dispatcher.ListItems(rar.c_str(), &items, &count, &type, nullptr), 0);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(dispatcher.TestArchive(type, rar.c_str(), ""), 0);
  const std::string out = parvel_test::MakeDir("out");
  ASSERT_EQ(dispatcher.ExtractItems(type, rar.c_str(), "", out.c_str(), "", "", 1, 1, OverwriteMode::Skip), 0);
  EXPECT_EQ(parvel_test::ReadFile(out + "/docs/b.txt"), std::string(70000, 'b'));
  // A RAR archive can be listed, tested and extracted, but a request to delete from it is answered
  // with -1.
  EXPECT_EQ(dispatcher.DeleteItems(type, rar.c_str(), "a.txt", 0), -1);
}

// An archive without files is recognised as an empty RAR archive, not passed on as unknown.
TEST(RarThroughTheDispatcher, AnArchiveWithoutFilesIsEmpty) {
  const EngineBinding binding = LoadArchiveEngine(parvel_test::SuiteDir() + "/" + kEngineLibraryFile, nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  // The archive's one item is marked as a service record, so it must not be counted as a file.
  rar_test::Item recovery("RR", std::string(64, '\x5A'));
  recovery.service = true;
  const std::string rar = parvel_test::ScratchDir() + "/Empty.rar";
  parvel_test::WriteFile(rar, rar_test::StoredRar5({recovery}));
  CArchiveDispatcher dispatcher(nullptr, nullptr, nullptr, binding.engine);
  // The count starts at -1 so that the 0 expected below can only have been written by OpenArchive.
  std::int32_t count = -1, type = 0;
  ASSERT_EQ(dispatcher.OpenArchive(rar.c_str(), &count, &type, nullptr), 0);
  EXPECT_EQ(type, ArchiveType::RAR);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(dispatcher.TestArchive(type, rar.c_str(), ""), 0);
}

}  // namespace
