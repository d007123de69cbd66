/*
 * Moves the extract choices between the struct and the settings store through one table, so
 * loading and saving use the same names.
 */
#include "batch/extract_options.h"

#include "batch/batch_frame_rules.h"
#include "common/settings/settings_binding.h"

namespace {

const SettingBinding<ExtractOptions> kBindings[] = {
    {"", "UnZIPOverWriteDetails", &ExtractOptions::overwriteDetails, 0},
    {"", "UnZIPDetails", &ExtractOptions::unzipDetails, 0},
    {"", "Overwrite", &ExtractOptions::overwrite, 0},
    {"", "ExtractRcrs", &ExtractOptions::recurse, 1},
    {"", "RecreateFldrs", &ExtractOptions::recreateFolders, 1},
    {"", "OpenUnZipFldr", &ExtractOptions::openFolder, 1},
};

}  // namespace

void ExtractOptions::Load(const registry::Store& store) {
  LoadSettings(kBindings, store, kBatchSettingsKey, *this);
  // The values with a meaning are 0, 2 and 3; a stored 1 or 7 falls back to 0, the prompt.
  if (overwrite != 0 && overwrite != 2 && overwrite != 3) overwrite = 0;
}

bool ExtractOptions::Save(registry::Store& store) const {
  return SaveSettings(kBindings, store, kBatchSettingsKey, *this);
}
