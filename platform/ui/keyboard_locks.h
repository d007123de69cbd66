// The state of the keyboard's lock keys (Caps Lock, Num Lock, Scroll Lock). Qt has no portable way to
// read it: on X11 the server's keyboard extension names an indicator for each; elsewhere (Wayland, the
// offscreen platform) the state stays unknown.
#pragma once

#include <array>
#include <memory>

namespace parvel_ui {

enum class LockKey { kCaps, kNum, kScroll };
enum class LockState { kUnknown, kOff, kOn };

// One state per key, in LockKey order.
struct KeyboardLocks {
  std::array<LockState, 3> state{LockState::kUnknown, LockState::kUnknown, LockState::kUnknown};
  LockState operator[](LockKey key) const { return state[static_cast<int>(key)]; }
  bool operator==(const KeyboardLocks&) const = default;
};

class KeyboardLockReader {
 public:
  virtual ~KeyboardLockReader() = default;
  virtual KeyboardLocks Read() = 0;
};

// The reader of the running application's display; needs a QGuiApplication. A key whose indicator the
// keyboard map does not name stays unknown.
std::unique_ptr<KeyboardLockReader> DisplayKeyboardLockReader();

}  // namespace parvel_ui
