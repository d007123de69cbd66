/*
 * Checks the drop rule against a fake main frame that counts the stop questions.
 */
#include "desk/archive/window/main_frame_services.h"

#include <gtest/gtest.h>

#include "desk/archive/testing/fake_main_frame.h"

TEST(MainFrameServices, AnInputWhileAnOperationRunsAsksTheStopQuestionAndIsDroppedOnEitherAnswer) {
  EXPECT_FALSE(DroppedForRunningOperation(nullptr));
  const struct {
    bool running;
    int answer;
    bool dropped;
    // The first case prepares Yes yet expects no question, since nothing runs; the second drops
    // the input even on No.
    int questions;
  } cases[] = {{false, IDYES, false, 0}, {true, IDNO, true, 1}, {true, IDYES, true, 1}};
  for (const auto& c : cases) {
    FakeMainFrame frame;
    frame.running = c.running;
    frame.stopAnswer = c.answer;
    EXPECT_EQ(DroppedForRunningOperation(&frame), c.dropped) << c.running << c.answer;
    EXPECT_EQ(frame.stopQuestions, c.questions);
  }
}
