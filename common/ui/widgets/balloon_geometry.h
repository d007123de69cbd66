// Where a balloon goes and when it closes, without widgets.
#pragma once

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>

#include <cstdint>

// The balloon's options.
enum BalloonOption : std::uint32_t {
  kBalloonCloseOnLButtonUp = 0x0001,
  kBalloonCloseOnMButtonUp = 0x0002,
  kBalloonCloseOnRButtonUp = 0x0004,
  kBalloonCloseOnLButtonDown = 0x0008,
  kBalloonCloseOnMButtonDown = 0x0010,
  kBalloonCloseOnRButtonDown = 0x0020,
  kBalloonCloseOnMouseMove = 0x0040,
  kBalloonCloseOnKeyDown = 0x0080,
  kBalloonDelayedClose = 0x0100,
  kBalloonDeleteThisOnClose = 0x0200,
  kBalloonShowCloseButton = 0x0400,
  kBalloonShowInnerShadow = 0x0800,
  kBalloonShowTopmost = 0x1000,
  kBalloonDisableDropShadow = 0x2000,
  kBalloonDisableFadeIn = 0x4000,
  kBalloonDisableFadeOut = 0x8000,
};
constexpr std::uint32_t kBalloonMouseOptions = 0x007F;

struct BalloonPlacement {
  int quadrant = 0;  // bit 0: anchor left of the screen's centre; bit 1: at or below it
  QRect window;      // screen coordinates
  QRect body;        // the rounded body, window coordinates
  QPolygon tail;     // base, base, tip (window coordinates)
};

// The window's size for a header and a content of these sizes.
QSize BalloonWindowSize(const QSize& header, const QSize& content);
// The balloon of that size pointing at the anchor, kept inside the screen's work area.
BalloonPlacement PlaceBalloon(const QPoint& anchor, const QSize& windowSize, const QRect& screen);

// Whether an event closes the balloon under its options.
bool BalloonClosesOnButton(std::uint32_t options, Qt::MouseButton button, bool press);
bool BalloonClosesOnMove(std::uint32_t options, const QPoint& start, const QPoint& now, int hoverDistance);
// A close request under the delayed-close option: the options left (the mouse options and the delay
// go, the key option stays) while the time-out runs instead.
std::uint32_t OptionsAfterDelayedClose(std::uint32_t options);
