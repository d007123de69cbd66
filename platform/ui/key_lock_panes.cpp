/*
 * Shows the lock keys as three labels in a status bar. Refresh reads all states through the reader
 * and applies the look chosen for each; it runs at construction, on a timer, and from an
 * application-wide event filter.
 */
#include "platform/ui/key_lock_panes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>

namespace parvel_ui {
namespace {

// Indexed by LockKey, so the order must stay that of the enum.
constexpr const char* kPaneNames[] = {"CAP", "NUM", "SCRL"};
constexpr int kPollMilliseconds = 1000;

bool IsLockKey(int key) { return key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock; }

}  // namespace

// For Num Lock, on gives "NUM" enabled, off an empty enabled text, and unknown "NUM" disabled.
LockPaneLook LockPaneLookFor(LockKey key, LockState state) {
  const char* name = kPaneNames[static_cast<int>(key)];
  switch (state) {
    case LockState::kOn:
      return {name, true};
    case LockState::kOff:
      return {"", true};
    case LockState::kUnknown:
      break;
  }
  return {name, false};
}

KeyLockPanes::KeyLockPanes(QStatusBar* bar, std::unique_ptr<KeyboardLockReader> reader)
    : QObject(bar), m_reader(std::move(reader)) {
  for (int key = 0; key < 3; ++key) {
    auto* pane = new QLabel(bar);
    pane->setObjectName(QStringLiteral("lockPane%1").arg(QString::fromLatin1(kPaneNames[key])));
    pane->setAlignment(Qt::AlignCenter);
    // Wide enough for its name, so that a lock going off leaves the bar as it was.
    pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(kPaneNames[key])) + 12);
    bar->addPermanentWidget(pane);
    m_panes[key] = pane;
  }
  Refresh();
  // Installed on the application, the filter sees key events whichever widget has the focus.
  QCoreApplication::instance()->installEventFilter(this);
  connect(&m_timer, &QTimer::timeout, this, &KeyLockPanes::Refresh);
  m_timer.start(kPollMilliseconds);
}

void KeyLockPanes::Refresh() {
  const KeyboardLocks locks = m_reader->Read();
  for (int key = 0; key < 3; ++key) {
    const LockPaneLook look = LockPaneLookFor(static_cast<LockKey>(key), locks.state[key]);
    m_panes[key]->setText(QString::fromLatin1(look.text));
    m_panes[key]->setEnabled(look.enabled);
  }
}

// Activation counts too, as a lock may have changed while another program had the keyboard. The
// event is passed on, not consumed.
bool KeyLockPanes::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && IsLockKey(static_cast<QKeyEvent*>(event)->key()))
    Refresh();
  else if (type == QEvent::ApplicationActivate)
    Refresh();
  return QObject::eventFilter(watched, event);
}

}  // namespace parvel_ui
