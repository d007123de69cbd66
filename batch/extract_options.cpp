#include "batch/extract_options.h"

#include <cstdint>
#include <utility>

#include "batch/batch_frame_rules.h"

void ExtractOptions::Load(const registry::Store& store) {
  overwriteDetails = ReadBatchSetting(store, "UnZIPOverWriteDetails", 0);
  unzipDetails = ReadBatchSetting(store, "UnZIPDetails", 0);
  overwrite = ReadBatchSetting(store, "Overwrite", 0);
  if (overwrite != 0 && overwrite != 2 && overwrite != 3) overwrite = 0;
  recurse = ReadBatchSetting(store, "ExtractRcrs", 1);
  recreateFolders = ReadBatchSetting(store, "RecreateFldrs", 1);
  openFolder = ReadBatchSetting(store, "OpenUnZipFldr", 1);
}

bool ExtractOptions::Save(registry::Store& store) const {
  const std::pair<const char*, int> values[] = {{"UnZIPOverWriteDetails", overwriteDetails},
                                                {"UnZIPDetails", unzipDetails},
                                                {"Overwrite", overwrite},
                                                {"ExtractRcrs", recurse},
                                                {"RecreateFldrs", recreateFolders},
                                                {"OpenUnZipFldr", openFolder}};
  bool ok = true;
  for (const auto& [name, value] : values)
    ok = store.SetDword(kBatchSettingsKey, name, static_cast<std::uint32_t>(value)) == registry::kOk && ok;
  return ok;
}
