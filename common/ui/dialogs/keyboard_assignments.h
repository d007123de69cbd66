// The decisions of the Customize sheet's keyboard page: which key each command has, which key may go to
// which command, and the stored form of what the user changed. Keys are written as portable key texts
// ("Ctrl+Shift+F"); a key belongs to one command at most, and keys that the program keeps for itself
// (reserved, with what they do) go to none.
#pragma once

#include <map>
#include <string>
#include <vector>

struct KeyCommand {
  int id = 0;
  std::string name;        // as the page lists it, without mnemonic marks
  std::string defaultKey;  // empty: none
};

enum KeyAssignResult {
  kKeyAssigned = 0,
  kKeyTaken = 1,  // another command, or the program itself, holds the key
  kKeyUnknownCommand = -1,
};

class CKeyboardAssignments {
 public:
  explicit CKeyboardAssignments(std::vector<KeyCommand> commands);

  // A key the program keeps, and what it does there ("Next Pane").
  void Reserve(const std::string& key, const std::string& use);

  const std::vector<KeyCommand>& Commands() const { return m_commands; }
  const KeyCommand* Find(int id) const;
  std::string Key(int id) const;
  // Who has the key: a command's name, a reserved key's use, or empty.
  std::string Holder(const std::string& key) const;
  // An empty key takes the command's key away. A key another command holds is refused, with the
  // holder's name; giving a command the key it has already is fine.
  KeyAssignResult Assign(int id, const std::string& key, std::string* holder = nullptr);
  void ResetAll();

  // One "id=key" line for each command whose key differs from its default ("id=" for none).
  std::string Format() const;
  // Applies a stored text line by line; lines for unknown commands, malformed lines and keys that are
  // already held are passed over, so damaged text leaves the defaults.
  void Parse(const std::string& text);

 private:
  std::vector<KeyCommand> m_commands;
  std::map<int, std::string> m_keys;
  std::map<std::string, std::string> m_reserved;
};
