/*
 * Holds the button lists of the three toolbars and moves them between memory and the settings
 * store. The constructor fills in the defaults, Load replaces a list only when the stored text
 * passes every check, and the editing methods change memory alone until Save writes the result.
 * ParseButtonList and FormatButtonList are the two directions of the stored text form.
 */
#include "desk/shell/start/toolbar_customisation.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <set>

#include "common/settings/settings_binding.h"
#include "desk/commands/desk_commands.h"
#include "desk/shell/start/desk_settings_keys.h"

namespace {

const std::string kButtonsKey = kDeskSettingsKey + "\\ToolbarButtons";
// Indexed by toolbar number. These are the value names in the store, so a renamed entry no longer
// finds the arrangement saved under the old name.
constexpr const char* kToolbarNames[CToolbarCustomisation::kToolbars] = {"Main", "ZIP", "Security"};

// Load and Save share this table, so an option is read back under the name it was written with.
const SettingBinding<ToolbarButtonOptions> kOptionBindings[] = {
    {"", "LargeIcons", &ToolbarButtonOptions::largeIcons, true},
    {"", "ShowScreenTips", &ToolbarButtonOptions::screenTips, true},
    {"", "ShowShortcutsInScreenTips", &ToolbarButtonOptions::shortcutsInTips, false},
};

}  // namespace

const std::vector<int>& CToolbarCustomisation::DefaultButtons(int toolbar) {
  using C = DeskCommand;
  const auto ids = [](std::initializer_list<C> commands) {
    std::vector<int> list;
    for (const C command : commands) list.push_back(CommandId(command));
    return list;
  };
  // Built on the first call and kept until the program ends, so the returned references stay
  // valid.
  static const std::array<std::vector<int>, kToolbars> defaults = {
      ids({C::ToolbarNew, C::ToolbarOpen, C::Favorites, C::Wizard, C::SearchZipFiles, C::AllSettings, C::ToolbarHelp}),
      ids({C::AddFiles, C::ExtractFiles, C::TestZip, C::ViewFile, C::DeleteFiles, C::Information, C::History}),
      ids({C::NoEncryption, C::ZipEncryption, C::AesEncryption, C::SessionPassword}),
  };
  // at() throws std::out_of_range for a toolbar number outside 0 to 2.
  return defaults.at(toolbar);
}

CToolbarCustomisation::CToolbarCustomisation(registry::Store store) : m_store(std::move(store)) {
  for (int toolbar = 0; toolbar < kToolbars; ++toolbar) m_buttons[toolbar] = DefaultButtons(toolbar);
}

bool ParseButtonList(const std::string& text, std::vector<int>& ids) {
  ids.clear();
  if (text.empty()) return true;
  std::size_t start = 0;
  // The <= lets a trailing comma count: in "1691," the last round starts at the end of the text,
  // finds an empty field and refuses it.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    int id = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + comma;
    const auto [end, error] = std::from_chars(first, last, id);
    // from_chars skips no blanks and may stop early, so "1691 " fails on end != last, and a number
    // too large for int fails on error. On false, ids may still hold the fields read before the
    // bad one.
    if (first == last || error != std::errc() || end != last || id <= 0) return false;
    ids.push_back(id);
    start = comma + 1;
  }
  return true;
}

// An empty list gives an empty text, which ParseButtonList reads back as an empty list.
std::string FormatButtonList(const std::vector<int>& ids) {
  std::string text;
  for (const int id : ids) {
    if (!text.empty()) text += ',';
    text += std::to_string(id);
  }
  return text;
}

void CToolbarCustomisation::Load(const std::function<bool(int)>& known) {
  for (int toolbar = 0; toolbar < kToolbars; ++toolbar) {
    m_buttons[toolbar] = DefaultButtons(toolbar);
    const std::optional<std::string> stored = settings_binding::ReadText(m_store, kButtonsKey, kToolbarNames[toolbar]);
    std::vector<int> ids;
    // A missing value keeps the default, while a stored empty text is a valid list without
    // buttons. Each toolbar is judged by itself, so one bad list does not cost the others theirs.
    if (!stored || !ParseButtonList(*stored, ids)) continue;
    // The set drops repeats: 1691,1691 gives one entry against two ids, and the list is refused.
    const std::set<int> distinct(ids.begin(), ids.end());
    if (distinct.size() != ids.size() || !std::all_of(ids.begin(), ids.end(), known)) continue;
    m_buttons[toolbar] = std::move(ids);
  }
  LoadSettings(kOptionBindings, m_store, kButtonsKey, options);
}

void CToolbarCustomisation::Save() {
  for (int toolbar = 0; toolbar < kToolbars; ++toolbar) {
    // Deleting the value also removes an older arrangement, which the next Load would otherwise
    // bring back.
    if (m_buttons[toolbar] == DefaultButtons(toolbar))
      m_store.DeleteValue(kButtonsKey, kToolbarNames[toolbar]);
    else
      m_store.SetString(kButtonsKey, kToolbarNames[toolbar], FormatButtonList(m_buttons[toolbar]));
  }
  SaveSettings(kOptionBindings, m_store, kButtonsKey, options);
}

bool CToolbarCustomisation::Carries(int toolbar, int command) const {
  const auto& buttons = m_buttons.at(toolbar);
  return std::find(buttons.begin(), buttons.end(), command) != buttons.end();
}

bool CToolbarCustomisation::Add(int toolbar, int command, int position) {
  // The range test has to come before Carries, whose at() throws for a bad toolbar number.
  if (toolbar < 0 || toolbar >= kToolbars || command <= 0 || Carries(toolbar, command)) return false;
  auto& buttons = m_buttons[toolbar];
  // A position outside the list appends; position equal to the size is the end already.
  if (position < 0 || position > static_cast<int>(buttons.size())) position = static_cast<int>(buttons.size());
  buttons.insert(buttons.begin() + position, command);
  return true;
}

bool CToolbarCustomisation::Remove(int toolbar, int index) {
  if (toolbar < 0 || toolbar >= kToolbars) return false;
  auto& buttons = m_buttons[toolbar];
  if (index < 0 || index >= static_cast<int>(buttons.size())) return false;
  buttons.erase(buttons.begin() + index);
  return true;
}

bool CToolbarCustomisation::Move(int toolbar, int from, int to) {
  if (toolbar < 0 || toolbar >= kToolbars) return false;
  auto& buttons = m_buttons[toolbar];
  const int count = static_cast<int>(buttons.size());
  if (from < 0 || from >= count || to < 0 || to >= count || from == to) return false;
  const int id = buttons[from];
  buttons.erase(buttons.begin() + from);
  // to is the index the button has afterwards. Moving 0 to 2 in A,B,C,D leaves B,C,D after the
  // erase and gives B,C,A,D; the last index then inserts at the end.
  buttons.insert(buttons.begin() + to, id);
  return true;
}

void CToolbarCustomisation::Reset(int toolbar) {
  if (toolbar >= 0 && toolbar < kToolbars) m_buttons[toolbar] = DefaultButtons(toolbar);
}
