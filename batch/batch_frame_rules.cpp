#include "batch/batch_frame_rules.h"

#include <algorithm>
#include <cstdint>

int ReadBatchSetting(const registry::Store& store, const char* name, int fallback) {
  registry::Value value;
  if (store.GetValue(kBatchSettingsKey, name, &value) != registry::kOk || value.type != registry::kTypeDword)
    return fallback;
  return static_cast<int>(value.number);
}

bool IsSkinCommand(int id) { return id == kSkinDefault || (id >= kSkinWindowsXP && id <= kSkinFancy); }

int SkinToApply(int stored) { return IsSkinCommand(stored) ? stored : kSkinOffice2003; }

void BatchFrameSettings::Load(const registry::Store& store) {
  runtimes = ReadBatchSetting(store, "RuntimesSearchVenmoor", 0);
  visioStyleBars = ReadBatchSetting(store, "VisioStyleBars", 0);
  xpMode = ReadBatchSetting(store, "bXPMode", 1);
  searchNoticeFlag = ReadBatchSetting(store, "bHiDeSeaRchPane", 1) ? 0 : 1;
  columnXY = ReadBatchSetting(store, "ColumnXY_Y", 100);
  guiLooks = ReadBatchSetting(store, "GUILooks", kSkinOffice2003);
}

bool BatchFrameSettings::Save(registry::Store& store) const {
  const std::pair<const char*, int> values[] = {
      {"RuntimesSearchVenmoor", 1}, {"VisioStyleBars", visioStyleBars},
      {"bXPMode", xpMode},          {"bHiDeSeaRchPane", searchNoticeFlag ? 0 : 1},
      {"ColumnXY_Y", columnXY},     {"GUILooks", SkinToApply(guiLooks)},
  };
  bool ok = true;
  for (const auto& [name, value] : values)
    ok = store.SetDword(kBatchSettingsKey, name, static_cast<std::uint32_t>(value)) == registry::kOk && ok;
  return ok;
}

BatchPaneExtents BatchPaneExtentsFor(int windowWidth, int windowHeight) {
  return {std::clamp(windowWidth / 5, 200, 340), std::clamp(windowWidth * 3 / 10, 300, 440),
          std::clamp(windowHeight * 3 / 10, 160, 340)};
}

void BatchCommandBarState::Load(const registry::Store& store) {
  registry::Value value;
  toolbarShown = store.GetValue(kBatchCommandBarsKey, "Toolbar", &value) != registry::kOk ||
                 value.type != registry::kTypeDword || value.number != 0;
  keys.clear();
  if (store.GetValue(kBatchCommandBarsKey, "Keys", &value) == registry::kOk && value.type == registry::kTypeString)
    keys = value.text;
}

bool BatchCommandBarState::Save(registry::Store& store) const {
  const bool shown = store.SetDword(kBatchCommandBarsKey, "Toolbar", toolbarShown ? 1 : 0) == registry::kOk;
  return store.SetString(kBatchCommandBarsKey, "Keys", keys) == registry::kOk && shown;
}

std::string ComposeStatusMessage(const std::string& lastOverall, const std::string& text) {
  return " " + lastOverall + " - " + text;
}

int EnsureSessionPasswordLoop(bool hasEncryptedMembers, std::string& sessionPassword,
                              const std::function<PasswordAnswer()>& ask) {
  if (!hasEncryptedMembers || !sessionPassword.empty()) return 0;
  for (;;) {
    PasswordAnswer answer = ask();
    if (!answer.answered) return 1;
    if (!answer.text.empty()) {
      sessionPassword = answer.text;
      return 0;
    }
  }
}
