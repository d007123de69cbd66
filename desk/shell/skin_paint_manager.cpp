/*
 * Draws the skin's bars, controls and docking parts. A control's state is first reduced to one
 * highlight, and that highlight picks the colours of its fill. The command bar theme derives seven
 * colours from the palette and may replace some of them by the desktop's scheme. The docking theme
 * takes its colours from a paint manager when it is built and draws splitters and caption buttons
 * with them.
 */
#include "desk/shell/skin_paint_manager.h"

#include <QMainWindow>
#include <QPainter>
#include <QToolBar>

#include "platform/ui/colour_scheme.h"
#include "platform/ui/system_colours.h"

using parvel_ui::BarPosition;
using parvel_ui::ControlState;
using parvel_ui::ToQColor;

// The order of the tests decides. An open popup or a disabled control gives Base even when it is
// checked, and a checked control that is not selected gives Checked even with the keyboard flag
// set. A checked control that is pressed but not selected passes both checked tests and ends as
// Second.
CSkinPaintManager::Highlight CSkinPaintManager::HighlightOf(const ControlState& state, bool fallback) {
  if (state.popupOpen || !state.enabled || fallback) return Highlight::Base;
  if (state.checked && state.selected && !state.pressed) return Highlight::First;
  if (state.checked && !state.selected && !state.pressed) return Highlight::Checked;
  if (state.keyboard || (state.selected && state.pressed)) return Highlight::First;
  if (state.selected || state.pressed) return Highlight::Second;
  return Highlight::None;
}

bool CSkinPaintManager::DrawBarBackground(QPainter& painter, const QRect& rect, BarPosition position,
                                          const QWidget* bar) const {
  // A toolbar that is none of a main window's command bars (a pane's own, say) is filled flat.
  const auto* toolbar = qobject_cast<const QToolBar*>(bar);
  // The casts accept null, so no bar at all gives false, while a toolbar without a parent is
  // filled here.
  if (position == BarPosition::Popup || !toolbar || qobject_cast<const QMainWindow*>(toolbar->parentWidget()))
    return false;
  painter.fillRect(rect, ToQColor(GradientStart()));
  return true;
}

bool CSkinPaintManager::DrawControlRect(QPainter& painter, const QRect& rect, const ControlState& state) const {
  // Base and None both paint nothing, but differ in the result: false for Base, true for None.
  switch (HighlightOf(state, fallback_)) {
    case Highlight::Base: return false;
    case Highlight::None: return true;
    case Highlight::First: FillRoundedRect(painter, rect, GradientStart(), Entry(43)); return true;
    case Highlight::Second: FillRoundedRect(painter, rect, GradientEnd(), Entry(43)); return true;
    case Highlight::Checked: FillRoundedRect(painter, rect, Entry(41), Entry(43)); return true;
  }
  return false;
}

CWindowsXP2005CommandBarsTheme::CWindowsXP2005CommandBarsTheme(bool schemeColours)
    : scheme_colours_(schemeColours) {
  // RefreshColours reads scheme_colours_, which the initialiser list has set by now.
  Refresh();
}

void CWindowsXP2005CommandBarsTheme::RefreshColours() {
  // The gradient look's own colours first, c1 .. c7.
  const COLORREF face = Entry(parvel_ui::kEntryFace);
  const COLORREF own[7] = {GradientStart(), GradientEnd(), parvel_ui::Darker(40, face), parvel_ui::Lighter(80, face),
                           Entry(43), Entry(41), parvel_ui::Darker(90, face)};
  // All seven are rewritten on every refresh, so a value set for one scheme cannot linger: after a
  // change from silver to blue, index 3 is the derived colour again.
  std::copy(std::begin(own), std::end(own), scheme_);
  if (!scheme_colours_) return;
  switch (parvel_ui::CurrentColourScheme()) {
    case parvel_ui::kSchemeBlue:
      scheme_[2] = 0xB0C6C7;
      scheme_[6] = 0x769292;
      break;
    case parvel_ui::kSchemeSilver:
      scheme_[2] = 0xC4ACAD;
      scheme_[3] = 0xFCF5F5;
      scheme_[6] = 0x947C7C;
      break;
    default:
      break;
  }
}

CSkinDockingTheme::CSkinDockingTheme(const parvel_ui::PaintManager& colours)
    : splitter_(colours.Entry(51)),
      light_(colours.Entry(parvel_ui::kEntryHighlightWhite)),
      dark_(colours.Entry(38)),
      outline_(colours.Entry(43)),
      pressed_(colours.Entry(33)),
      hot_(colours.Entry(30)) {}

// Places a dot every four pixels, in the coordinates of a horizontal bar. Length 10 gives offsets
// 1 and 5, thus (2,3) and (6,3); a length of 2 or less gives none.
std::vector<QPoint> CSkinDockingTheme::SplitterDots(int length) {
  std::vector<QPoint> dots;
  for (int offset = 1; offset < length - 1; offset += 4) dots.emplace_back(offset + 1, 3);
  return dots;
}

std::vector<QPoint> CSkinDockingTheme::QuestionMarkPoints(int x, int y) {
  return {{x - 1, y - 2}, {x, y - 3},     {x + 2, y - 3}, {x + 3, y - 2},
          {x + 3, y - 1}, {x + 1, y + 1}, {x + 1, y + 3}};
}

bool CSkinDockingTheme::DrawSplitter(QPainter& painter, const QRect& rect, bool horizontalBar) const {
  painter.fillRect(rect, ToQColor(splitter_));
  const int length = horizontalBar ? rect.width() : rect.height();
  for (const QPoint& dot : SplitterDots(length)) {
    // For a vertical bar the two coordinates change places.
    const QPoint at = horizontalBar ? dot : QPoint(dot.y(), dot.x());
    painter.fillRect(QRect(rect.topLeft() + at, QSize(2, 2)), ToQColor(light_));
    // The dark square lies one pixel up and left of the light one and is drawn second, so it wins
    // the pixel they share.
    painter.fillRect(QRect(rect.topLeft() + at - QPoint(1, 1), QSize(2, 2)), ToQColor(dark_));
  }
  return true;
}

void CSkinDockingTheme::DrawCaptionButton(QPainter& painter, const QRect& rect, int buttonId, bool pressed, bool hot,
                                          QColor* glyph) const {
  painter.save();
  painter.setPen(ToQColor(outline_));
  // When both flags are set, hot is painted last and covers the pressed fill.
  for (const auto& [on, fill] : {std::pair{pressed, pressed_}, std::pair{hot, hot_}}) {
    if (!on) continue;
    painter.setBrush(ToQColor(fill));
    // Qt draws the outline one pixel beyond the right and bottom of the rectangle it is given, so
    // it is shrunk to stay inside rect.
    painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 3, 3);
  }
  *glyph = Qt::black;
  if (buttonId == kInfoButtonId) {
    painter.setPen(*glyph);
    const QPoint centre = rect.center();
    // The mark is drawn twice, one pixel apart, to get a thicker stroke. With the centre at
    // (10,10) the first pass starts at (7,7), ends at (9,12) and adds the point (9,13).
    for (const int x : {centre.x() - 2, centre.x() - 1}) {
      const std::vector<QPoint> points = QuestionMarkPoints(x, centre.y() - 1);
      painter.drawPolyline(points.data(), static_cast<int>(points.size()));
      painter.drawPoint(x + 1, centre.y() + 3);
    }
  }
  painter.restore();
}
