/*
 * Computes a balloon's size, its place beside an anchor and the events that close it, from plain
 * values and with no stored state. The size from BalloonWindowSize goes into PlaceBalloon, and
 * both count on the same 20 rows for the tail. The close rules only test option bits.
 */
#include "common/ui/widgets/balloon_geometry.h"

#include <algorithm>
#include <cstdlib>

QSize BalloonWindowSize(const QSize& header, const QSize& content) {
  const QSize client(std::max(header.width(), content.width()), header.height() + 8 + content.height());
  // An 8-pixel margin on every side of the body, plus 20 rows for the tail.
  return client + QSize(16, 36);
}

BalloonPlacement PlaceBalloon(const QPoint& anchor, const QSize& windowSize, const QRect& screen) {
  BalloonPlacement placement;
  const int w = windowSize.width(), h = windowSize.height();
  const QPoint centre = screen.center();
  placement.quadrant = (anchor.x() < centre.x() ? 1 : 0) | (anchor.y() >= centre.y() ? 2 : 0);
  const int d = (w - 20) / 4;
  const bool tailAtTop = placement.quadrant < 2;
  const bool rightHalf = (placement.quadrant & 1) == 0;
  // The base lies one row inside the body, so the two shapes overlap.
  const int baseY = tailAtTop ? 21 : h - 22;
  const int tipY = tailAtTop ? 1 : h - 2;
  placement.body = tailAtTop ? QRect(0, 20, w, h - 20) : QRect(0, 0, w, h - 20);
  // The upper bound never drops below 8, since std::clamp needs ordered bounds even for a window
  // narrower than 16.
  const auto clampX = [w](int x) { return std::clamp(x, 8, std::max(8, w - 8)); };
  const int baseA = clampX(rightHalf ? 3 * d : d + 20);
  const int baseB = clampX(rightHalf ? 3 * d + 20 : d);
  int tipX = clampX(rightHalf ? 3 * d + 20 : d);

  QPoint topLeft = anchor - QPoint(tipX, tipY);
  int shiftX = 0;
  if (topLeft.x() < screen.left())
    shiftX = screen.left() - topLeft.x();
  else if (topLeft.x() + w >= screen.right() + 1)
    shiftX = screen.right() + 1 - topLeft.x() - w;
  int shiftY = 0;
  if (topLeft.y() + 20 < screen.top())
    shiftY = screen.top() - topLeft.y() - 20;
  else if (topLeft.y() + h - 20 >= screen.bottom() + 1)
    shiftY = screen.bottom() + 1 - topLeft.y() - h + 20;
  topLeft += QPoint(shiftX, shiftY);
  // The tip takes back the shift to stay on the anchor: on a screen 1000 wide, width 600 and
  // anchor x 950 give left 495 and tip 455; a shift of -95 makes them 400 and 550.
  tipX -= shiftX;
  placement.window = QRect(topLeft, windowSize);
  placement.tail = QPolygon({QPoint(baseA, baseY), QPoint(baseB, baseY), QPoint(tipX, tipY)});
  return placement;
}

bool BalloonClosesOnButton(std::uint32_t options, Qt::MouseButton button, bool press) {
  switch (button) {
    case Qt::LeftButton:
      return options & (press ? kBalloonCloseOnLButtonDown : kBalloonCloseOnLButtonUp);
    case Qt::MiddleButton:
      return options & (press ? kBalloonCloseOnMButtonDown : kBalloonCloseOnMButtonUp);
    case Qt::RightButton:
      return options & (press ? kBalloonCloseOnRButtonDown : kBalloonCloseOnRButtonUp);
    default:
      return false;
  }
}

bool BalloonClosesOnMove(std::uint32_t options, const QPoint& start, const QPoint& now, int hoverDistance) {
  if (!(options & kBalloonCloseOnMouseMove)) return false;
  // Each axis is tested alone and must exceed the distance: with 3, a move of (3, -3) keeps the
  // balloon open and (0, 4) closes it.
  return std::abs(now.x() - start.x()) > hoverDistance || std::abs(now.y() - start.y()) > hoverDistance;
}

std::uint32_t OptionsAfterDelayedClose(std::uint32_t options) {
  // For example 0x0181 becomes 0x0080; with the delay bit gone, the next close request is not put
  // off again.
  return options & ~(kBalloonMouseOptions | kBalloonDelayedClose);
}
