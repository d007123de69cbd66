/*
 * Checks the placement and close rules as plain functions on a made-up screen, then real balloons
 * through ShowBalloon. The widget tests hold each balloon in a QPointer, which turns null when the
 * balloon deletes itself, and let the event loop run until that happens. Fades are switched off
 * where they are not needed, to keep the waits short.
 */
#include "common/ui/widgets/balloon_help.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include "platform/ui/testing/qt_test_app.h"

namespace {

// Its centre is (499, 399) and its last column is 999; the quadrants and shifts expected below
// follow from these.
const QRect kScreen(0, 0, 1000, 800);

TEST(BalloonGeometry, TailPointsAtTheAnchorFromEveryQuadrant) {
  const QSize size(220, 100);  // d = 50
  const struct {
    QPoint anchor;
    int quadrant;
    bool tailAtTop;
  } cases[] = {
      {{900, 100}, 0, true},
      {{100, 100}, 1, true},
      {{900, 700}, 2, false},
      {{100, 700}, 3, false},
  };
  for (const auto& c : cases) {
    // For (900, 100) the tip is at (170, 1) in the window, so the window starts at (730, 99). None
    // of the four cases needs a shift, so the tip must meet the anchor on both axes.
    const BalloonPlacement p = PlaceBalloon(c.anchor, size, kScreen);
    EXPECT_EQ(p.quadrant, c.quadrant);
    EXPECT_EQ(p.window.topLeft() + p.tail[2], c.anchor) << c.quadrant;
    EXPECT_EQ(p.tail[2].y(), c.tailAtTop ? 1 : size.height() - 2) << c.quadrant;
    EXPECT_TRUE(kScreen.contains(p.window)) << c.quadrant;
  }
  // Bottom right: above and to the left of the anchor, the tail at the bottom right.
  const BalloonPlacement corner = PlaceBalloon({900, 700}, size, kScreen);
  // The window's top is 700 - 98 = 602 and the body's last row is 79, so the body ends at 681,
  // above the anchor.
  EXPECT_LT(corner.window.top() + corner.body.bottom(), 700);
  EXPECT_LT(corner.window.left(), 900);
  EXPECT_EQ(corner.tail[2].x(), 3 * 50 + 20);
}

TEST(BalloonGeometry, ShiftedIntoTheScreenTheTailStillPoints) {
  // Too wide for the space right of the anchor: shifted left, the tip moves right by as much.
  const QSize wide(600, 100);
  // Unshifted, the tip would be at 455 and the window would run from 495 to 1095; it moves left by
  // 95 and the tip goes to 550.
  const BalloonPlacement p = PlaceBalloon({950, 100}, wide, kScreen);
  EXPECT_EQ(p.window.right(), kScreen.right());
  EXPECT_EQ(p.window.left() + p.tail[2].x(), 950);
  EXPECT_GT(p.tail[2].x(), 3 * ((600 - 20) / 4) + 20);
  // The wider of the two parts, 100, sets the width, and the margins add 16.
  EXPECT_EQ(BalloonWindowSize({100, 16}, {80, 40}), QSize(116, 16 + 8 + 40 + 36));
}

TEST(BalloonGeometry, CloseRules) {
  EXPECT_TRUE(BalloonClosesOnButton(kBalloonCloseOnLButtonUp, Qt::LeftButton, false));
  EXPECT_FALSE(BalloonClosesOnButton(kBalloonCloseOnLButtonUp, Qt::LeftButton, true));
  EXPECT_TRUE(BalloonClosesOnButton(kBalloonCloseOnRButtonDown, Qt::RightButton, true));
  EXPECT_FALSE(BalloonClosesOnButton(kBalloonCloseOnRButtonDown, Qt::MiddleButton, true));
  // Both axes differ by exactly 3, which does not exceed the limit; the next case differs by 4 on
  // one axis.
  EXPECT_FALSE(BalloonClosesOnMove(kBalloonCloseOnMouseMove, {10, 10}, {13, 7}, 3));
  EXPECT_TRUE(BalloonClosesOnMove(kBalloonCloseOnMouseMove, {10, 10}, {10, 14}, 3));
  EXPECT_FALSE(BalloonClosesOnMove(0, {10, 10}, {100, 100}, 3));
  const std::uint32_t delayed = kBalloonDelayedClose | kBalloonCloseOnLButtonUp | kBalloonCloseOnKeyDown;
  EXPECT_EQ(OptionsAfterDelayedClose(delayed), kBalloonCloseOnKeyDown);
}

class BalloonHelp : public parvel_ui_test::QtTest {};

TEST_F(BalloonHelp, KeyClosesAndTheBalloonGoesAway) {
  QWidget anchor;
  anchor.resize(200, 100);
  anchor.show();
  // With a time-out of 0 and no mouse options, only the key can close this balloon.
  QPointer<CBalloonHelp> balloon = CBalloonHelp::ShowBalloon(
      "Session Password Set!", "text", {100, 50}, QIcon(),
      kBalloonCloseOnKeyDown | kBalloonDisableFadeIn | kBalloonDisableFadeOut, &anchor, {}, 0);
  ASSERT_TRUE(balloon);
  EXPECT_TRUE(balloon->isVisible());
  EXPECT_EQ(balloon->Placement().window.topLeft() + balloon->Placement().tail[2], anchor.mapToGlobal(QPoint(100, 50)));
  // The key goes to the anchor window, not to the balloon, so it is the application-wide filter
  // that has to notice it.
  QTest::keyClick(&anchor, Qt::Key_A);
  // Hide is queued and the deletion deferred, so the pointer cannot be null right after the click.
  QTRY_VERIFY(balloon.isNull());
}

TEST_F(BalloonHelp, DelayedCloseWaitsForTheTimeoutAndZeroNeverTimesOut) {
  QPointer<CBalloonHelp> delayed = CBalloonHelp::ShowBalloon(
      "t", "c", {300, 300}, QIcon(),
      kBalloonDelayedClose | kBalloonCloseOnLButtonUp | kBalloonCloseOnKeyDown | kBalloonDisableFadeOut, nullptr, {},
      100);
  ASSERT_TRUE(delayed);
  // The first request only uses up the delay: the balloon lives on, its timer starts with 100 ms
  // and the mouse options go.
  delayed->Hide();
  EXPECT_TRUE(delayed);
  EXPECT_TRUE(delayed->CloseTimer().isActive());
  EXPECT_EQ(delayed->CloseTimer().interval(), 100);
  EXPECT_EQ(delayed->Options() & kBalloonCloseOnLButtonUp, 0u);
  // Now the timer closes it; the limit is far above 100 ms to allow for a slow machine.
  QTRY_VERIFY_WITH_TIMEOUT(delayed.isNull(), 3000);

  QPointer<CBalloonHelp> lasting =
      CBalloonHelp::ShowBalloon("t", "c", {300, 300}, QIcon(), kBalloonDisableFadeIn, nullptr, {}, 0);
  ASSERT_TRUE(lasting);
  EXPECT_FALSE(lasting->CloseTimer().isActive()) << "nothing may count down to close a balloon of timeout 0";
  EXPECT_TRUE(lasting->isVisible());
  // Without the delay option this goes straight to closing, though a fade-out may still run before
  // the pointer turns null.
  lasting->Hide();
  QTRY_VERIFY(lasting.isNull());
}

}  // namespace
