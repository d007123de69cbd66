// The one bracket of the program's archive operations. One operation runs at a time: while the bracket
// is open the program is busy (input and commands meet the stop question) and what the opener gave it
// to show, the progress window, is up. Opening hands out a scope; the scope's end, on every way out of
// the block that holds it, closes the bracket, so no return can leave the progress window open or the
// program busy. No widgets: the window layer makes what is shown.
#pragma once

#include <functional>
#include <memory>
#include <utility>

// An open bracket, or none (false) when it could not be opened. It closes once: at its end or at Close.
class COperationScope {
 public:
  COperationScope() = default;
  explicit COperationScope(std::function<void()> close) : m_close(std::move(close)) {}
  COperationScope(COperationScope&& other) noexcept : m_close(std::exchange(other.m_close, {})) {}
  COperationScope& operator=(COperationScope&& other) noexcept {
    if (this != &other) {
      Close();
      m_close = std::exchange(other.m_close, {});
    }
    return *this;
  }
  COperationScope(const COperationScope&) = delete;
  COperationScope& operator=(const COperationScope&) = delete;
  ~COperationScope() { Close(); }

  explicit operator bool() const { return static_cast<bool>(m_close); }
  void Close() {
    if (std::function<void()> close = std::exchange(m_close, {})) close();
  }

 private:
  std::function<void()> m_close;
};

class COperationBracket {
 public:
  // What an operation shows while it runs; it goes when the bracket closes.
  class Display {
   public:
    virtual ~Display() = default;
  };
  using ShowDisplay = std::function<std::unique_ptr<Display>()>;

  COperationBracket() = default;
  COperationBracket(const COperationBracket&) = delete;
  COperationBracket& operator=(const COperationBracket&) = delete;

  // Opens an operation and shows what `show` makes (called only when the bracket opens); an empty scope
  // while one runs.
  [[nodiscard]] COperationScope Open(const ShowDisplay& show);
  // Busy without a progress window, for a long fill of the list; an empty scope inside an operation,
  // which is busy already.
  [[nodiscard]] COperationScope Busy() { return Open({}); }
  // The program's one answer to "is an operation running?".
  bool Running() const { return m_running; }
  // Told after every change of Running, once the bracket is in its new state.
  void SetRunningChanged(std::function<void(bool running)> changed) { m_changed = std::move(changed); }

 private:
  void Close();

  bool m_running = false;
  std::unique_ptr<Display> m_display;
  std::function<void(bool running)> m_changed;
};
