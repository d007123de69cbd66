/*
 * Checks the lock panes against a reader whose answer the tests set themselves. The fixture's lock
 * states are shared with that reader by pointer, so a test changes them and then causes a refresh,
 * either directly or through a key event.
 */
#include "platform/ui/key_lock_panes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "platform/ui/testing/qt_test_app.h"

namespace {

using parvel_ui::KeyboardLocks;
using parvel_ui::LockKey;
using parvel_ui::LockState;

// Reports whatever the test last set.
class SetLocks : public parvel_ui::KeyboardLockReader {
 public:
  // Keeps the pointer, so every read sees the current value.
  explicit SetLocks(KeyboardLocks* locks) : m_locks(locks) {}
  KeyboardLocks Read() override { return *m_locks; }

 private:
  KeyboardLocks* m_locks;
};

class KeyLockPanesTest : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override {
    QtTest::SetUp();
    m_window = std::make_unique<QMainWindow>();
    m_window->resize(500, 200);
    // The status bar owns the panes object and the window owns the bar. The window is declared
    // after the lock states and so destroyed before them, which keeps the reader's pointer valid.
    m_panes = new parvel_ui::KeyLockPanes(m_window->statusBar(), std::make_unique<SetLocks>(&m_locks));
    m_window->show();
  }
  QStringList Texts() const {
    return {m_panes->Pane(LockKey::kCaps)->text(), m_panes->Pane(LockKey::kNum)->text(),
            m_panes->Pane(LockKey::kScroll)->text()};
  }

  KeyboardLocks m_locks;
  std::unique_ptr<QMainWindow> m_window;
  parvel_ui::KeyLockPanes* m_panes = nullptr;
};

TEST_F(KeyLockPanesTest, EachPaneShowsItsLockStateAndKeepsItsPlace) {
  constexpr LockState kOn = LockState::kOn, kOff = LockState::kOff, kUnknown = LockState::kUnknown;
  const struct {
    KeyboardLocks locks;
    QStringList texts;
    bool enabled;
  } cases[] = {
      {{{kOn, kOff, kOff}}, {"CAP", "", ""}, true},
      {{{kOff, kOn, kOn}}, {"", "NUM", "SCRL"}, true},
      {{{kOff, kOff, kOff}}, {"", "", ""}, true},
      {{{kUnknown, kUnknown, kUnknown}}, {"CAP", "NUM", "SCRL"}, false},
  };
  // The layout must have settled before the reference position is taken.
  QApplication::processEvents();
  // Permanent widgets sit at the right end, so this edge would move if the last pane changed its
  // width with its text.
  const int scrollLeft = m_panes->Pane(LockKey::kScroll)->geometry().left();
  for (const auto& c : cases) {
    m_locks = c.locks;
    m_panes->Refresh();
    QApplication::processEvents();
    EXPECT_EQ(Texts(), c.texts);
    for (LockKey key : {LockKey::kCaps, LockKey::kNum, LockKey::kScroll}) {
      EXPECT_EQ(m_panes->Pane(key)->isEnabled(), c.enabled) << c.texts.join(',').toStdString();
      EXPECT_TRUE(m_panes->Pane(key)->isVisible());
    }
    EXPECT_EQ(m_panes->Pane(LockKey::kScroll)->geometry().left(), scrollLeft) << c.texts.join(',').toStdString();
  }
}

TEST_F(KeyLockPanesTest, ALockKeyPressShowsTheNewStateAtOnce) {
  // Default lock states are unknown, hence all three names.
  EXPECT_EQ(Texts(), QStringList({"CAP", "NUM", "SCRL"}));
  m_locks = {{LockState::kOn, LockState::kOff, LockState::kOff}};
  QKeyEvent press(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
  // No Refresh call here: the event has to reach the panes through the application's event filter.
  QApplication::sendEvent(m_window.get(), &press);
  EXPECT_EQ(Texts(), QStringList({"CAP", "", ""}));
  EXPECT_TRUE(m_panes->Pane(LockKey::kCaps)->isEnabled());
}

TEST_F(KeyLockPanesTest, WithoutAnX11DisplayEveryLockIsUnknown) {
  EXPECT_EQ(parvel_ui::DisplayKeyboardLockReader()->Read(), KeyboardLocks{});
}

}  // namespace
