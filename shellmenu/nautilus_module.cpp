// The GNOME Files front end: an extension module whose menu provider shows the in-place commands for
// the selected local files. Each item keeps its own command and selection; nothing of one menu is
// shared with another.
#include <gio/gio.h>
#include <glib-object.h>
// The header declares the module's entry points without C linkage for C++; they are the module's
// C interface.
extern "C" {
#include <nautilus-extension.h>
}

#include <memory>
#include <string>
#include <vector>

#include "platform/shell/launcher.h"
#include "platform/shell/selection_list.h"
#include "shellmenu/shell_menu.h"

namespace {

// The module's identity, as the menu has always been registered.
constexpr const char* kTypeName = "ParvelOstrelShellCntxMenu";
constexpr const char* kClassId = "{3FC0F55C-8BC1-4f68-A19A-AFE1D10FC5C8}";

struct ItemCommand {
  shellmenu::MenuCommand command;
  std::vector<shellmenu::SelectedItem> selection;
};

GType provider_type = 0;

// A message of a failed command. GNOME Files gives its extensions no window, so it goes out as a
// notification of the running application.
void Report(const shellmenu::InvokeResult& outcome) {
  if (outcome.text.empty()) return;
  GApplication* application = g_application_get_default();
  if (!application) {
    g_warning("%s: %s", outcome.caption.c_str(), outcome.text.c_str());
    return;
  }
  GNotification* notification = g_notification_new(outcome.caption.c_str());
  g_notification_set_body(notification, outcome.text.c_str());
  g_application_send_notification(application, kClassId, notification);
  g_object_unref(notification);
}

void OnActivate(NautilusMenuItem* item, gpointer) {
  const auto* command = static_cast<const ItemCommand*>(g_object_get_data(G_OBJECT(item), "parvel-command"));
  if (!command) return;
  const registry::Store store;
  Report(shellmenu::InvokeShellMenuCommand(command->command, command->selection, store, shell::CurrentLauncher(),
                                           shell::SelectionListFolder()));
}

NautilusMenuItem* NewItem(const std::string& name, const std::string& label, const std::string& tip, bool icons) {
  const std::string fullName = std::string(kTypeName) + "::" + kClassId + "::" + name;
  return nautilus_menu_item_new(fullName.c_str(), shellmenu::WithoutMnemonic(label).c_str(), tip.c_str(),
                                icons ? shellmenu::kItemIcon : nullptr);
}

// Local paths of the selection; false when an item has none (a remote place), which gets no menu.
bool SelectedPaths(GList* files, std::vector<shellmenu::SelectedItem>* selection) {
  for (GList* node = files; node; node = node->next) {
    auto* info = NAUTILUS_FILE_INFO(node->data);
    GFile* location = nautilus_file_info_get_location(info);
    char* path = location ? g_file_get_path(location) : nullptr;
    if (location) g_object_unref(location);
    if (!path) return false;
    selection->push_back({path, nautilus_file_info_is_directory(info) != FALSE});
    g_free(path);
  }
  return !selection->empty();
}

GList* GetFileItems(NautilusMenuProvider*, GList* files) {
  std::vector<shellmenu::SelectedItem> selection;
  if (!SelectedPaths(files, &selection)) return nullptr;
  const registry::Store store;
  const shellmenu::ShellMenu menu = shellmenu::BuildShellMenu(selection, shellmenu::ReadShellMenuOptions(store));
  if (menu.items.empty()) return nullptr;

  std::vector<NautilusMenuItem*> items;
  for (const shellmenu::MenuItem& entry : menu.items) {
    NautilusMenuItem* item =
        NewItem(std::to_string(static_cast<int>(entry.command)), entry.text, entry.help, menu.icons);
    g_object_set_data_full(G_OBJECT(item), "parvel-command", new ItemCommand{entry.command, selection},
                           [](gpointer data) { delete static_cast<ItemCommand*>(data); });
    g_signal_connect(item, "activate", G_CALLBACK(OnActivate), nullptr);
    items.push_back(item);
  }
  if (!menu.cascade) {
    GList* list = nullptr;
    for (NautilusMenuItem* item : items) list = g_list_append(list, item);
    return list;
  }
  NautilusMenuItem* top = NewItem("submenu", menu.submenuText, menu.submenuText, menu.icons);
  NautilusMenu* submenu = nautilus_menu_new();
  for (NautilusMenuItem* item : items) {
    nautilus_menu_append_item(submenu, item);
    g_object_unref(item);
  }
  nautilus_menu_item_set_submenu(top, submenu);
  g_object_unref(submenu);
  return g_list_append(nullptr, top);
}

GList* GetBackgroundItems(NautilusMenuProvider*, NautilusFileInfo*) { return nullptr; }

void ProviderInterfaceInit(gpointer iface, gpointer) {
  auto* provider = static_cast<NautilusMenuProviderInterface*>(iface);
  provider->get_file_items = GetFileItems;
  provider->get_background_items = GetBackgroundItems;
}

void RegisterProviderType(GTypeModule* module) {
  const GTypeInfo info = {sizeof(GObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr,
                          sizeof(GObject),      0,       nullptr, nullptr};
  provider_type = g_type_module_register_type(module, G_TYPE_OBJECT, kTypeName, &info, GTypeFlags(0));
  const GInterfaceInfo provider = {ProviderInterfaceInit, nullptr, nullptr};
  g_type_module_add_interface(module, provider_type, NAUTILUS_TYPE_MENU_PROVIDER, &provider);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void nautilus_module_initialize(GTypeModule* module) {
  RegisterProviderType(module);
}

__attribute__((visibility("default"))) void nautilus_module_shutdown(void) {}

__attribute__((visibility("default"))) void nautilus_module_list_types(const GType** types, int* count) {
  static GType listed[1];
  listed[0] = provider_type;
  *types = listed;
  *count = 1;
}

}  // extern "C"
