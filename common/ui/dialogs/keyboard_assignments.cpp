/*
 * Holds the current key of each command in a map beside the fixed command list and the reserved
 * keys. Assign asks Holder before giving a key away, which keeps a key with one owner. Format
 * writes only what differs from the defaults, and Parse starts from the defaults and applies such
 * a text again under the same ownership rule.
 */
#include "common/ui/dialogs/keyboard_assignments.h"

#include <charconv>
#include <sstream>

CKeyboardAssignments::CKeyboardAssignments(std::vector<KeyCommand> commands) : m_commands(std::move(commands)) {
  ResetAll();
}

void CKeyboardAssignments::Reserve(const std::string& key, const std::string& use) {
  // An empty key means "no key" throughout, so it cannot be reserved. Reserving a key again
  // replaces its use.
  if (!key.empty()) m_reserved[key] = use;
}

const KeyCommand* CKeyboardAssignments::Find(int id) const {
  for (const KeyCommand& command : m_commands)
    if (command.id == id) return &command;
  return nullptr;
}

// Empty both for a command without a key and for an unknown id; Find tells the two apart.
std::string CKeyboardAssignments::Key(int id) const {
  const auto found = m_keys.find(id);
  return found == m_keys.end() ? std::string() : found->second;
}

std::string CKeyboardAssignments::Holder(const std::string& key) const {
  // Without this, the first command that has no key would be named as the holder of the empty key.
  if (key.empty()) return {};
  if (const auto reserved = m_reserved.find(key); reserved != m_reserved.end()) return reserved->second;
  // Find(id) is used without a null check because m_keys only receives ids of known commands:
  // ResetAll takes them from the list, and Assign and Parse test them first. A new writer must do
  // the same.
  for (const auto& [id, held] : m_keys)
    if (held == key) return Find(id)->name;
  return {};
}

KeyAssignResult CKeyboardAssignments::Assign(int id, const std::string& key, std::string* holder) {
  if (!Find(id)) return kKeyUnknownCommand;
  // A command's own key skips the holder check, which would otherwise report the command as
  // blocking itself. An empty key skips it too, so taking a key away succeeds for any known
  // command.
  if (!key.empty() && Key(id) != key) {
    const std::string owner = Holder(key);
    if (!owner.empty()) {
      if (holder) *holder = owner;
      return kKeyTaken;
    }
  }
  m_keys[id] = key;
  return kKeyAssigned;
}

void CKeyboardAssignments::ResetAll() {
  m_keys.clear();
  for (const KeyCommand& command : m_commands) m_keys[command.id] = command.defaultKey;
}

std::string CKeyboardAssignments::Format() const {
  std::string text;
  for (const KeyCommand& command : m_commands) {
    const std::string key = Key(command.id);
    if (key != command.defaultKey) text += std::to_string(command.id) + "=" + key + "\n";
  }
  return text;
}

void CKeyboardAssignments::Parse(const std::string& text) {
  ResetAll();
  std::vector<std::pair<int, std::string>> stored;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    int id = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + equals, id);
    // The number must fill the whole part before "=": "17 7" stops after 17 and is passed over,
    // and so is an empty id.
    if (error != std::errc() || end != line.data() + equals || !Find(id)) continue;
    bool seen = false;
    for (const auto& [earlier, key] : stored) seen |= earlier == id;
    // The first line for an id counts. An empty remainder is kept, since "185=" records that the
    // command lost its key.
    if (!seen) stored.emplace_back(id, line.substr(equals + 1));
  }
  // The stored commands lose their keys first, so that keys swapped between two of them find their
  // places free; a key that a command left at its default still holds is not given twice.
  for (const auto& [id, key] : stored) m_keys[id].clear();
  // Keys given earlier in this loop count as held: after "177=Ctrl+G", a line "178=Ctrl+G" leaves
  // 178 with no key, not with its default.
  for (const auto& [id, key] : stored)
    if (!key.empty() && Holder(key).empty()) m_keys[id] = key;
}
