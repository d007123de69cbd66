/*
 * Derives a starting size and a centred position from the free area of the window's screen, and
 * copes with there being no screen at all.
 */
#include "common/ui/widgets/first_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

const QScreen* ScreenOf(const QWidget& window) {
  return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

}  // namespace

QSize FirstWindowSizeFor(QSize available, QSize minimum) {
  // Multiplies before dividing, so 1024 gives 921. The area bounds the result last and so wins
  // over the minimum: 700 wide with a minimum of 800 gives 700.
  return QSize(std::max(minimum.width(), available.width() * 9 / 10),
               std::max(minimum.height(), available.height() * 9 / 10))
      .boundedTo(available);
}

QSize FirstWindowSize(const QWidget& window, QSize minimum, QSize fallback) {
  const QScreen* screen = ScreenOf(window);
  return screen ? FirstWindowSizeFor(screen->availableGeometry().size(), minimum) : fallback;
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = ScreenOf(window);
  if (!screen) return;
  // Includes the window frame, which is also what move() positions.
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}
