// How the tips pane's text moves, without widgets: one pixel up per tick, a pause when the text's top
// reaches the top edge (and when the bottom of a text taller than the control reaches the bottom), and
// a notice when the text has scrolled out at the top. Offsets are the content's top relative to the
// control's top: 0 or negative while it moves up, the height when it starts again below the bottom.
#pragma once

class CScrollingTextState {
 public:
  enum ScrollCode { kLineUp, kLineDown, kPageUp, kPageDown, kThumb, kTop, kBottom };

  struct Step {
    bool scrolledOut = false;  // the content left the top; the next text comes
    bool startPause = false;   // the pause timer is to run for PauseTime()
  };

  void SetSize(int height, int contentHeight) {
    m_height = height;
    m_contentHeight = contentHeight;
  }
  void SetRepeat(bool repeat) { m_repeat = repeat; }
  void SetScrollInterval(int milliseconds) { m_scrollInterval = milliseconds < 0 ? 80 : milliseconds; }
  void SetPauseTime(int milliseconds) { m_pauseTime = milliseconds; }
  // Scrolling off is a pause that only scrolling on again ends.
  void SetScrolling(bool scrolling) { m_paused = !scrolling; }

  // One tick of the scroll timer, or the pause timer's end.
  Step Tick(bool pauseTimerEnded);
  // A scroll request of the keyboard or the wheel; the offset stays within what the content allows.
  Step Scroll(ScrollCode code, int position = 0);
  // The number of line messages a wheel turn sends: |delta| / 120 + 1, down for delta <= 0.
  static int WheelLines(int delta) { return (delta < 0 ? -delta : delta) / 120 + 1; }

  int Offset() const { return m_offset; }
  bool Paused() const { return m_paused; }
  bool Repeats() const { return m_repeat; }
  int ScrollInterval() const { return m_scrollInterval; }
  int PauseTime() const { return m_pauseTime; }

 private:
  Step PauseAtAnEdge();

  bool m_paused = false;
  bool m_repeat = true;
  int m_scrollInterval = 80;
  int m_pauseTime = 5000;
  int m_height = 0;
  int m_contentHeight = 0;
  int m_offset = 0;
};
