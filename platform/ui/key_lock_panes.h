// The lock-key panes at the right of a status bar. Each shows its key's short name while the lock is on
// and stays empty (keeping its width) while it is off; where the state cannot be read the name stands
// greyed. They follow lock-key presses at once and changes made in other windows within a second.
#pragma once

#include <QObject>
#include <QTimer>

#include <array>
#include <memory>

#include "platform/ui/keyboard_locks.h"

class QLabel;
class QStatusBar;

namespace parvel_ui {

struct LockPaneLook {
  const char* text;
  bool enabled;
};
LockPaneLook LockPaneLookFor(LockKey key, LockState state);

class KeyLockPanes : public QObject {
  Q_OBJECT
 public:
  // The panes become the bar's permanent widgets; the object lives as long as the bar.
  KeyLockPanes(QStatusBar* bar, std::unique_ptr<KeyboardLockReader> reader);

  void Refresh();
  QLabel* Pane(LockKey key) const { return m_panes[static_cast<int>(key)]; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<KeyboardLockReader> m_reader;
  std::array<QLabel*, 3> m_panes{};
  QTimer m_timer;
};

}  // namespace parvel_ui
