/*
 * Settles the path and type of a new archive from one table that ties types, extensions and
 * display names together. A typed extension is looked up first, and the filter's choice is used
 * when none matches. The same table names the archive in questions to the user, and a separate
 * helper proposes a path beside an existing item.
 */
#include "desk/shell/start/new_zip_rules.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "common/records/archive_records.h"
#include "common/utility/utility_kit_paths.h"
#include "shellmenu/shell_menu.h"

namespace {

// The filter's entries in its order, then the other spelling of a TGZ.
const struct {
  std::uint32_t type;
  std::string_view extension;
  const char* kind;
} kEntries[] = {{4096, ".zip", "ZIP File"}, {4098, ".jar", "JAR File"},   {4104, ".gz", "GZ File"},
                {4100, ".lzh", "LZH File"}, {4099, ".lha", "LHA File"},   {4101, ".tar", "TAR File"},
                {4102, ".tgz", "TGZ File"}, {4102, ".tar.gz", "TGZ File"}};

}  // namespace

NewZipTarget MakeNewZipTarget(const std::string& chosenPath, int filterIndex) {
  NewZipTarget target;
  if (chosenPath.empty()) return target;
  target.path = chosenPath;
  // Matching looks at the file name alone, so the folder in "/d.tar/a" does not make a TAR. The
  // lower-case copy serves the comparison; target.path keeps the typed spelling.
  std::string name = CUtilityKit::ExtractFileName(chosenPath, true);
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
  // The longest extension that matches wins: "a.tar.gz" is a TGZ, not a GZ.
  std::size_t matched = 0;
  for (const auto& entry : kEntries) {
    // The name must be longer than the extension: ".zip" alone has no stem and becomes ".zip.zip".
    if (name.size() > entry.extension.size() && name.ends_with(entry.extension) && entry.extension.size() > matched) {
      matched = entry.extension.size();
      target.type = entry.type;
    }
  }
  if (matched > 0) return target;
  // The filter counts from 1, so 7 picks ".tgz" at position 6; the ".tar.gz" row after it is for
  // matching typed names.
  const auto& chosen = kEntries[filterIndex >= 1 && filterIndex <= 7 ? filterIndex - 1 : 0];
  target.path += chosen.extension;
  target.type = chosen.type;
  return target;
}

const char* NewArchiveKind(std::uint32_t type) {
  for (const auto& entry : kEntries)
    if (entry.type == type) return entry.kind;
  return kEntries[0].kind;
}

bool MakesNewArchiveOf(std::uint32_t type) { return type != static_cast<std::uint32_t>(ArchiveType::TGZ); }

std::string ProposedNewZipFor(const std::string& item) {
  std::filesystem::path path(item);
  if (!path.has_filename()) path = path.parent_path();  // a folder named with its trailing "/"
  return (path.parent_path() / shellmenu::ProposedZipName({{path.string(), false}})).string();
}
