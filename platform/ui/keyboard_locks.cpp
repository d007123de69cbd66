/*
 * Reads the lock keys from the X server's keyboard indicators, or reports them all as unknown. The
 * factory picks the reader once; the X11 one looks up the indicator numbers when built and
 * afterwards fetches just their state.
 */
#include "platform/ui/keyboard_locks.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#endif

namespace parvel_ui {
namespace {

class UnknownLockReader : public KeyboardLockReader {
 public:
  KeyboardLocks Read() override { return {}; }
};

#if QT_CONFIG(xcb)
class X11LockReader : public KeyboardLockReader {
 public:
  explicit X11LockReader(Display* display) : m_display(display) {
    static constexpr const char* kIndicatorNames[] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    for (int key = 0; key < 3; ++key) {
      // Only existing atoms: a name nobody made is an indicator this keyboard map lacks.
      const Atom name = XInternAtom(m_display, kIndicatorNames[key], True);
      int index = -1;
      // The number is used as a shift on a 32-bit mask, so anything outside 0 to 31 leaves the key
      // at -1, meaning unknown.
      if (name != None && XkbGetNamedIndicator(m_display, name, &index, nullptr, nullptr, nullptr) && index >= 0 &&
          index < 32)
        m_index[key] = index;
    }
  }

  KeyboardLocks Read() override {
    KeyboardLocks locks;
    unsigned int lit = 0;
    if (XkbGetIndicatorState(m_display, XkbUseCoreKbd, &lit) != Success) return locks;
    // With indicator 1 and a mask of 2, (2 >> 1) & 1 is 1, so the lock is on.
    for (int key = 0; key < 3; ++key)
      if (m_index[key] >= 0) locks.state[key] = (lit >> m_index[key]) & 1u ? LockState::kOn : LockState::kOff;
    return locks;
  }

 private:
  Display* m_display;
  std::array<int, 3> m_index{-1, -1, -1};
};
#endif

}  // namespace

std::unique_ptr<KeyboardLockReader> DisplayKeyboardLockReader() {
#if QT_CONFIG(xcb)
  // Null when the application does not run on X11.
  if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
    Display* display = x11->display();
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (display && XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
      return std::make_unique<X11LockReader>(display);
  }
#endif
  return std::make_unique<UnknownLockReader>();
}

}  // namespace parvel_ui
