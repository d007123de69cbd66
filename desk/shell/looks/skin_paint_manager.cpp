/*
 * Chooses and draws rounded highlights for controls, and works out seven colours for one theme. A
 * control's state is first reduced to a Highlight, which then picks the fill or leaves the control
 * to the base drawing. The drawing methods return true when they have dealt with the area and
 * false to ask for the base look.
 */
#include "desk/shell/looks/skin_paint_manager.h"

#include <QMainWindow>
#include <QPainter>
#include <QToolBar>

#include "platform/ui/colour_scheme.h"
#include "platform/ui/system_colours.h"

using parvel_ui::BarPosition;
using parvel_ui::ControlState;
using parvel_ui::ToQColor;

// The first matching test wins, so the order matters: a disabled control gives Base even when
// selected, and a checked one with only the keyboard flag gives Checked, because that test comes
// before the keyboard one.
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
  if (position == BarPosition::Popup || !toolbar || qobject_cast<const QMainWindow*>(toolbar->parentWidget()))
    return false;
  painter.fillRect(rect, ToQColor(GradientStart()));
  return true;
}

bool CSkinPaintManager::DrawControlRect(QPainter& painter, const QRect& rect, const ControlState& state) const {
  switch (HighlightOf(state, fallback_)) {
    case Highlight::Base:
      return false;
    case Highlight::None:
      // Nothing is painted, yet the control counts as drawn; false would bring in the base
      // drawing.
      return true;
    case Highlight::First:
      FillRoundedRect(painter, rect, GradientStart(), Entry(43));
      return true;
    case Highlight::Second:
      FillRoundedRect(painter, rect, GradientEnd(), Entry(43));
      return true;
    case Highlight::Checked:
      FillRoundedRect(painter, rect, Entry(41), Entry(43));
      return true;
  }
  return false;
}

CWindowsXP2005CommandBarsTheme::CWindowsXP2005CommandBarsTheme(bool schemeColours) : scheme_colours_(schemeColours) {
  // Called from this constructor because a virtual call in a base constructor would not reach this
  // class's RefreshColours; scheme_colours_ is already set by then.
  Refresh();
}

void CWindowsXP2005CommandBarsTheme::RefreshColours() {
  // The gradient look's own colours first, c1 .. c7.
  const COLORREF face = Entry(parvel_ui::kEntryFace);
  const COLORREF own[7] = {GradientStart(), GradientEnd(), parvel_ui::Darker(40, face), parvel_ui::Lighter(80, face),
                           Entry(43),       Entry(41),     parvel_ui::Darker(90, face)};
  std::copy(std::begin(own), std::end(own), scheme_);
  if (!scheme_colours_) return;
  // c1 is scheme_[0], so blue replaces c3 and c7, and silver c3, c4 and c7; other schemes keep the
  // derived colours.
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
