// How the taskbar notifier moves and fades, without widgets: it slides in at an edge of its parent
// window while fading in to alpha 210, stays, then slides back while fading out, and is hidden once it
// has faded. Hovering holds every step. One timer runs at a time; the widget runs it and calls Tick.
#pragma once

#include <QPoint>
#include <QRect>

class CNotifierMotion {
 public:
  enum State { kHidden = 0, kSlidingIn = 1, kStaying = 2, kSlidingOut = 3 };
  enum Timer { kNoTimer = 0, kSlideInTimer = 1, kStayTimer = 2, kSlideOutTimer = 3 };
  enum Direction { kDown = 1, kRight = 2, kLeft = 3, kUp = 4 };
  static constexpr int kShownAlpha = 210;
  static constexpr int kStep = 2;

  // The popup's size: a 0 becomes 150 wide or 200 high.
  void SetSize(int width, int height);
  QSize Size() const { return {m_width, m_height}; }

  // parent: the parent window's rectangle on the screen. placement: 0 from above the top (or above the
  // bottom with atBottom) down, 1 up from the bottom, 2 right from the left, 4 left from the right, any
  // other down from the top, centred.
  void Show(const QRect& parent, int placement, bool atBottom, unsigned appear, unsigned stay, unsigned disappear);
  void Hide();
  void Tick(Timer timer);
  void SetHovered(bool hovered);

  State CurrentState() const { return m_state; }
  Timer ActiveTimer() const { return m_timer; }
  unsigned TimerInterval() const { return m_interval; }
  QPoint Position() const { return m_position; }
  QPoint Start() const { return m_start; }
  int Alpha() const { return m_alpha; }
  bool Visible() const { return m_state != kHidden; }
  unsigned SlideInInterval() const { return m_slideIn; }
  unsigned SlideOutInterval() const { return m_slideOut; }
  int AlphaStep() const { return m_alphaStep; }

 private:
  bool SlideEnded() const;
  void Move(int sign);
  void StartTimer(Timer timer, unsigned interval);

  int m_width = 150;
  int m_height = 200;
  State m_state = kHidden;
  Timer m_timer = kNoTimer;
  unsigned m_interval = 0;
  unsigned m_appear = 0;
  unsigned m_stay = 0;
  unsigned m_disappear = 0;
  unsigned m_slideIn = 0;
  unsigned m_slideOut = 0;
  int m_alphaStep = 1;
  int m_placement = 0;
  QRect m_parent;
  QPoint m_start;
  QPoint m_position;
  Direction m_direction = kDown;
  int m_alpha = 0;
  bool m_hovered = false;
};
