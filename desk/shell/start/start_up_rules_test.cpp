/*
 * Checks the start-up rules with a recorder instead of real windows: each stored number is run and
 * the calls it causes are compared as one string.
 */
#include "desk/shell/start/start_up_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The words are joined in call order, so an absent, extra or misplaced call changes the string.
class RecordedActions : public StartUpActions {
 public:
  void NewArchive() override { steps += "new "; }
  void OpenArchiveWithDialog() override { steps += "open "; }
  void ShowFavorites() override { steps += "favorites "; }
  bool LaunchWizard() override {
    steps += "wizard ";
    return wizardStarts;
  }
  void RestorePlacementAndShow() override { steps += "show "; }
  std::string steps;
  bool wizardStarts = true;
};

// 20 gives "wizard show " when the wizard starts and "wizard " when it does not; 17, 0 and -1 do
// nothing, like 21.
TEST(StartUpRules, EachStoredActionDoesItsOneThing) {
  const struct {
    int stored;
    bool wizardStarts;
    const char* steps;
  } cases[] = {
      {16, true, "new "},     {18, true, "open "}, {19, true, "favorites "}, {20, true, "wizard show "},
      {20, false, "wizard "}, {21, true, ""},      {17, true, ""},           {0, true, ""},
      {-1, true, ""},
  };
  for (const auto& c : cases) {
    RecordedActions actions;
    actions.wizardStarts = c.wizardStarts;
    RunStartUpAction(c.stored, actions);
    EXPECT_EQ(actions.steps, c.steps) << c.stored;
  }
  EXPECT_EQ(EffectiveStartUpAction(17), 21);
  EXPECT_EQ(EffectiveStartUpAction(19), 19);
}

TEST(StartUpRules, OnlyTheStartTakesARememberedChoiceWithoutAsking) {
  EXPECT_TRUE(StartUpAnswersAtOnce(0, 1));
  EXPECT_FALSE(StartUpAnswersAtOnce(0, 0));
  EXPECT_FALSE(StartUpAnswersAtOnce(1, 1));  // Quick Start always asks
}

}  // namespace
