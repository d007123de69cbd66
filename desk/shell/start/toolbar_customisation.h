// Which buttons the main window's three toolbars carry and how their buttons behave, as the user
// arranged them in the Customize sheet. The toolbars' own buttons are the default; a stored
// arrangement that names a command the program does not have, or names one twice, is not used.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry/registry_store.h"

struct ToolbarButtonOptions {
  bool largeIcons = true;        // 32-pixel pictures; 16 otherwise
  bool screenTips = true;        // a button's tip shows when the pointer rests on it
  bool shortcutsInTips = false;  // the tip names the command's key as well
  bool operator==(const ToolbarButtonOptions&) const = default;
};

class CToolbarCustomisation {
 public:
  static constexpr int kToolbars = 3;  // main, ZIP, security
  static const std::vector<int>& DefaultButtons(int toolbar);

  explicit CToolbarCustomisation(registry::Store store = {});

  // known tells which command ids the program has.
  void Load(const std::function<bool(int)>& known);
  void Save();

  const std::vector<int>& Buttons(int toolbar) const { return m_buttons.at(toolbar); }
  bool Carries(int toolbar, int command) const;
  // False (and nothing changed) for a toolbar that carries the command already, or a bad index.
  bool Add(int toolbar, int command, int position);
  bool Remove(int toolbar, int index);
  bool Move(int toolbar, int from, int to);
  void Reset(int toolbar);

  ToolbarButtonOptions options;

  bool operator==(const CToolbarCustomisation& other) const {
    return m_buttons == other.m_buttons && options == other.options;
  }

 private:
  registry::Store m_store;
  std::array<std::vector<int>, kToolbars> m_buttons;
};

// "1691,1692": ids in order (an empty text: none); false for anything else.
bool ParseButtonList(const std::string& text, std::vector<int>& ids);
std::string FormatButtonList(const std::vector<int>& ids);
