/*
 * Checks the ownership of keys and the stored text on a small set of four commands, two with
 * default keys and two without, plus one reserved key. Single assignments come first, then a round
 * trip through Format and Parse, then damaged texts, which must not give one key to two commands.
 */
#include "common/ui/dialogs/keyboard_assignments.h"

#include <gtest/gtest.h>

namespace {

// Returns a new object each time, so no case sees the assignments of another.
CKeyboardAssignments Sample() {
  CKeyboardAssignments keys({{185, "New ZIP Search", "Ctrl+N"},
                             {187, "Open ZIP Search", "Ctrl+O"},
                             {177, "Start Search", ""},
                             {178, "Stop Search", ""}});
  keys.Reserve("F6", "Next Pane");
  return keys;
}

TEST(KeyboardAssignmentsTest, AKeyGoesToOneCommandAndTheRefusalNamesItsHolder) {
  const struct {
    const char* what;
    int id;
    const char* key;
    KeyAssignResult result;
    const char* holder;
  } cases[] = {
      {"a free key", 177, "Ctrl+F", kKeyAssigned, ""},
      {"another command's key", 177, "Ctrl+N", kKeyTaken, "New ZIP Search"},
      {"a key the program keeps", 178, "F6", kKeyTaken, "Next Pane"},
      {"the command's own key again", 185, "Ctrl+N", kKeyAssigned, ""},
      {"taking the key away", 185, "", kKeyAssigned, ""},
      {"a command the program lacks", 999, "Ctrl+Q", kKeyUnknownCommand, ""},
  };
  for (const auto& c : cases) {
    CKeyboardAssignments keys = Sample();
    // Stays empty unless Assign refuses because the key is taken; an unknown command leaves it
    // untouched as well.
    std::string holder;
    EXPECT_EQ(keys.Assign(c.id, c.key, &holder), c.result) << c.what;
    EXPECT_EQ(holder, c.holder) << c.what;
    if (c.result == kKeyAssigned) {
      EXPECT_EQ(keys.Key(c.id), c.key) << c.what;
    }
  }
  // Refused, nothing changed: the holder keeps its key.
  CKeyboardAssignments keys = Sample();
  // Ctrl+O belongs to 187 by default, so this is refused: 177 stays without a key and 187 keeps
  // its own.
  keys.Assign(177, "Ctrl+O");
  EXPECT_EQ(keys.Key(177), "");
  EXPECT_EQ(keys.Holder("Ctrl+O"), "Open ZIP Search");
}

TEST(KeyboardAssignmentsTest, TheStoredTextHoldsTheChangesAndBringsThemBack) {
  CKeyboardAssignments keys = Sample();
  // Swapped keys: one of the two has to let go first.
  ASSERT_EQ(keys.Assign(187, ""), kKeyAssigned);
  // Ctrl+O is free only because 187 has just given it up; this in turn frees Ctrl+N for 187.
  ASSERT_EQ(keys.Assign(185, "Ctrl+O"), kKeyAssigned);
  ASSERT_EQ(keys.Assign(187, "Ctrl+N"), kKeyAssigned);
  ASSERT_EQ(keys.Assign(177, "Ctrl+Shift+S"), kKeyAssigned);
  const std::string text = keys.Format();
  // The lines follow the order of the command list, not of the ids, so 177 comes last; 178 still
  // has its default and gets no line.
  EXPECT_EQ(text, "185=Ctrl+O\n187=Ctrl+N\n177=Ctrl+Shift+S\n");

  CKeyboardAssignments again = Sample();
  // Both swapped keys are defaults of the other command, so this works only if Parse clears the
  // two commands before it gives out keys.
  again.Parse(text);
  for (int id : {185, 187, 177, 178}) EXPECT_EQ(again.Key(id), keys.Key(id)) << id;
  EXPECT_EQ(again.Format(), text);
  again.ResetAll();
  EXPECT_EQ(again.Key(185), "Ctrl+N");
  // Back at the defaults there is nothing to store.
  EXPECT_EQ(again.Format(), "");
}

TEST(KeyboardAssignmentsTest, DamagedStoredTextLeavesEveryKeyWithOneCommand) {
  const struct {
    const char* what;
    const char* text;
    const char* key177;
    const char* key185;
  } cases[] = {
      {"no key for a defaulted command", "185=\n", "", ""},
      {"a key another command keeps by default", "177=Ctrl+O\n", "", "Ctrl+N"},
      {"a reserved key", "177=F6\n", "", "Ctrl+N"},
      {"one key twice: the first line wins", "177=Ctrl+G\n178=Ctrl+G\n", "Ctrl+G", "Ctrl+N"},
      {"a command twice: the first line counts", "177=Ctrl+G\n177=Ctrl+H\n", "Ctrl+G", "Ctrl+N"},
      {"unknown ids and garbage", "999=Ctrl+G\nx=Ctrl+G\n177\n=Ctrl+G\n17 7=Ctrl+G\n", "", "Ctrl+N"},
  };
  // "177=Ctrl+O" fails because 187, absent from the text, still holds that key by default. "185="
  // differs from a missing line: it leaves the command without a key, where a missing line leaves
  // Ctrl+N. In the garbage case every line is passed over, so 177 stays empty and 185 keeps its
  // default.
  for (const auto& c : cases) {
    CKeyboardAssignments keys = Sample();
    keys.Parse(c.text);
    EXPECT_EQ(keys.Key(177), c.key177) << c.what;
    EXPECT_EQ(keys.Key(185), c.key185) << c.what;
  }
}

}  // namespace
