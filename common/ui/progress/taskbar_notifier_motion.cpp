/*
 * Takes a popup through hidden, sliding in, staying, sliding out and back to hidden, as plain
 * numbers. Show picks the start point, direction and step times; the caller then reads the active
 * timer and its interval and calls Tick for it, which moves, fades and chooses the next timer.
 * StartTimer only records what should run. Hide resets position, alpha and hover from any state.
 */
#include "common/ui/progress/taskbar_notifier_motion.h"

#include <algorithm>

void CNotifierMotion::SetSize(int width, int height) {
  m_width = width > 0 ? width : 150;
  m_height = height > 0 ? height : 200;
}

void CNotifierMotion::StartTimer(Timer timer, unsigned interval) {
  m_timer = timer;
  m_interval = interval;
}

void CNotifierMotion::Show(const QRect& parent, int placement, bool atBottom, unsigned appear, unsigned stay,
                           unsigned disappear) {
  m_appear = appear;
  m_stay = stay;
  m_disappear = disappear;
  const int left = parent.left(), top = parent.top();
  // Computed from the width because QRect::right() is one less: 100 + 800 gives 900, not 899.
  const int right = parent.left() + parent.width(), bottom = parent.top() + parent.height();
  switch (m_state) {
    case kHidden: {
      m_parent = parent;
      m_placement = placement;
      switch (placement) {
        case 0:
          m_start = {right - m_width, (atBottom ? bottom : top) - 150};
          m_direction = kDown;
          break;
        case 1:
          m_start = {right - m_width, bottom};
          m_direction = kUp;
          break;
        case 2:
          m_start = {left - m_width, bottom - m_height};
          m_direction = kRight;
          break;
        case 4:
          m_start = {right, bottom - m_height};
          m_direction = kLeft;
          break;
        default:
          m_start = {left + (right - m_width - left) / 2, top};
          m_direction = kDown;
          break;
      }
      const bool horizontal = m_direction == kRight || m_direction == kLeft;
      // A skin one pixel across would give no steps at all: at least one.
      const unsigned steps = static_cast<unsigned>(std::max(1, (horizontal ? m_width : m_height) / kStep));
      // For placement 4 and a popup 200 wide there are 100 steps, so 600 ms gives 6 ms each. The
      // quotient can be 0, as with 50 ms over 60 steps.
      m_slideIn = appear / steps;
      m_slideOut = disappear / steps;
      // Below 105 ms the step would round to nothing and the popup never fade in.
      m_alphaStep = std::max(1, static_cast<int>(appear / (kShownAlpha / kStep)));
      m_position = m_start;
      m_alpha = 0;
      m_state = kSlidingIn;
      StartTimer(kSlideInTimer, m_slideIn);
      break;
    }
    case kSlidingIn:
      break;
    // The state is still kStaying after the stay has run out and until the first slide-out tick,
    // so this also calls off a slide that has not yet moved.
    case kStaying:
      StartTimer(kStayTimer, m_stay);
      break;
    case kSlidingOut:
      m_alpha = kShownAlpha;
      StartTimer(kStayTimer, m_stay);
      if (placement == 4)
        m_position.setX(right - m_width);
      else if (placement == 2)
        m_position.setX(left);
      else if (placement == 0)
        m_position.setY(top);
      else
        m_position.setY(bottom - m_height);
      m_state = kStaying;
      break;
  }
}

void CNotifierMotion::Hide() {
  m_timer = kNoTimer;
  m_interval = 0;
  m_position = {1000, 1000};
  m_state = kHidden;
  m_alpha = 0;
  // Cleared here because SetHovered ignores a hidden popup, and a flag left set would make Tick
  // drop the steps of the next showing.
  m_hovered = false;
}

// Tested before each move, so 200 pixels take 100 moves and one more tick to begin the stay. An
// odd width of 203 ends at 204, one pixel past.
bool CNotifierMotion::SlideEnded() const {
  switch (m_direction) {
    case kDown:
      return m_position.y() - m_start.y() >= 150;
    case kUp:
      return m_position.y() <= m_start.y() - m_height;
    case kRight:
      return m_position.x() - m_start.x() >= m_width;
    case kLeft:
      return m_position.x() <= m_start.x() - m_width;
  }
  return true;
}

void CNotifierMotion::Move(int sign) {
  const int by = sign * kStep;
  switch (m_direction) {
    case kDown:
      m_position.ry() += by;
      break;
    case kUp:
      m_position.ry() -= by;
      break;
    case kRight:
      m_position.rx() += by;
      break;
    case kLeft:
      m_position.rx() -= by;
      break;
  }
}

void CNotifierMotion::Tick(Timer timer) {
  if (timer != m_timer || m_hovered) return;
  switch (timer) {
    case kSlideInTimer:
      m_state = kSlidingIn;
      if (SlideEnded()) {
        StartTimer(kStayTimer, m_stay);
        m_state = kStaying;
      } else {
        Move(1);
      }
      if (m_alpha < kShownAlpha) m_alpha = std::min(kShownAlpha, m_alpha + m_alphaStep);
      break;
    case kStayTimer:
      StartTimer(kSlideOutTimer, m_slideOut);
      break;
    case kSlideOutTimer:
      m_state = kSlidingOut;
      if (m_alpha < 3) m_alpha = 0;
      Move(-1);
      // From 210 in steps of 2 the alpha reaches 2 after 104 ticks, and the 105th hides the popup,
      // wherever the slide has got to.
      if (m_alpha <= 3) {
        Hide();
        return;
      }
      m_alpha -= 2;
      break;
    case kNoTimer:
      break;
  }
}

void CNotifierMotion::SetHovered(bool hovered) {
  if (m_state == kHidden) return;
  m_hovered = hovered;
  m_alpha = hovered ? 255 : kShownAlpha;
}
