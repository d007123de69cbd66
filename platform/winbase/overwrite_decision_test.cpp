/*
 * Runs a table of modes and answers through a fresh decision each, checking the verdict, whether
 * the question was put and the mode left behind. A second test keeps one decision over several
 * targets, because the mode it carries from call to call is what ends the asking.
 */
#include "platform/winbase/overwrite_decision.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Verdict = OverwriteDecision::Verdict;

TEST(OverwriteDecision, ModeAndAnswerGiveTheVerdict) {
  // Must differ from the answers in the table, as the loop takes it to mean an empty question.
  constexpr std::int32_t kNoQuestion = -100;
  const struct {
    std::int32_t mode;
    std::int32_t answer;  // kNoQuestion: nobody can be asked
    Verdict verdict;
    bool asked;
    std::int32_t modeAfter;
  } cases[] = {
      {OverwriteMode::Skip, OperationAnswer::Yes, Verdict::Skip, false, OverwriteMode::Skip},
      {OverwriteMode::Overwrite, OperationAnswer::No, Verdict::Write, false, OverwriteMode::Overwrite},
      {1, OperationAnswer::No, Verdict::Write, false, 1},
      {OverwriteMode::Skip, kNoQuestion, Verdict::Skip, false, OverwriteMode::Skip},
      {OverwriteMode::Overwrite, kNoQuestion, Verdict::Write, false, OverwriteMode::Overwrite},
      {OverwriteMode::Ask, kNoQuestion, Verdict::Skip, false, OverwriteMode::Ask},
      {OverwriteMode::Ask, OperationAnswer::Yes, Verdict::Write, true, OverwriteMode::Ask},
      {OverwriteMode::Ask, OperationAnswer::YesToAll, Verdict::Write, true, OverwriteMode::Overwrite},
      {OverwriteMode::Ask, OperationAnswer::No, Verdict::Skip, true, OverwriteMode::Ask},
      {OverwriteMode::Ask, OperationAnswer::Keep, Verdict::Skip, true, OverwriteMode::Ask},
      {OverwriteMode::Ask, OperationAnswer::Cancel, Verdict::Fail, true, OverwriteMode::Ask},
      {OverwriteMode::Ask, 1, Verdict::Fail, true, OverwriteMode::Ask},
      {OverwriteMode::Ask, 99, Verdict::Fail, true, OverwriteMode::Ask},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " answer " + std::to_string(c.answer));
    OverwriteDecision decision(c.mode);
    int asked = 0;
    const OverwriteDecision::Question question = [&] {
      ++asked;
      return c.answer;
    };
    // A null pointer becomes an empty std::function, which Decide tests before it calls.
    EXPECT_EQ(decision.Decide(c.answer == kNoQuestion ? nullptr : question), c.verdict);
    EXPECT_EQ(asked, c.asked ? 1 : 0);
    // Of the answers in the table, only YesToAll given in Ask mode changes the mode.
    EXPECT_EQ(decision.Mode(), c.modeAfter);
  }
}

TEST(OverwriteDecision, YesToAllAnswersEveryLaterTarget) {
  OverwriteDecision decision(OverwriteMode::Ask);
  int asked = 0;
  const auto question = [&] {
    ++asked;
    // Yes leaves the mode at Ask, so the second target asks again and gets YesToAll; the third and
    // fourth are written without a question.
    return asked == 1 ? OperationAnswer::Yes : OperationAnswer::YesToAll;
  };
  for (int target = 0; target < 4; ++target) EXPECT_EQ(decision.Decide(question), Verdict::Write) << target;
  EXPECT_EQ(asked, 2);  // once for Yes, once for YesToAll, then never again
}

}  // namespace
