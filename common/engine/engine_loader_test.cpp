#include "common/engine/engine_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "testing/test_env.h"

namespace {

// The variants share one file name and differ by folder, so the path alone picks the behaviour.
std::string FakeEngine(const char* variant) {
  return std::string(PARVEL_FAKE_ENGINE_DIR) + "/" + variant + "/" + kEngineLibraryFile;
}

struct FailureCase {
  const char* label;
  std::string path;
  EngineLoadStatus status;
  // True just for the refused interface query: by then the factory has made an object, and the
  // binding keeps it.
  bool objectMade;
};

TEST(EngineLoader, EachMissingPieceGivesItsOwnFailure) {
  const std::string empty = parvel_test::MakeDir("empty");
  const std::string garbage = parvel_test::MakeDir("garbage") + "/" + kEngineLibraryFile;
  parvel_test::WriteFile(garbage, "not a shared library\n");
  const FailureCase cases[] = {
      {"no file", empty + "/" + kEngineLibraryFile, EngineLoadStatus::LibraryMissing, false},
      {"bare name", kEngineLibraryFile, EngineLoadStatus::LibraryMissing, false},
      {"relative path", "./" + std::string(kEngineLibraryFile), EngineLoadStatus::LibraryMissing, false},
      {"not a library", garbage, EngineLoadStatus::LibraryMissing, false},
      {"no export", FakeEngine("no_export"), EngineLoadStatus::ExportMissing, false},
      {"no object", FakeEngine("no_object"), EngineLoadStatus::ObjectNotMade, false},
      {"no interface", FakeEngine("no_interface"), EngineLoadStatus::InterfaceMissing, true},
  };
  for (const FailureCase& c : cases) {
    const EngineBinding binding = LoadArchiveEngine(c.path, nullptr);
    EXPECT_EQ(binding.status, c.status) << c.label;
    EXPECT_EQ(binding.engine, nullptr) << c.label;
    EXPECT_EQ(binding.object != nullptr, c.objectMade) << c.label;
    EXPECT_FALSE(binding.detail.empty()) << c.label;
  }
}

TEST(EngineLoader, WorkingEngineIsQueriedOnceAndSpeaksAcrossTheBoundary) {
  const EngineBinding binding = LoadArchiveEngine(FakeEngine("working"), nullptr);
  ASSERT_EQ(binding.status, EngineLoadStatus::Loaded) << binding.detail;
  ASSERT_NE(binding.engine, nullptr);
  EXPECT_EQ(static_cast<void*>(binding.engine), binding.object);
  // Count 0 from the factory, 1 after the one query: the next reference is the second.
  EXPECT_EQ(binding.engine->AddRef(), 2);
  // Gives back the reference taken above, so the one held by the binding remains.
  EXPECT_EQ(binding.engine->Release(), 1);

  std::uint32_t count = 0;
  std::int32_t type = 0;
  EXPECT_EQ(binding.engine->OpenArchive("/some/archive.tar", &count, &type), 0);
  EXPECT_EQ(type, ArchiveType::TAR);
  // Records made inside the library are appended to, and later freed by, the caller's vector.
  ArchiveItemVector items(1);
  EXPECT_EQ(binding.engine->ListItems("/some/archive.tar", &items, &count, type), 0);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].Name(), "folder/second.txt");
  items.clear();

  using CallsFn = const char* (*)();
  auto calls = reinterpret_cast<CallsFn>(::dlsym(binding.library, "FakeEngineCalls"));
  ASSERT_NE(calls, nullptr);
  // No SetCallback appears because nothing but the two direct calls reached this library; 4101 is
  // the TAR type passed on from OpenArchive.
  EXPECT_STREQ(calls(), "OpenArchive;ListItems(4101);");
}

}  // namespace
