/*
 * Checks the engine object first through the factory linked into the test, then through the built
 * shared library loaded with dlopen. Each object follows one ownership path: the factory hands it
 * out, a successful query takes the first reference, and the Release that returns 0 ends its use.
 */
#include "engine/archive_engine_object.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "testing/test_env.h"

namespace {

TEST(InstantiateEngineClass, FactoryResults) {
  // A marker that is never dereferenced: finding it unchanged after the two refused calls proves
  // that a failure leaves the caller's pointer alone.
  void* object = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(InstantiateEngineClass(&IID_IArchiveEngine, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(InstantiateEngineClass(&IID_IUnknown, nullptr, &object), E_NOINTERFACE);
  EXPECT_EQ(InstantiateEngineClass(nullptr, nullptr, &object), E_NOINTERFACE);
  EXPECT_EQ(object, reinterpret_cast<void*>(0x1));
  ASSERT_EQ(InstantiateEngineClass(&IID_IArchiveEngine, nullptr, &object), S_OK);
  auto* engine = static_cast<IArchiveEngine*>(object);
  // The factory adds no reference: the host's query makes it 1, one Release frees the object.
  void* queried = nullptr;
  ASSERT_EQ(engine->QueryInterface(IID_IArchiveEngine, &queried), S_OK);
  EXPECT_EQ(queried, object);
  EXPECT_EQ(engine->AddRef(), 2);
  EXPECT_EQ(engine->Release(), 1);
  EXPECT_EQ(engine->Release(), 0);
}

TEST(CArchiveEngine, QueryInterfaceAndSelection) {
  void* object = nullptr;
  ASSERT_EQ(InstantiateEngineClass(&IID_IArchiveEngine, nullptr, &object), S_OK);
  auto* engine = static_cast<IArchiveEngine*>(object);
  void* out = reinterpret_cast<void*>(0x2);
  const Guid other{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_EQ(engine->QueryInterface(other, &out), E_NOINTERFACE);
  EXPECT_EQ(out, reinterpret_cast<void*>(0x2));
  EXPECT_EQ(engine->QueryInterface(IID_IArchiveEngine, nullptr), E_INVALIDARG);
  // The two failed queries above took no reference, so this one makes the count 1 and the closing
  // Release returns 0.
  ASSERT_EQ(engine->QueryInterface(IID_IUnknown, &out), S_OK);

  ItemSelectionVector selection{{BStr::FromUtf8("docs/*.txt"), 1, 2}};
  engine->SetSelection(&selection);
  // Changing the caller's vector after the call shows that the engine holds its own copy; a kept
  // pointer would read back "changed".
  selection[0].name = BStr::FromUtf8("changed");
  ASSERT_EQ(engine->GetSelection().size(), 1u);
  EXPECT_EQ(engine->GetSelection()[0].name.ToUtf8(), "docs/*.txt");
  EXPECT_EQ(engine->GetSelection()[0].first, 1);
  // An empty selection replaces the earlier one instead of being ignored.
  ItemSelectionVector empty;
  engine->SetSelection(&empty);
  EXPECT_TRUE(engine->GetSelection().empty());
  EXPECT_EQ(engine->Release(), 0);
}

TEST(EngineLibrary, LoadsByAbsolutePathAndExportsOnlyTheFactory) {
  const std::string path = parvel_test::SuiteDir() + "/" + kEngineLibraryFile;
  // RTLD_NOW makes a missing function symbol fail here, with dlerror to explain it, and not at
  // some later call.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto factory = reinterpret_cast<InstantiateEngineClassFn>(dlsym(library, kEngineExportName));
  ASSERT_NE(factory, nullptr);
  // The mangled name of RegisteredFormats(): finding it would mean an internal function is visible
  // to the host.
  EXPECT_EQ(dlsym(library, "_Z17RegisteredFormatsv"), nullptr);
  void* object = nullptr;
  ASSERT_EQ(factory(&IID_IArchiveEngine, nullptr, &object), S_OK);
  auto* engine = static_cast<IArchiveEngine*>(object);
  void* queried = nullptr;
  ASSERT_EQ(engine->QueryInterface(IID_IArchiveEngine, &queried), S_OK);
  // The library carries its formats: a tar made here is recognised through it.
  const std::string dir = parvel_test::MakeDir("lib");
  parvel_test::WriteFile(dir + "/a.txt", "a");
  // Run inside the folder, so the stored name is the bare "a.txt" compared below.
  ASSERT_EQ(parvel_test::RunTool({"tar", "-cf", dir + "/x.tar", "a.txt"}, nullptr, dir), 0);
  std::uint32_t count = 0;
  std::int32_t type = 0;
  EXPECT_EQ(engine->OpenArchive((dir + "/x.tar").c_str(), &count, &type), 0);
  EXPECT_EQ(type, ArchiveType::TAR);
  EXPECT_EQ(count, 1u);
  ArchiveItemVector items;
  EXPECT_EQ(engine->ListItems((dir + "/x.tar").c_str(), &items, &count, type), 0);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].Name(), "a.txt");
  EXPECT_EQ(engine->Release(), 0);
  // The host never unloads the library; neither does this test.
}

}  // namespace
