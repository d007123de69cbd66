/*
 * Table checks of two rules that need no widgets: when OK may be pressed, and how a stored
 * encryption number becomes the AES choice, the kind and the key-length row.
 */
#include "common/ui/dialogs/encryption_dlg_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(EncryptionDlgRulesTest, OkRuleAndStoredChoice) {
  const struct {
    bool masked;
    const char* password;
    const char* verify;
    bool ok;
  } cases[] = {{true, "", "", false},      {true, "abc", "abc", true}, {true, "abc", "ABC", false},
               {true, "abc", "", false},   {false, "abc", "", true},   {false, "", "x", false},
               {false, "abc", "xyz", true}};
  for (const auto& c : cases) EXPECT_EQ(EncryptionOkEnabled(c.masked, c.password, c.verify), c.ok) << c.password;

  const struct {
    int used;
    bool aes;
    int kind, row;
  } choices[] = {{0, false, 1, 0}, {1, false, 1, 0}, {2, true, 2, 0},  {3, true, 3, 1},
                 {4, true, 4, 2},  {5, false, 1, 0}, {-1, false, 1, 0}};
  // The numbers 0, 5 and -1 give kind 1 without AES, as 1 does, while 2 to 4 keep their number and
  // take the row two below it.
  for (const auto& c : choices) {
    const EncryptionChoice choice = EncryptionChoiceFor(c.used);
    EXPECT_EQ(choice.aes, c.aes) << c.used;
    EXPECT_EQ(choice.kind, c.kind) << c.used;
    EXPECT_EQ(choice.aesRow, c.row) << c.used;
  }
}

}  // namespace
