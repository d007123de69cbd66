// Loads the GNOME Files module as the file manager does and asks its menu provider for the items of
// file-info objects made here, then activates an item and sees which program it starts.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <nautilus-extension.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry_store.h"
#include "testing/test_env.h"

namespace {

// A selected file as the file manager describes it: its location and whether it is a folder.
struct TestFileInfo {
  // GObject casts the instance by its address, so the parent has to stay the first member.
  GObject parent;
  GFile* location;
  gboolean folder;
};
struct TestFileInfoClass {
  GObjectClass parent;
};

GType test_file_info_get_type();

// The caller gets a reference of its own: SelectedPaths unrefs the location once it has the path,
// and without the extra reference Finalize would drop one that is already gone.
GFile* GetLocation(NautilusFileInfo* info) {
  return G_FILE(g_object_ref(reinterpret_cast<TestFileInfo*>(info)->location));
}
gboolean IsDirectory(NautilusFileInfo* info) { return reinterpret_cast<TestFileInfo*>(info)->folder; }
void FileInfoInterfaceInit(NautilusFileInfoInterface* iface) {
  iface->get_location = GetLocation;
  iface->is_directory = IsDirectory;
}
// The parent class is found from the object's own class, which reaches GObject's finalize because
// nothing derives from TestFileInfo.
void Finalize(GObject* object) {
  g_object_unref(reinterpret_cast<TestFileInfo*>(object)->location);
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

G_DEFINE_TYPE_WITH_CODE(TestFileInfo, test_file_info, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(NAUTILUS_TYPE_FILE_INFO, FileInfoInterfaceInit))
void test_file_info_class_init(TestFileInfoClass* klass) { G_OBJECT_CLASS(klass)->finalize = Finalize; }
void test_file_info_init(TestFileInfo*) {}

// Takes over the location's reference, which Finalize drops. The returned info carries one
// reference, released by nautilus_file_info_list_free together with the list it sits in.
NautilusFileInfo* NewInfo(GFile* location, bool folder) {
  auto* info = static_cast<TestFileInfo*>(g_object_new(test_file_info_get_type(), nullptr));
  info->location = location;
  info->folder = folder;
  return NAUTILUS_FILE_INFO(info);
}

// The module's types are registered on a type module, as the file manager's loader does it.
struct TestTypeModule {
  GTypeModule parent;
};
struct TestTypeModuleClass {
  GTypeModuleClass parent;
};
G_DEFINE_TYPE(TestTypeModule, test_type_module, G_TYPE_TYPE_MODULE)
void test_type_module_class_init(TestTypeModuleClass* klass) {
  // g_type_module_use calls load and fails when it returns FALSE. There is nothing left to load,
  // as SetUpTestSuite has already opened the library with dlopen.
  G_TYPE_MODULE_CLASS(klass)->load = [](GTypeModule*) -> gboolean { return TRUE; };
  G_TYPE_MODULE_CLASS(klass)->unload = [](GTypeModule*) {};
}
void test_type_module_init(TestTypeModule*) {}

// g_object_get hands out a copy of the string, so it is freed here; an unset property reads as
// empty text.
std::string Property(gpointer item, const char* name) {
  char* value = nullptr;
  g_object_get(item, name, &value, nullptr);
  std::string text = value ? value : "";
  g_free(value);
  return text;
}

class ShellMenuModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // RTLD_NOW makes an unresolved function fail here, not at a later call. The handle is not
    // closed, because the registered type keeps pointers to functions in the library.
    void* library = dlopen(PARVEL_SHELLMENU_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto initialize = reinterpret_cast<void (*)(GTypeModule*)>(dlsym(library, "nautilus_module_initialize"));
    auto listTypes = reinterpret_cast<void (*)(const GType**, int*)>(dlsym(library, "nautilus_module_list_types"));
    ASSERT_NE(initialize, nullptr);
    ASSERT_NE(listTypes, nullptr);
    ASSERT_NE(dlsym(library, "nautilus_module_shutdown"), nullptr);
    auto* module = G_TYPE_MODULE(g_object_new(test_type_module_get_type(), nullptr));
    ASSERT_TRUE(g_type_module_use(module));
    // initialize has to run before listTypes, which reports provider_type, and that is 0 until the
    // type is registered.
    initialize(module);
    const GType* types = nullptr;
    int count = 0;
    listTypes(&types, &count);
    ASSERT_EQ(count, 1);
    providerType = types[0];
  }

  void SetUp() override {
    ASSERT_NE(providerType, 0u);
    EXPECT_STREQ(g_type_name(providerType), "ParvelOstrelShellCntxMenu");
    provider = static_cast<GObject*>(g_object_new(providerType, nullptr));
    ASSERT_TRUE(NAUTILUS_IS_MENU_PROVIDER(provider));
  }
  void TearDown() override { g_object_unref(provider); }

  void SetOptions(bool cascade) {
    const char* key = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10\\Settings\\ShellCntxMenuOptions";
    for (const char* name :
         {"ShellCntxMenusUsage", "ShellCntxUseAddMenuItem1", "ShellCntxUseAddMenuItem2", "ShellCntxUseAddMenuItem3",
          "ShellCntxUseExtractionMenuItem1", "ShellCntxUseExtractionMenuItem2", "ShellCntxUseExtractionMenuItem3"})
      ASSERT_EQ(store.SetDword(key, name, 1), registry::kOk);
    ASSERT_EQ(store.SetDword(key, "ShellCntxCascadeMenus", cascade ? 1 : 0), registry::kOk);
  }

  // The labels of the items the provider gives for these local paths (folders end in "/").
  std::vector<std::string> Labels(const std::vector<std::string>& paths, GList** keep = nullptr) {
    GList* files = nullptr;
    for (const std::string& path : paths) {
      // The trailing slash is what marks a folder here, and back() needs a path that is not empty.
      const bool folder = path.back() == '/';
      files = g_list_append(files, NewInfo(g_file_new_for_path(path.c_str()), folder));
    }
    GList* items = nautilus_menu_provider_get_file_items(NAUTILUS_MENU_PROVIDER(provider), files);
    // The infos can go before the items are used: the module has copied the paths into each item's
    // ItemCommand.
    nautilus_file_info_list_free(files);
    std::vector<std::string> labels;
    for (GList* node = items; node; node = node->next) labels.push_back(Property(node->data, "label"));
    // With keep, the list and its item references pass to the caller, who frees them with
    // g_list_free_full.
    if (keep)
      *keep = items;
    else
      g_list_free_full(items, g_object_unref);
    return labels;
  }

  static GType providerType;
  GObject* provider = nullptr;
  registry::Store store;
};
GType ShellMenuModuleTest::providerType = 0;

TEST_F(ShellMenuModuleTest, TheProviderGivesTheItemsTheOptionsChoose) {
  EXPECT_TRUE(Labels({"/d/a.zip"}).empty()) << "no items before ParvelDesk saved its options";
  SetOptions(false);
  EXPECT_EQ(Labels({"/d/a.zip"}),
            (std::vector<std::string>{"Parvel Quendar InPlaceUnZIP to...", "Parvel Quendar InPlaceUnZIP here",
                                      "Parvel Quendar UnZIP to a/"}));
  // Two items from one folder give two commands, and the ZIP takes that folder's name, S.
  EXPECT_EQ(Labels({"/d/S/one.txt", "/d/S/sub/"}),
            (std::vector<std::string>{"Parvel Quendar Tavrin files to...", "Add files to ZIP file 'S.zip'"}));

  // Built by hand, since Labels makes local paths only. Without a local path SelectedPaths returns
  // false, and the provider gives a null list.
  GList* remote = g_list_append(nullptr, NewInfo(g_file_new_for_uri("sftp://host/a.zip"), false));
  EXPECT_EQ(nautilus_menu_provider_get_file_items(NAUTILUS_MENU_PROVIDER(provider), remote), nullptr);
  nautilus_file_info_list_free(remote);
}

TEST_F(ShellMenuModuleTest, CascadedItemsSitInOneSubmenu) {
  SetOptions(true);
  GList* items = nullptr;
  ASSERT_EQ(Labels({"/d/notes.txt"}, &items), (std::vector<std::string>{"Parvel Quendar Tavrin v10"}));
  NautilusMenu* submenu = nullptr;
  g_object_get(items->data, "menu", &submenu, nullptr);
  ASSERT_NE(submenu, nullptr);
  // The submenu from g_object_get and the items in this list are references the test owns, hence
  // the separate releases below.
  GList* inner = nautilus_menu_get_items(submenu);
  std::vector<std::string> labels;
  for (GList* node = inner; node; node = node->next) labels.push_back(Property(node->data, "label"));
  EXPECT_EQ(labels, (std::vector<std::string>{"Parvel Quendar Tavrin files to...",
                                              "Parvel Quendar Zip files using Parvel Quendar...",
                                              "Parvel Quendar Tavrin to 'notes.zip'"}));
  EXPECT_EQ(Property(inner->data, "tip"), "Add files to ZIP... using Parvel Quendar Tavrin!");
  nautilus_menu_item_list_free(inner);
  g_object_unref(submenu);
  g_list_free_full(items, g_object_unref);
}

TEST_F(ShellMenuModuleTest, ActivatingAnItemStartsTheProgramWithThePathAndAction) {
  SetOptions(false);
  // A stand-in ParvelInPlace in the installation folder writes down the arguments it got.
  const std::string folder = parvel_test::MakeDir("suite");
  const std::string record = folder + "/arguments";
  // The arguments go to a .part file first, one on each line, and mv then renames it within the
  // folder, so the wait below cannot see a half-written record.
  parvel_test::WriteFile(folder + "/ParvelInPlace", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record +
                                                        ".part\" && mv \"" + record + ".part\" \"" + record + "\"\n");
  ::chmod((folder + "/ParvelInPlace").c_str(), 0755);
  ASSERT_EQ(store.SetString("HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10", "InstallationFolder", folder),
            registry::kOk);

  GList* items = nullptr;
  // The quotes and the space would change or split the path if a shell read it again on the way to
  // the program.
  ASSERT_EQ(Labels({"/d/It's \"mine\".zip"}, &items).size(), 3u);
  // Index 1 is the second of the three extraction items, the one that unpacks "here" by its label.
  nautilus_menu_item_activate(NAUTILUS_MENU_ITEM(g_list_nth_data(items, 1)));
  g_list_free_full(items, g_object_unref);
  // The program runs as a process of its own, so the record is polled for: 200 rounds of 25 ms
  // give it about 5 seconds.
  for (int i = 0; i < 200 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_EQ(parvel_test::ReadFile(record), "/d/It's \"mine\".zip\n1\n");
}

}  // namespace
