/*
 * Moves the text by changing one offset, and tells the caller through Step when to run the pause
 * timer or bring the next text. Ticks and scroll requests share one paused flag, which the pause
 * timer's end clears.
 */
#include "desk/shell/panes/scrolling_text_state.h"

#include <algorithm>

CScrollingTextState::Step CScrollingTextState::Tick(bool pauseTimerEnded) {
  if (pauseTimerEnded) m_paused = false;
  if (m_paused) return {};
  Step step;
  --m_offset;
  // A 30 pixel text is out at offset -31, since -31 + 30 is below 0.
  if (m_offset + m_contentHeight < 0) {
    m_offset = m_repeat ? 0 : m_height;
    step.scrolledOut = true;
  }
  step.startPause = PauseAtAnEdge().startPause;
  return step;
}

CScrollingTextState::Step CScrollingTextState::PauseAtAnEdge() {
  Step step;
  const bool topAtTop = m_offset == 0;
  const bool bottomAtBottom = m_contentHeight > m_height && m_offset + m_contentHeight == m_height;
  if ((topAtTop || bottomAtBottom) && m_scrollInterval < m_pauseTime) {
    m_paused = true;
    step.startPause = true;
  }
  return step;
}

CScrollingTextState::Step CScrollingTextState::Scroll(ScrollCode code, int position) {
  Step step;
  if (m_scrollInterval < m_pauseTime) {
    m_paused = true;
    step.startPause = true;
  }
  switch (code) {
    case kLineUp:
      m_offset += 8;
      break;
    case kLineDown:
      m_offset -= 8;
      break;
    case kPageUp:
      m_offset += m_height;
      break;
    case kPageDown:
      m_offset -= m_height;
      break;
    case kThumb:
      m_offset = -position;
      break;
    case kTop:
      m_offset = 0;
      break;
    case kBottom:
      // For a 30 pixel text in 100 pixels this gives 70, which the clamp below turns into 0.
      m_offset = m_height - m_contentHeight;
      break;
  }
  // A content shorter than the control has nowhere to go but its top.
  m_offset = std::clamp(m_offset, std::min(0, m_height - m_contentHeight), 0);
  return step;
}
