#include "batch/extract_options.h"

#include <cstdint>
#include <utility>

#include "batch/batch_frame_rules.h"

namespace {

int Read(const registry::Store& store, const char* name, int fallback) {
  registry::Value value;
  if (store.GetValue(kBatchSettingsKey, name, &value) != registry::kOk || value.type != registry::kTypeDword)
    return fallback;
  return static_cast<int>(value.number);
}

}  // namespace

void ExtractOptions::Load(const registry::Store& store) {
  overwriteDetails = Read(store, "UnZIPOverWriteDetails", 0);
  unzipDetails = Read(store, "UnZIPDetails", 0);
  overwrite = Read(store, "Overwrite", 0);
  if (overwrite != 0 && overwrite != 2 && overwrite != 3) overwrite = 0;
  recurse = Read(store, "ExtractRcrs", 1);
  recreateFolders = Read(store, "RecreateFldrs", 1);
  openFolder = Read(store, "OpenUnZipFldr", 1);
}

bool ExtractOptions::Save(registry::Store& store) const {
  const std::pair<const char*, int> values[] = {
      {"UnZIPOverWriteDetails", overwriteDetails}, {"UnZIPDetails", unzipDetails}, {"Overwrite", overwrite},
      {"ExtractRcrs", recurse}, {"RecreateFldrs", recreateFolders}, {"OpenUnZipFldr", openFolder}};
  bool ok = true;
  for (const auto& [name, value] : values)
    ok = store.SetDword(kBatchSettingsKey, name, static_cast<std::uint32_t>(value)) == registry::kOk && ok;
  return ok;
}
