/*
 * Reads the menu's options and the installation folder from the settings store, falling back to
 * off or empty when a value is missing or of the wrong type. ReadStoredShellMenuOptions adds a
 * check for damaged settings before it reads.
 */
#include "shellmenu/shell_menu_options.h"

namespace shellmenu {
namespace {

// A value of another type counts as off, like a missing one.
bool Flag(const registry::Store& store, const char* name) {
  registry::Value value;
  return store.GetValue(kOptionsKey, name, &value) == registry::kOk && value.type == registry::kTypeDword &&
         value.number != 0;
}

}  // namespace

ShellMenuOptions ReadShellMenuOptions(const registry::Store& store) {
  ShellMenuOptions options;
  registry::Value usage;
  // Set even when the value is 0, which tells a menu switched off from settings never written.
  options.present = store.GetValue(kOptionsKey, "ShellCntxMenusUsage", &usage) == registry::kOk;
  options.used = Flag(store, "ShellCntxMenusUsage");
  options.cascade = Flag(store, "ShellCntxCascadeMenus");
  options.icons = Flag(store, "ShellCntxShowIconswMenus");
  const char* add[] = {"ShellCntxUseAddMenuItem1", "ShellCntxUseAddMenuItem2", "ShellCntxUseAddMenuItem3"};
  const char* extraction[] = {"ShellCntxUseExtractionMenuItem1", "ShellCntxUseExtractionMenuItem2",
                              "ShellCntxUseExtractionMenuItem3"};
  for (int i = 0; i < 3; ++i) {
    options.addItems[i] = Flag(store, add[i]);
    options.extractionItems[i] = Flag(store, extraction[i]);
  }
  return options;
}

bool ReadStoredShellMenuOptions(const registry::Store& store, ShellMenuOptions* options, std::string* error) {
  // The empty callback reads only for the status: Flag turns failures into false and would hide
  // the damage.
  if (store.Read([](const registry::Key&) {}) == registry::kDamaged) {
    *error = store.ErrorText();
    return false;
  }
  *options = ReadShellMenuOptions(store);
  return true;
}

std::string ReadInstallationFolder(const registry::Store& store) {
  registry::Value value;
  if (store.GetValue(kProgramKey, "InstallationFolder", &value) != registry::kOk ||
      value.type != registry::kTypeString || value.text.empty())
    return std::string();
  std::string folder = value.text;
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace shellmenu
