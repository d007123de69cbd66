/*
 * Checks the frame's stop question on a fake frame with a preset answer, for both policies, idle
 * and running.
 */
#include "desk/archive/controller/main_frame_services.h"

#include <gtest/gtest.h>

#include "desk/archive/testing/fake_main_frame.h"

TEST(MainFrameServices, TheStopQuestionDropsAFramesCommandOnNoAndAWindowsCommandOnEitherAnswer) {
  using P = StopPolicy;
  const struct {
    StopPolicy policy;
    bool running;
    int answer;
    bool dropped;
  } cases[] = {
      {P::kGoesOnWhenStopped, false, IDNO, false}, {P::kGoesOnWhenStopped, true, IDNO, true},
      {P::kGoesOnWhenStopped, true, IDYES, false}, {P::kDroppedEitherWay, false, IDNO, false},
      {P::kDroppedEitherWay, true, IDNO, true},    {P::kDroppedEitherWay, true, IDYES, true},
  };
  for (const auto& c : cases) {
    FakeMainFrame frame;
    frame.stopAnswer = c.answer;
    // The scope lives to the end of the iteration, so the frame's bracket is still running when
    // the question is decided; an empty scope leaves the frame idle.
    const COperationScope operation = c.running ? frame.Operation().Busy() : COperationScope();
    EXPECT_EQ(frame.DroppedForRunningOperation(c.policy), c.dropped)
        << static_cast<int>(c.policy) << c.running << c.answer;
    EXPECT_EQ(frame.stopQuestions, c.running ? 1 : 0) << "the question is asked exactly while an operation runs";
  }
}
