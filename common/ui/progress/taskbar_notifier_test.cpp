/*
 * Checks the notifier in three layers: the motion alone with hand-fed ticks, the region cut from a
 * skin, and the widget that joins them. The motion cases call Tick directly, so a stay of 5000 ms
 * costs no real time, and RunState carries them from one state to the next. The widget case calls
 * OnTimer in the same way and compares the window with what its motion reports.
 */
#include "common/ui/progress/taskbar_notifier.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "common/ui/progress/taskbar_notifier_motion.h"
#include "common/ui/widgets/hover_button.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

const QRect kParent(100, 50, 800, 600);  // right 900, bottom 650

// Ticks the running timer until the state changes; the ticks taken.
int RunState(CNotifierMotion& motion) {
  const CNotifierMotion::State state = motion.CurrentState();
  int ticks = 0;
  // The cap keeps a state that never changes, such as kHidden, from looping forever.
  while (motion.CurrentState() == state && ticks < 10000) {
    motion.Tick(motion.ActiveTimer());
    ++ticks;
  }
  return ticks;
}

TEST(NotifierMotion, PlacementsStartAndEndWhereTheTableSays) {
  const struct {
    int placement;
    bool atBottom;
    QPoint start;
    QPoint end;  // after sliding in
  } cases[] = {
      {0, false, {900 - 200, 50 - 150}, {700, -100 + 150}},
      {0, true, {700, 650 - 150}, {700, 650}},
      {1, false, {700, 650}, {700, 650 - 120}},
      {2, false, {100 - 200, 650 - 120}, {100, 530}},
      {4, false, {900, 530}, {700, 530}},
      {5, false, {100 + (900 - 200 - 100) / 2, 50}, {400, 200}},  // centred, 150 down whatever its height
  };
  for (const auto& c : cases) {
    CNotifierMotion motion;
    // Width and height differ, so a mix-up of the two axes shows in the expected points.
    motion.SetSize(200, 120);
    motion.Show(kParent, c.placement, c.atBottom, 600, 5000, 400);
    EXPECT_EQ(motion.Start(), c.start) << c.placement;
    EXPECT_EQ(motion.CurrentState(), CNotifierMotion::kSlidingIn);
    RunState(motion);
    EXPECT_EQ(motion.CurrentState(), CNotifierMotion::kStaying) << c.placement;
    EXPECT_EQ(motion.Position(), c.end) << c.placement;
    // The alpha step is 600 / 105 = 5, so 210 is reached after 42 ticks, well before the shortest
    // slide here, 60 moves, is over.
    EXPECT_EQ(motion.Alpha(), 210) << c.placement;
  }
}

TEST(NotifierMotion, IntervalsAndAlphaStepsComeFromTheTimesAndNeverFromZero) {
  const struct {
    int width, height, placement;
    unsigned appear, disappear;
    unsigned slideIn, slideOut;
    int alphaStep;
  } cases[] = {
      {200, 120, 1, 400, 400, 400 / 60, 400 / 60, 3},  // 120 high: 60 steps
      {200, 120, 4, 600, 400, 6, 4, 5},                // horizontal: 100 steps
      {1, 1, 4, 600, 400, 600, 400, 5},                // a one-pixel skin still takes a step
      {200, 120, 1, 50, 50, 0, 0, 1},                  // a quick popup still fades in
      {0, 0, 1, 400, 400, 4, 4, 3},                    // no skin: 150 x 200
  };
  for (const auto& c : cases) {
    CNotifierMotion motion;
    motion.SetSize(c.width, c.height);
    motion.Show(kParent, c.placement, false, c.appear, 5000, c.disappear);
    EXPECT_EQ(motion.SlideInInterval(), c.slideIn) << c.width << " " << c.appear;
    EXPECT_EQ(motion.SlideOutInterval(), c.slideOut) << c.width << " " << c.appear;
    // The alpha step divides by 105 whatever the size: 400 ms gives 3, 600 gives 5, and 50 gives
    // 0, which is raised to 1.
    EXPECT_EQ(motion.AlphaStep(), c.alphaStep) << c.width << " " << c.appear;
    EXPECT_EQ(motion.TimerInterval(), c.slideIn);
  }
}

TEST(NotifierMotion, StaysSlidesOutFadingAndHoverHoldsEveryStep) {
  CNotifierMotion motion;
  motion.SetSize(200, 120);
  motion.Show(kParent, 4, false, 600, 5000, 400);
  RunState(motion);
  ASSERT_EQ(motion.ActiveTimer(), CNotifierMotion::kStayTimer);
  EXPECT_EQ(motion.TimerInterval(), 5000u);

  // Hovering during the stay keeps it open; leaving lets the stay end at alpha 210.
  motion.SetHovered(true);
  EXPECT_EQ(motion.Alpha(), 255);
  // Any one of these ticks would end the stay if the popup were not hovered.
  for (int i = 0; i < 5; ++i) motion.Tick(CNotifierMotion::kStayTimer);
  EXPECT_EQ(motion.ActiveTimer(), CNotifierMotion::kStayTimer);
  motion.SetHovered(false);
  EXPECT_EQ(motion.Alpha(), 210);
  motion.Tick(CNotifierMotion::kStayTimer);
  ASSERT_EQ(motion.ActiveTimer(), CNotifierMotion::kSlideOutTimer);
  EXPECT_EQ(motion.TimerInterval(), 4u);

  // Show while sliding out comes back to the shown place and stays again.
  motion.Tick(CNotifierMotion::kSlideOutTimer);
  // Each tick moves 2 pixels right and takes 2 off the alpha: 700 becomes 704 and 210 becomes 206.
  motion.Tick(CNotifierMotion::kSlideOutTimer);
  EXPECT_EQ(motion.CurrentState(), CNotifierMotion::kSlidingOut);
  EXPECT_EQ(motion.Position(), QPoint(704, 530));
  EXPECT_EQ(motion.Alpha(), 206);
  motion.Show(kParent, 4, false, 600, 3000, 400);
  EXPECT_EQ(motion.CurrentState(), CNotifierMotion::kStaying);
  EXPECT_EQ(motion.Position(), QPoint(700, 530));
  EXPECT_EQ(motion.Alpha(), 210);
  EXPECT_EQ(motion.TimerInterval(), 3000u);

  // It vanishes once faded (105 ticks of 2), not once it has left its place.
  motion.Tick(CNotifierMotion::kStayTimer);
  // The first run is a single tick, as the state is still kStaying when the slide-out timer
  // starts; the second takes the other 104. By then the popup has moved 210 pixels, 10 more than
  // its width.
  const int ticks = RunState(motion) + RunState(motion);
  EXPECT_EQ(motion.CurrentState(), CNotifierMotion::kHidden);
  EXPECT_EQ(ticks, 105);
  EXPECT_EQ(motion.Alpha(), 0);
  EXPECT_EQ(motion.ActiveTimer(), CNotifierMotion::kNoTimer);
  // A tick of a timer that no longer runs changes nothing.
  motion.Tick(CNotifierMotion::kSlideOutTimer);
  EXPECT_EQ(motion.CurrentState(), CNotifierMotion::kHidden);
}

TEST(NotifierRegion, KeyPixelsAreCutAndTheWidthIsRoundedDownToFour) {
  QImage skin(10, 3, QImage::Format_RGB32);
  skin.fill(qRgb(10, 20, 30));
  skin.setPixel(0, 0, qRgb(255, 0, 255));
  skin.setPixel(1, 0, qRgb(255, 0, 255));
  skin.setPixel(5, 2, qRgb(255, 0, 255));
  const QRegion region = NotifierRegion(skin, qRgb(255, 0, 255));
  // Only three pixels are cut and row 1 keeps all its 8, so the bounds show the rounding alone.
  EXPECT_EQ(region.boundingRect(), QRect(0, 0, 8, 3));
  EXPECT_FALSE(region.contains(QPoint(0, 0)));
  EXPECT_FALSE(region.contains(QPoint(1, 0)));
  EXPECT_TRUE(region.contains(QPoint(2, 0)));
  EXPECT_FALSE(region.contains(QPoint(5, 2)));
  EXPECT_FALSE(region.contains(QPoint(8, 1)));  // beyond the rounded width
}

// The cases above touch no widget and use plain TEST; this one builds widgets, which Qt allows
// only once a QApplication exists.
class TaskbarNotifierTest : public parvel_ui_test::QtTest {};

TEST_F(TaskbarNotifierTest, TheWidgetFollowsItsMotionAndReportsClicks) {
  QWidget parent;
  parent.setGeometry(kParent);
  parent.show();
  CTaskbarNotifier notifier;
  // The refused call returns before it makes any child, so the same object can still be created
  // properly on the next line.
  EXPECT_FALSE(notifier.Create(nullptr));
  ASSERT_TRUE(notifier.Create(&parent));
  QImage skin(203, 120, QImage::Format_RGB32);
  skin.fill(qRgb(200, 220, 240));
  skin.setPixel(0, 0, qRgb(255, 0, 255));
  EXPECT_FALSE(notifier.SetSkin(QImage(), 255, 0, 255));
  ASSERT_TRUE(notifier.SetSkin(skin, -1, 0, 255));
  EXPECT_TRUE(notifier.mask().isEmpty());  // a key of -1 keeps the rectangle
  ASSERT_TRUE(notifier.SetSkin(skin, 255, 0, 255));
  EXPECT_FALSE(notifier.mask().contains(QPoint(0, 0)));
  EXPECT_EQ(notifier.mask().boundingRect().width(), 200);
  EXPECT_EQ(notifier.CloseButton()->toolTip(), "Click to Close Window...");

  notifier.SetTitle("Files added");
  notifier.SetText("Three files were added.");
  notifier.Show(4, false, 400, 5000, 400);
  EXPECT_TRUE(notifier.isVisible());
  EXPECT_EQ(notifier.pos(), notifier.Motion().Position());
  // Ten ticks shift the popup 20 pixels left and bring the alpha to 30, so position and opacity
  // are compared in the middle of the slide.
  for (int i = 0; i < 10; ++i) notifier.OnTimer();
  EXPECT_EQ(notifier.pos(), notifier.Motion().Position());
  EXPECT_NEAR(notifier.windowOpacity(), notifier.Motion().Alpha() / 255.0, 0.01);
  // The close button sits inside the skin, right of the texts.
  EXPECT_TRUE(QRect(QPoint(0, 0), skin.size()).contains(notifier.CloseButton()->geometry()));

  QSignalSpy clicks(&notifier, &CTaskbarNotifier::clicked);
  // At x 30 the click is left of the title and text, which start at 50, and of the link at 46, so
  // it lands on the popup itself.
  QTest::mouseClick(&notifier, Qt::LeftButton, {}, QPoint(30, 100));
  EXPECT_EQ(clicks.size(), 1);
  // Emitting the signal stands in for a click on the button. The connection to Hide is direct, so
  // the result can be checked straight away.
  emit notifier.CloseButton()->ClickNotify();
  EXPECT_FALSE(notifier.isVisible());
  EXPECT_EQ(notifier.Motion().CurrentState(), CNotifierMotion::kHidden);
}

}  // namespace
