/*
 * Checks that fake frames register themselves when made and, nested, hand the place back in
 * reverse order, down to null at the end.
 */
#include "desk/archive/main_frame_services.h"

#include <gtest/gtest.h>

#include "desk/archive/testing/fake_main_frame.h"

TEST(MainFrameServices, AFrameIsReachableWhileItLivesAndTheOneBeforeComesBack) {
  EXPECT_EQ(MainFrameServices(), nullptr);
  {
    FakeMainFrame outer;
    EXPECT_EQ(MainFrameServices(), &outer);
    {
      FakeMainFrame inner;
      EXPECT_EQ(MainFrameServices(), &inner);
    }
    EXPECT_EQ(MainFrameServices(), &outer);
  }
  EXPECT_EQ(MainFrameServices(), nullptr);
}
