/*
 * Chooses the tab that follows a closing one. Adopt records where each window was opened from, and
 * the event filter uses that record when the active tab closes.
 */
#include "desk/shell/frame/tab_succession.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "desk/shell/start/main_frame_rules.h"

void CTabSuccession::Adopt(QMdiSubWindow* window, std::function<bool()> shownContent) {
  m_opened.insert(window, {m_area->activeSubWindow(), std::move(shownContent)});
  window->installEventFilter(this);
  // Removing the record keeps a later object at the same address from inheriting it.
  connect(window, &QObject::destroyed, this, [this](QObject* gone) { m_opened.remove(gone); });
}

// The successor is made active before the window closes, so Qt, closing a window no longer active,
// chooses nothing itself.
bool CTabSuccession::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Close || watched != m_area->activeSubWindow()) return false;
  const QList<QMdiSubWindow*> tabs = m_area->subWindowList(QMdiArea::CreationOrder);
  const Opened opened = m_opened.value(watched);
  // The opener counts only if it still exists and the content never appeared. Otherwise -1 is
  // passed.
  const bool failed = opened.from && opened.shownContent && !opened.shownContent();
  const int next = TabAfterClose(static_cast<int>(tabs.indexOf(watched)), static_cast<int>(tabs.size()),
                                 failed ? static_cast<int>(tabs.indexOf(opened.from.data())) : -1);
  if (next >= 0) m_area->setActiveSubWindow(tabs.at(next));
  return false;
}
