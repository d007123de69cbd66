// Tab colours of MDI children: a process-wide counter hands each new child the next of eight palette
// values, and a tab area paints each tab in its child's colour.
#pragma once

#include <QColor>
#include <QMdiSubWindow>

#include <cstdint>

class QMdiArea;

namespace tab_colours {

inline constexpr std::uint32_t kFirst = 0x1000000;
inline constexpr std::uint32_t kLast = 0x1000007;

// The counter's value; the counter then moves on, after kLast again from kFirst.
std::uint32_t TakeNext();
// Starts the counter at kFirst again (tests).
void ResetCounter();
// The colour of a palette value; an invalid colour for anything outside the eight.
QColor ColourOf(std::uint32_t value);

}  // namespace tab_colours

// An MDI child that carries a tab colour.
class TabColouredSubWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit TabColouredSubWindow(QWidget* parent = nullptr);

  std::uint32_t TabColour() const { return m_tabColour; }
  // Values outside the eight palette colours are refused and leave the colour as it is.
  bool SetTabColour(std::uint32_t value);

 private:
  std::uint32_t m_tabColour;
};

// Puts the area into tab mode and paints each tab in the colour of its TabColouredSubWindow.
void InstallTabColours(QMdiArea* area);
