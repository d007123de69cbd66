/*
 * Drives the button with made-up strips and events and checks the frame it shows, the order of its
 * signals and its tooltip. Each frame has a colour of its own, so one pixel tells which frame was
 * drawn. Enter and leave events are sent directly, so no real mouse pointer is needed.
 */
#include "common/ui/widgets/hover_button.h"

#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "common/ui/widgets/string_table.h"
#include "platform/ui/testing/qt_test_app.h"

namespace {

using HoverButtonTest = parvel_ui_test::QtTest;

// Indexed by frame number: red normal, green pressed, blue hovering, yellow latched.
const QColor kFrames[4] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

QPixmap Strip(int width, int height) {
  QPixmap strip(width, height);
  QPainter painter(&strip);
  // The same rounding down as in the button, so the colours line up with its frames at any width.
  const int frame = width / 4;
  for (int i = 0; i < 4; ++i) painter.fillRect(i * frame, 0, frame, height, kFrames[i]);
  return strip;
}

QColor Shown(CHoverButton& button) {
  // The centre is well away from the borders between frames.
  return button.grab().toImage().pixelColor(button.width() / 2, button.height() / 2);
}

TEST_F(HoverButtonTest, StripGivesQuarterWidthFrames) {
  CHoverButton button;
  EXPECT_TRUE(button.LoadStrip(Strip(103, 20)));
  // 103 divided by 4 is 25; the remainder is dropped.
  EXPECT_EQ(button.FrameSize(), QSize(25, 20));
  EXPECT_EQ(button.size(), QSize(25, 20));
}

TEST_F(HoverButtonTest, DrawsTheFrameOfItsState) {
  CHoverButton button;
  button.LoadStrip(Strip(80, 20));
  EXPECT_EQ(Shown(button), kFrames[0]);

  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
  QApplication::sendEvent(&button, &enter);
  EXPECT_EQ(button.CurrentFrame(), 2);
  EXPECT_EQ(Shown(button), kFrames[2]);

  button.SetLatched(true);
  EXPECT_EQ(Shown(button), kFrames[3]);
  // Still latched and hovering, so this shows that pressed wins over both.
  button.setDown(true);
  EXPECT_EQ(Shown(button), kFrames[1]);
  button.setDown(false);
  // The hover state remains until the leave event below.
  button.SetLatched(false);

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&button, &leave);
  EXPECT_EQ(Shown(button), kFrames[0]);
}

TEST_F(HoverButtonTest, TellsOfHoverOnceAndOfReleaseBeforeTheClick) {
  CHoverButton button;
  button.LoadStrip(Strip(80, 20));
  QStringList order;
  QObject::connect(&button, &CHoverButton::HoverNotify, [&] { order << "hover"; });
  QObject::connect(&button, &CHoverButton::ClickNotify, [&] { order << "notify"; });
  QObject::connect(&button, &QAbstractButton::clicked, [&] { order << "clicked"; });

  QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
  QApplication::sendEvent(&button, &enter);
  // A second enter without a leave must not add another "hover".
  QApplication::sendEvent(&button, &enter);
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(order, QStringList({"hover", "notify", "clicked"}));

  // Released away from the button: neither notification nor click.
  order.clear();
  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  // Far outside the button, which is 20 by 20.
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_TRUE(order.isEmpty());
}

TEST_F(HoverButtonTest, TooltipTextIgnoresEmptyTextAndMissingIds) {
  // Fills the text table for this test; 9199 is left out on purpose.
  CStringTable::Add({{9100, "Extract the archive"}});
  CHoverButton button;
  button.SetTooltipText("Open the archive");
  EXPECT_EQ(button.toolTip(), "Open the archive");
  button.SetTooltipText("");
  button.SetTooltipText(9199);
  // Neither the empty text nor the id without an entry replaced the first tooltip.
  EXPECT_EQ(button.toolTip(), "Open the archive");
  // Inactive: the new text is stored, but Qt's tooltip is cleared.
  button.SetTooltipText(9100, false);
  EXPECT_TRUE(button.toolTip().isEmpty());
  button.SetTooltipText(9100, true);
  EXPECT_EQ(button.toolTip(), "Extract the archive");
}

}  // namespace
