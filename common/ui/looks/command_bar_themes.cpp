/*
 * Paints bars, menus, docks, grippers and buttons in six looks. A draw method returns true when
 * the part is dealt with, even if nothing had to be painted, and returns false before touching the
 * painter when it declines the part. Colours come from the numbered entries of the paint manager
 * and from COLORREF constants, which hold red in the lowest byte. Methods that change pen, brush
 * or clip directly do so between save and restore, so that the caller's painter state survives.
 */
#include "common/ui/looks/command_bar_themes.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QToolBar>
#include <QWidget>

#include "platform/ui/system_colours.h"

using parvel_ui::BarPosition;
using parvel_ui::ControlState;
using parvel_ui::Darker;
using parvel_ui::DrawEdge;
using parvel_ui::FillGradient;
using parvel_ui::Lighter;
using parvel_ui::ToQColor;

namespace {

// Any position other than these two counts as docked, including one added later.
bool Docked(BarPosition position) { return position != BarPosition::Floating && position != BarPosition::Popup; }
bool Vertical(BarPosition position) { return position == BarPosition::Left || position == BarPosition::Right; }

// A left-to-right gradient laid over the whole width of the bar's window, so that bars side by side
// continue one gradient.
void FillFrameWideGradient(QPainter& painter, const QRect& rect, const QWidget* widget, COLORREF from, COLORREF to) {
  // The gradient runs over the span while only rect is filled: with a span from 0 to 999, a bar
  // starting at 500 begins with the middle colour. The end point adds 1 because QRect::right() is
  // the last pixel inside.
  QRect span = parvel_ui::PaintManager::WindowSpan(widget);
  // Without a usable span the gradient covers just the rectangle.
  if (span.isEmpty()) span = rect;
  QLinearGradient gradient(QPointF(span.left(), 0), QPointF(span.right() + 1, 0));
  gradient.setColorAt(0, ToQColor(from));
  gradient.setColorAt(1, ToQColor(to));
  painter.fillRect(rect, gradient);
}

void FillStripes(QPainter& painter, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    // Stripes are counted from the top of the rectangle, so each filled area begins with the same
    // stripe wherever it lies.
    painter.setPen(ToQColor(MacStripeColour(y - rect.top())));
    painter.drawLine(rect.left(), y, rect.right(), y);
  }
}

// The frame of floating and pop-up bars of the raised looks: entry 15 and black, a raised frame inside.
void DoubleFrame(QPainter& painter, const QRect& rect, const parvel_ui::PaintManager& look) {
  DrawEdge(painter, rect, look.EntryColour(parvel_ui::kEntryFace), look.EntryColour(parvel_ui::kEntryBlack));
  DrawEdge(painter, rect.adjusted(1, 1, -1, -1), look.EntryColour(parvel_ui::kEntryHighlightWhite),
           look.EntryColour(parvel_ui::kEntryShadow));
}

void RaisedFrame(QPainter& painter, const QRect& rect, const parvel_ui::PaintManager& look) {
  DrawEdge(painter, rect, look.EntryColour(parvel_ui::kEntryHighlightWhite), look.EntryColour(parvel_ui::kEntryShadow));
}

// The colours are used as given: a caller that passes the light one first gets a raised edge
// instead.
void SunkenFrame(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
  DrawEdge(painter, rect, topLeft, bottomRight);
}

// The part of a pop-up menu that lies over the entry (of a menu bar, a menu or a toolbar) that opened
// it, in the pop-up's coordinates, one pixel short on each side longer than a pixel; empty when the
// pop-up does not touch its opener.
QRect OpeningTowardsOpener(const QMenu* popup) {
  // The pop-up is a window of its own, so the two areas are compared in screen coordinates.
  const QRect popupArea(popup->mapToGlobal(QPoint(0, 0)), popup->size());
  for (QObject* object : popup->menuAction()->associatedObjects()) {
    const auto* opener = qobject_cast<const QWidget*>(object);
    // The cast gives null for an associated object that is no widget. A menu's action can belong
    // to several widgets, and a hidden one cannot be what the pop-up touches.
    if (!opener || opener == popup || !opener->isVisible()) continue;
    QRect control;
    if (const auto* bar = qobject_cast<const QMenuBar*>(opener))
      control = bar->actionGeometry(popup->menuAction());
    else if (const auto* menu = qobject_cast<const QMenu*>(opener))
      control = menu->actionGeometry(popup->menuAction());
    else if (const auto* toolbar = qobject_cast<const QToolBar*>(opener))
      control = toolbar->actionGeometry(popup->menuAction());
    // Also passes over openers of other kinds, for which the rectangle was never set.
    if (control.isEmpty()) continue;
    QRect overlap = popupArea & QRect(opener->mapToGlobal(control.topLeft()), control.size());
    if (overlap.isEmpty()) continue;
    // An overlap of 60 by 1 becomes 59 by 1. A side of one pixel is left alone, since shortening
    // it would make the result empty.
    if (overlap.width() > 1) overlap.setWidth(overlap.width() - 1);
    if (overlap.height() > 1) overlap.setHeight(overlap.height() - 1);
    return overlap.translated(-popupArea.topLeft());
  }
  return QRect();
}

}  // namespace

COLORREF GrayGripperColour(int y) {
  static constexpr COLORREF kColours[3] = {0xFFFFFF, 0x808080, 0xCDCDCD};
  // The remainder of a negative number is negative in C++, so 3 is added before the second
  // remainder: -1 gives -1, then 2, the last colour.
  return kColours[((y % 3) + 3) % 3];
}

COLORREF MacStripeColour(int y) {
  static constexpr COLORREF kColours[4] = {0xFBFBFB, 0xFDFDFD, 0xFBFBFB, 0xEFEFEF};
  // Wraps negative rows in the same way: -1 gives index 3.
  return kColours[((y % 4) + 4) % 4];
}

// Fancy.

CFancyCommandBarsTheme::CFancyCommandBarsTheme() : PaintManager(parvel_ui::kLookFlat) { Refresh(); }

void CFancyCommandBarsTheme::RefreshColours() {
  // Pairs of entry number and colour. Blue is the highest byte of a COLORREF, so 0x800000 is a
  // dark blue and 0xC2EEFF a pale orange.
  static constexpr std::pair<int, COLORREF> kOverrides[] = {
      {38, 0x764127}, {39, 0xCB8C6A}, {40, 0xD0966D}, {41, 0xDCFFFF}, {43, 0x962D00}, {31, 0xC2EEFF}, {32, 0x800000},
      {50, 0x800000}, {37, 0x800000}, {33, 0x3E80FE}, {36, 0x6FC0FF}, {30, 0xD7F1D7}, {47, 0xFFFFFF},
  };
  for (const auto& [entry, colour] : kOverrides) SetOverride(entry, colour);
}

bool CFancyCommandBarsTheme::DrawBarBackground(QPainter& painter, const QRect& rect, BarPosition position,
                                               const QWidget* bar) const {
  // Floating and pop-up bars are declined; only docked ones share the window-wide gradient.
  if (!Docked(position)) return false;
  FillFrameWideGradient(painter, rect, bar, 0xDCDCFF, 0x96FE96);
  return true;
}

bool CFancyCommandBarsTheme::DrawDockBackground(QPainter& painter, const QRect& rect, const QWidget* window) const {
  // The same colours over the same kind of span as for the docked bars, so bar and dock meet
  // without a visible step.
  FillFrameWideGradient(painter, rect, window, 0xDCDCFF, 0x96FE96);
  return true;
}

// Bevel.

CBevelCommandBarsTheme::CBevelCommandBarsTheme() : PaintManager(parvel_ui::kLookRaised) { Refresh(); }

// DrawControlRect reads these stored colours instead of the entries, so they have to be set again
// whenever the entries change. The blends come last because they are mixed from the fields set
// above them.
void CBevelCommandBarsTheme::RefreshColours() {
  colours_.highlight = Entry(parvel_ui::kEntryHighlightWhite);
  colours_.light = Entry(parvel_ui::kEntryLight);
  colours_.face = Entry(parvel_ui::kEntryFace);
  colours_.shadow = Entry(parvel_ui::kEntryShadow);
  colours_.darkShadow = Entry(parvel_ui::kEntryDarkShadow);
  colours_.faceShadow = parvel_ui::Mix(colours_.face, colours_.shadow);
  colours_.shadowDark = parvel_ui::Mix(colours_.shadow, colours_.darkShadow);
}

bool CBevelCommandBarsTheme::DrawBarBackground(QPainter& painter, const QRect& rect, BarPosition position,
                                               const QWidget*) const {
  // Declines docked bars and paints the rest, the opposite of the Fancy look.
  if (Docked(position)) return false;
  painter.fillRect(rect, EntryColour(parvel_ui::kEntryFace));
  painter.save();
  painter.setPen(EntryColour(parvel_ui::kEntryText));
  // A rectangle drawn with a one-pixel pen reaches one pixel beyond its width and height, so it is
  // made smaller to stay inside.
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.restore();
  DrawEdge(painter, rect.adjusted(1, 1, -1, -1), EntryColour(parvel_ui::kEntryHighlightWhite),
           EntryColour(parvel_ui::kEntryShadow));
  return true;
}

bool CBevelCommandBarsTheme::DrawControlRect(QPainter& painter, const QRect& rect, const ControlState& state) const {
  // An idle control has no box, yet the answer is true: showing nothing is this look's drawing of
  // it.
  if (!state.selected && !state.pressed && !state.checked && !state.popupOpen) return true;
  const QRect box = rect.adjusted(0, 0, -1, -1);
  painter.save();
  // A disabled control gets the flat rounded box without bevel lines, whatever its other states.
  if (!state.enabled) {
    painter.setBrush(ToQColor(colours_.face));
    painter.setPen(ToQColor(colours_.shadow));
    painter.drawRoundedRect(box, 3, 3);
    painter.restore();
    return true;
  }
  QBrush brush(ToQColor(colours_.face));
  // Pressed outranks checked, and checked outranks an open pop-up. A control that is merely
  // selected keeps the plain face brush.
  if (state.checked && !state.pressed) {
    // The 50 % checker of highlight over face.
    QImage checker(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        checker.setPixelColor(x, y, ToQColor((x + y) % 2 ? colours_.face : colours_.highlight));
    brush = QBrush(checker);
  } else if (state.pressed || state.popupOpen) {
    brush = QBrush(ToQColor(colours_.faceShadow));
  }
  painter.setBrush(brush);
  painter.setPen(EntryColour(parvel_ui::kEntryWindowFrame));
  painter.drawRoundedRect(box, 3, 3);
  painter.setPen(ToQColor(colours_.highlight));
  // The light lines on the left and top come before the shadow lines. Both pass through the bottom
  // left and top right corners of the inner frame, and those pixels must end up in shadow.
  painter.drawLine(box.left() + 2, box.top() + 2, box.left() + 2, box.bottom() - 2);
  painter.drawLine(box.left() + 2, box.top() + 2, box.right() - 2, box.top() + 2);
  painter.setPen(ToQColor(colours_.faceShadow));
  painter.drawLine(box.left() + 3, box.bottom() - 3, box.right() - 3, box.bottom() - 3);
  painter.drawLine(box.right() - 3, box.top() + 3, box.right() - 3, box.bottom() - 3);
  painter.setPen(ToQColor(colours_.shadow));
  painter.drawLine(box.left() + 2, box.bottom() - 2, box.right() - 2, box.bottom() - 2);
  painter.drawLine(box.right() - 2, box.top() + 2, box.right() - 2, box.bottom() - 2);
  painter.setPen(ToQColor(colours_.shadowDark));
  // Single pixels shade three of the rounded corners; the top left one gets none.
  painter.drawPoint(box.right() - 1, box.bottom() - 1);
  painter.setPen(ToQColor(colours_.faceShadow));
  painter.drawPoint(box.left() + 1, box.bottom() - 1);
  painter.drawPoint(box.right() - 1, box.top() + 1);
  if (state.keyboard && !state.popupOpen) {
    // Without clearing the brush, the focus rectangle would be filled and cover the face drawn so
    // far.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ToQColor(colours_.shadow), 1, Qt::DotLine));
    painter.drawRect(box.adjusted(2, 2, -2, -2));
  }
  painter.restore();
  return true;
}

// Icy.

bool CIcyCommandBarsTheme::DrawBarBackground(QPainter& painter, const QRect& rect, BarPosition position,
                                             const QWidget* bar) const {
  const COLORREF face = Entry(parvel_ui::kEntryFace);
  if (position == BarPosition::Popup) {
    painter.fillRect(rect, ToQColor(face));
    painter.save();
    // Null when the bar is no menu or is itself null; such a pop-up gets the plain face and a
    // closed frame.
    const auto* menu = qobject_cast<const QMenu*>(bar);
    if (menu) {
      // Every entry stands on its own band of ice, inside the frame.
      painter.setClipRect(rect.adjusted(1, 1, -1, -1), Qt::IntersectClip);
      for (QAction* action : menu->actions()) {
        // Separators get no band and stand on the plain face.
        if (!action->isVisible() || action->isSeparator()) continue;
        const QRect control = menu->actionGeometry(action);
        if (!control.isEmpty())
          FillGradient(painter, control, ToQColor(Lighter(30, face)), ToQColor(Darker(30, face)), Qt::Vertical);
      }
      // Drops the clip, which leaves out the outermost pixels, so that the frame can be drawn on
      // them.
      painter.restore();
      painter.save();
    }
    painter.setPen(EntryColour(43));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    // The frame stays open where the pop-up lies over the entry that opened it.
    const QRect opening = menu ? OpeningTowardsOpener(menu) : QRect();
    // Must follow the frame, because it paints the face colour over the piece to be opened.
    if (!opening.isEmpty()) painter.fillRect(opening, ToQColor(face));
    painter.restore();
    return true;
  }
  if (position == BarPosition::Floating) return false;
  const bool vertical = Vertical(position);
  painter.fillRect(rect, ToQColor(face));
  painter.save();
  // The left (top) 3 pixels and the four corner pixels of the rest stay face-coloured: rounded ends.
  const QRect body = vertical ? rect.adjusted(1, 3, -1, 0) : rect.adjusted(3, 1, 0, -1);
  QRegion area(body);
  // Only a bar inside a parent widget gets its corners cut out.
  if (bar && bar->parentWidget()) {
    for (const QPoint& corner : {body.topLeft(), body.topRight(), body.bottomLeft(), body.bottomRight()})
      area -= QRegion(corner.x(), corner.y(), 1, 1);
  }
  // Within the caller's clip: a menu bar draws its background once for each item and once for the rest.
  painter.save();
  painter.setClipRegion(area, Qt::IntersectClip);
  // The gradient runs across the thickness of the bar and is measured on the body, so removing the
  // corners does not shift it.
  FillGradient(painter, body, ToQColor(Lighter(30, face)), ToQColor(Darker(30, face)),
               vertical ? Qt::Horizontal : Qt::Vertical);
  painter.restore();
  // The edge line lies on the last row or column of rect, outside the body, so the body's clip has
  // to be gone by now.
  painter.setPen(ToQColor(Darker(60, face)));
  if (vertical)
    painter.drawLine(rect.right(), rect.top() + 5, rect.right(), rect.bottom() - 2);
  else
    painter.drawLine(rect.left() + 5, rect.bottom(), rect.right() - 2, rect.bottom());
  painter.restore();
  return true;
}

bool CIcyCommandBarsTheme::DrawGripper(QPainter& painter, const QRect& rect, bool horizontalBar) const {
  const QColor light = EntryColour(parvel_ui::kEntryHighlightWhite);
  const QColor dark = ToQColor(Darker(60, Entry(parvel_ui::kEntryFace)));
  if (horizontalBar) {
    // At a height of 24 the condition holds for y = 8, 12 and 16, which gives three dots; a height
    // of 21 or less gives fewer.
    for (int y = 8; y - 3 < rect.height() - 8; y += 4) {
      painter.fillRect(rect.left() + 2, rect.top() + y - 2, 2, 2, light);
      // Painted after the light square and one pixel up and to the left, so the light one remains
      // as a rim at the lower right.
      painter.fillRect(rect.left() + 1, rect.top() + y - 3, 2, 2, dark);
    }
  } else {
    for (int x = 8; x - 3 < rect.width() - 8; x += 4) {
      // The same dots, laid out along the width for a vertical bar.
      painter.fillRect(rect.left() + x - 2, rect.top() + 3, 2, 2, light);
      painter.fillRect(rect.left() + x - 3, rect.top() + 2, 2, 2, dark);
    }
  }
  return true;
}

bool CIcyCommandBarsTheme::DrawSeparator(QPainter& painter, const QRect& rect, bool horizontalBar) const {
  painter.save();
  const QPoint centre = rect.center();
  if (horizontalBar) {
    // A vertical etched line between two buttons of a row.
    const int top = rect.top() + 4, bottom = rect.bottom() - 4;
    painter.setPen(EntryColour(52));
    painter.drawLine(centre.x(), top, centre.x(), bottom);
    painter.setPen(EntryColour(parvel_ui::kEntryHighlightWhite));
    // One pixel right and down of the dark line, which makes the pair look engraved.
    painter.drawLine(centre.x() + 1, top + 1, centre.x() + 1, bottom + 1);
  } else {
    const int left = rect.left() + 4, right = rect.right() - 4;
    painter.setPen(EntryColour(52));
    painter.drawLine(left, centre.y(), right, centre.y());
    painter.setPen(EntryColour(parvel_ui::kEntryHighlightWhite));
    painter.drawLine(left + 1, centre.y() + 1, right + 1, centre.y() + 1);
  }
  painter.restore();
  return true;
}

bool CIcyCommandBarsTheme::DrawPopupIconColumn(QPainter& painter, const QRect& rect) const {
  const COLORREF face = Entry(parvel_ui::kEntryFace);
  // Runs from darker on the left to lighter on the right, while the bands of the entries start
  // with the lighter colour.
  FillGradient(painter, rect, ToQColor(Darker(30, face)), ToQColor(Lighter(30, face)), Qt::Horizontal);
  return true;
}

// Macintosh.

bool CMacCommandBarsTheme::DrawBarBackground(QPainter& painter, const QRect& rect, BarPosition position,
                                             const QWidget*) const {
  // FillStripes changes the pen and does not put it back, so the state is kept here.
  painter.save();
  if (position == BarPosition::Popup) {
    painter.fillRect(rect, ToQColor(0xFBFBFB));
    DoubleFrame(painter, rect, *this);
  } else {
    FillStripes(painter, rect);
    // Docked bars get a single raised frame and floating ones the double frame of the pop-ups, but
    // with stripes inside.
    if (position == BarPosition::Floating)
      DoubleFrame(painter, rect, *this);
    else
      RaisedFrame(painter, rect, *this);
  }
  painter.restore();
  return true;
}

bool CMacCommandBarsTheme::DrawDockBackground(QPainter& painter, const QRect& rect, const QWidget*) const {
  painter.save();
  FillStripes(painter, rect);
  painter.restore();
  return true;
}

bool CMacCommandBarsTheme::DrawStatusBarBackground(QPainter& painter, const QRect& rect) const {
  // The dock method does not use its widget, so null will do.
  return DrawDockBackground(painter, rect, nullptr);
}

// Gray.

bool CGrayCommandBarsTheme::DrawBarBackground(QPainter& painter, const QRect& rect, BarPosition position,
                                              const QWidget*) const {
  painter.fillRect(rect, ToQColor(0xDDDDDD));
  // The fill equals that of the dock, so only the raised frame sets a docked bar apart from it.
  if (Docked(position))
    RaisedFrame(painter, rect, *this);
  else
    DoubleFrame(painter, rect, *this);
  return true;
}

bool CGrayCommandBarsTheme::DrawControlRect(QPainter& painter, const QRect& rect, const ControlState& state) const {
  const QColor shadow = EntryColour(parvel_ui::kEntryShadow);
  const QColor light = EntryColour(parvel_ui::kEntryHighlightWhite);
  if (!state.enabled) {
    // A disabled control shows nothing but the keyboard's position.
    if (state.keyboard) SunkenFrame(painter, rect, shadow, light);
    return true;
  }
  if (state.selected || state.pressed || state.popupOpen) painter.fillRect(rect, ToQColor(0xDDDDDD));
  if (state.checked) {
    // The fill from entry 31 marks a checked control at rest; a selected or pressed one keeps the
    // gray just painted. The edge is sunken in both cases.
    if (!state.selected && !state.pressed) painter.fillRect(rect, EntryColour(31));
    SunkenFrame(painter, rect, shadow, light);
  } else if (state.popupOpen || state.keyboard || (state.selected && state.pressed)) {
    // Pressed counts as sunken only together with selected; either state alone takes the raised
    // edge below.
    SunkenFrame(painter, rect, shadow, light);
  } else if (state.selected || state.pressed) {
    // Light comes first here, so the edge is raised.
    SunkenFrame(painter, rect, light, shadow);
  }
  return true;
}

bool CGrayCommandBarsTheme::DrawGripper(QPainter& painter, const QRect& rect, bool horizontalBar) const {
  painter.save();
  if (horizontalBar) {
    // At a height of 20 this covers rows 3 to 15. Row 3 takes index 0, so the pattern begins with
    // white.
    for (int y = 3; y <= rect.height() - 5; ++y) {
      painter.setPen(ToQColor(GrayGripperColour(y)));
      painter.drawLine(rect.left(), rect.top() + y, rect.left() + 5, rect.top() + y);
    }
  } else {
    for (int x = 3; x <= rect.width() - 5; ++x) {
      painter.setPen(ToQColor(GrayGripperColour(x)));
      painter.drawLine(rect.left() + x, rect.top(), rect.left() + x, rect.top() + 5);
    }
  }
  painter.restore();
  return true;
}

bool CGrayCommandBarsTheme::DrawDockBackground(QPainter& painter, const QRect& rect, const QWidget*) const {
  painter.fillRect(rect, ToQColor(0xDDDDDD));
  return true;
}

bool CGrayCommandBarsTheme::DrawStatusBarBackground(QPainter& painter, const QRect& rect) const {
  painter.fillRect(rect, ToQColor(0xDDDDDD));
  return true;
}

// Gradient.

bool CGradientCommandBarsTheme::DrawBarBackground(QPainter& painter, const QRect& rect, BarPosition position,
                                                  const QWidget* bar) const {
  // Read as COLORREF, 0xE0F2F8 is red F8, green F2, blue E0, a warm off-white, and 0x2382A0 is a
  // brownish gold.
  constexpr COLORREF kPale = 0xE0F2F8, kFrame = 0x2382A0;
  // Leaves before save, so the painter's stack stays balanced.
  if (position == BarPosition::Floating) return false;
  painter.save();
  if (position == BarPosition::Popup) {
    FillGradient(painter, rect, ToQColor(kPale), Qt::white, Qt::Vertical);
    painter.setPen(ToQColor(kFrame));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
  } else {
    // Docked bars fade to white across the whole window, while a pop-up fades from top to bottom
    // over its own area.
    FillFrameWideGradient(painter, rect, bar, kPale, 0xFFFFFF);
    DrawEdge(painter, rect, Qt::white, ToQColor(kPale));
  }
  painter.restore();
  return true;
}

bool CGradientCommandBarsTheme::DrawControlRect(QPainter& painter, const QRect& rect, const ControlState& state) const {
  const QColor frame = ToQColor(0x2382A0);
  if (!state.enabled) {
    if (state.keyboard)
      SunkenFrame(painter, rect, EntryColour(parvel_ui::kEntryShadow), EntryColour(parvel_ui::kEntryHighlightWhite));
    return true;
  }
  // An open pop-up is tested first, so its plain frame replaces any checked, pressed or keyboard
  // edge.
  if (state.popupOpen) {
    painter.save();
    painter.setPen(frame);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
  } else if (state.keyboard || (state.selected && state.pressed) ||
             (state.checked && (state.selected || state.pressed))) {
    // The dark colour is at the top left, so the control looks pushed in; the next branch swaps
    // the two and raises it.
    SunkenFrame(painter, rect, frame, Qt::white);
  } else if (state.selected || state.pressed) {
    SunkenFrame(painter, rect, Qt::white, frame);
  } else if (state.checked) {
    // Reached only by a checked control that is neither selected nor pressed and has no keyboard
    // focus, so just that state gets the fill.
    painter.fillRect(rect, EntryColour(31));
    SunkenFrame(painter, rect, EntryColour(parvel_ui::kEntryShadow), EntryColour(parvel_ui::kEntryHighlightWhite));
  }
  return true;
}
