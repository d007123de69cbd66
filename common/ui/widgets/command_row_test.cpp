/*
 * Checks how a table row of type CommandRow becomes a QAction on an owner and a window. A small
 * Owner records what ran and holds the flags that the rules read, so each test can set a flag,
 * apply the rules and look at the action. Handlers report by writing to the owner or, in the
 * closing case, by deleting its window.
 */
#include "common/ui/widgets/command_row.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/ui/testing/qt_test_app.h"

namespace {

using CommandRowTest = parvel_ui_test::QtTest;

// The numbers matter: an action is named after its command's value, so Plain gives "command1".
enum class Cmd { Plain = 1, Ruled = 2, Check = 3, Closes = 4 };

struct Owner {
  bool allowed = true;
  bool on = false;
  QStringList ran;
  // Owner does not delete this; the handler of the Closes row does.
  QWidget* window = nullptr;
};
using Row = CommandRow<Owner, Cmd>;

// Tests also pick rows by position, so keep the order: kRows[2] is Check and kRows[3] is Closes.
// Members a row leaves out stay empty, which is itself under test.
const Row kRows[] = {
    {.command = Cmd::Plain,
     .text = "&Plain",
     .key = "Ctrl+P",
     .contextKey = "Ctrl+Shift+P",
     .run = [](Owner& o, Cmd) { o.ran << "plain"; }},
    {.command = Cmd::Ruled,
     .text = "&Ruled",
     .run = [](Owner& o, Cmd) { o.ran << "ruled"; },
     .enabled = [](Owner& o, Cmd) { return o.allowed; }},
    {.command = Cmd::Check, .text = "&Check", .checked = [](Owner& o, Cmd) { return o.on; }},
    {.command = Cmd::Closes, .text = "C&lose", .run = [](Owner& o, Cmd) { delete o.window; }},
};

// Without an enable rule a command is always on, even where something turned its action off before;
// a rule decides alone, both ways.
TEST_F(CommandRowTest, ANullEnableRuleIsAlwaysOn) {
  Owner owner;
  QWidget window;
  const struct {
    Cmd command;
    bool allowed;
    bool enabledBefore;
    bool enabled;
  } cases[] = {
      {Cmd::Plain, false, false, true}, {Cmd::Plain, true, true, true},   {Cmd::Ruled, false, true, false},
      {Cmd::Ruled, true, false, true},  {Cmd::Check, false, false, true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.command));
    const Row& row = *FindCommandRow(std::span<const Row>(kRows), test.command);
    QAction* action = MakeCommandAction(owner, row, &window, [] {});
    owner.allowed = test.allowed;
    // In four of the five cases this is the opposite of the expected state, so a rule step that
    // did nothing would fail.
    action->setEnabled(test.enabledBefore);
    ApplyCommandRules(owner, row, *action);
    EXPECT_EQ(action->isEnabled(), test.enabled);
  }
}

TEST_F(CommandRowTest, TheActionCarriesTheRowAndRunsIt) {
  Owner owner;
  QWidget window;
  int afterwards = 0;
  QAction* plain = MakeCommandAction(owner, kRows[0], &window, [&] { ++afterwards; });
  EXPECT_EQ(plain->text(), "&Plain");
  EXPECT_EQ(plain->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+P"), QKeySequence("Ctrl+Shift+P")}));
  EXPECT_FALSE(plain->isCheckable());
  EXPECT_EQ(plain->objectName(), "command1");
  plain->trigger();
  EXPECT_EQ(owner.ran, QStringList({"plain"}));
  EXPECT_EQ(afterwards, 1);

  QAction* check = MakeCommandAction(owner, kRows[2], &window, [] {});
  EXPECT_TRUE(check->isCheckable());
  // The flag changes after the action was made; applying the rules is what brings the check mark
  // up to date.
  owner.on = true;
  ApplyCommandRules(owner, kRows[2], *check);
  EXPECT_TRUE(check->isChecked());
  check->trigger();  // a row without a handler does nothing but may be chosen
}

// A command that closes its window runs, and nothing touches the window after it.
TEST_F(CommandRowTest, NothingRunsAfterACommandClosedItsWindow) {
  Owner owner;
  // On the heap, because the command itself deletes it.
  owner.window = new QWidget;
  bool after = false;
  QAction* close = MakeCommandAction(owner, kRows[3], owner.window, [&] { after = true; });
  close->trigger();
  // Reads a local flag, which outlives the window.
  EXPECT_FALSE(after);
}

}  // namespace
