#include "desk/shell/start/new_zip_rules.h"

#include <filesystem>

#include "common/records/archive_records.h"
#include "common/utility/utility_kit_paths.h"
#include "shellmenu/shell_menu.h"

NewZipTarget MakeNewZipTarget(const std::string& chosenPath, int filterIndex) {
  static const struct {
    std::uint32_t type;
    const char* extension;
  } kEntries[] = {{4096, ".zip"}, {4098, ".jar"}, {4104, ".gz"}, {4100, ".lzh"},
                  {4099, ".lha"}, {4101, ".tar"}, {4102, ".tgz"}};
  const auto& entry = kEntries[filterIndex >= 1 && filterIndex <= 7 ? filterIndex - 1 : 0];
  NewZipTarget target;
  if (chosenPath.empty()) return target;
  target.path = chosenPath;
  CUtilityKit::ChangeExtension(target.path, entry.extension);
  target.type = entry.type;
  return target;
}

bool MakesNewArchiveOf(std::uint32_t type) { return type != static_cast<std::uint32_t>(ArchiveType::TGZ); }

std::string ProposedNewZipFor(const std::string& item) {
  std::filesystem::path path(item);
  if (!path.has_filename()) path = path.parent_path();  // a folder named with its trailing "/"
  return (path.parent_path() / shellmenu::ProposedZipName({{path.string(), false}})).string();
}
