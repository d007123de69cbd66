/*
 * Paints tool bars, menus, buttons and docking parts in one of several looks, on top of the Fusion
 * style. Qt calls drawPrimitive, drawControl and pixelMetric; they offer the part to a virtual
 * Draw hook first and, when that returns false, use the base drawing here or Fusion's. Colours
 * come from a numbered table which Refresh fills from the application palette, with overrides laid
 * over it. The native look goes straight to Fusion, except for the splitters between docked panes.
 */
#include "platform/ui/paint_manager.h"

#include <QApplication>
#include <QMainWindow>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolBar>

#include "platform/ui/system_colours.h"

namespace parvel_ui {
namespace {

// Adding half the divisor rounds to the nearest whole number: 200 * 215 / 255 is 168.6, and (43000
// + 127) / 255 gives 169. This holds for values that are not negative, since integer division cuts
// towards zero.
int MulDivRounded(int a, int b, int c) { return (a * b + c / 2) / c; }

// The results are cut to a byte, so k has to stay within 0 to 255 for Darker and Lighter; beyond
// that a channel would wrap round.
COLORREF PerChannel(COLORREF colour, int (*op)(int, int), int k) {
  return RGB(static_cast<std::uint8_t>(op(GetRValue(colour), k)), static_cast<std::uint8_t>(op(GetGValue(colour), k)),
             static_cast<std::uint8_t>(op(GetBValue(colour), k)));
}

// The own entries (28 to 56), each made from the system colours of the palette.
struct OwnEntry {
  int entry;
  enum Source { Face, Highlight, Text, Base } source;
  int lighter;  // > 0 lighter by that much, < 0 darker
};
// Zero takes the source colour as it is. Each entry number is an index into the same table as the
// system colours.
constexpr OwnEntry kOwnEntries[] = {
    {28, OwnEntry::Face, 40},       {29, OwnEntry::Face, -40},      {30, OwnEntry::Highlight, 180},
    {31, OwnEntry::Highlight, 200}, {32, OwnEntry::Text, 0},        {33, OwnEntry::Highlight, 120},
    {34, OwnEntry::Highlight, 150}, {35, OwnEntry::Face, -20},      {36, OwnEntry::Highlight, 100},
    {37, OwnEntry::Text, 0},        {38, OwnEntry::Face, -80},      {39, OwnEntry::Face, 60},
    {40, OwnEntry::Face, -20},      {41, OwnEntry::Highlight, 160}, {42, OwnEntry::Highlight, 140},
    {43, OwnEntry::Highlight, 0},   {44, OwnEntry::Face, 20},       {45, OwnEntry::Face, -10},
    {46, OwnEntry::Face, -30},      {47, OwnEntry::Base, 0},        {48, OwnEntry::Face, -100},
    {49, OwnEntry::Face, -120},     {50, OwnEntry::Highlight, -60}, {51, OwnEntry::Face, 0},
    {52, OwnEntry::Face, -60},      {53, OwnEntry::Face, 30},       {54, OwnEntry::Face, -50},
    {55, OwnEntry::Highlight, 60},  {56, OwnEntry::Face, 0},
};

// Entries not listed, such as 10, 11 and 15, fall to the button colour. The group is Active unless
// a case sets another: the inactive captions use Inactive and 17 uses Disabled.
QPalette::ColorRole RoleOfSystemIndex(int index, QPalette::ColorGroup* group) {
  *group = QPalette::Active;
  switch (index) {
    case 1:
    case 4:
      return QPalette::Window;
    case 2:
    case 13:
      return QPalette::Highlight;
    case 3:
      *group = QPalette::Inactive;
      return QPalette::Highlight;
    case 5:
      return QPalette::Base;
    case 6:
    case 21:
      return QPalette::Shadow;
    case 7:
      return QPalette::WindowText;
    case 8:
      return QPalette::Text;
    case 9:
    case 14:
      return QPalette::HighlightedText;
    case 12:
    case 16:
      return QPalette::Dark;
    case 17:
      *group = QPalette::Disabled;
      return QPalette::Text;
    case 18:
      return QPalette::ButtonText;
    case 19:
      *group = QPalette::Inactive;
      return QPalette::HighlightedText;
    case 20:
      return QPalette::Light;
    case 22:
      return QPalette::Midlight;
    case 23:
      return QPalette::ToolTipText;
    case 24:
      return QPalette::ToolTipBase;
    case 26:
      return QPalette::Link;
    default:
      return QPalette::Button;
  }
}

}  // namespace

// Scales each channel towards black: 0 changes nothing and 255 gives black. A channel of 200 with
// k 40 becomes 200 * 215 / 255, rounded to 169.
COLORREF Darker(int k, COLORREF colour) {
  return PerChannel(
      colour, [](int ch, int kk) { return MulDivRounded(ch, 255 - kk, 255); }, k);
}

// Moves each channel towards white by k parts of 255 of the distance left. A channel of 200 with k
// 40 gains 55 * 40 / 255, rounded to 9, and becomes 209; k 255 gives white.
COLORREF Lighter(int k, COLORREF colour) {
  return PerChannel(
      colour, [](int ch, int kk) { return ch + MulDivRounded(255 - ch, kk, 255); }, k);
}

// The shift rounds down for negative differences too, so the order of the colours does not matter:
// 10 and 13 give 10 + 1, 13 and 10 give 13 - 2, both 11.
COLORREF Mix(COLORREF first, COLORREF second) {
  auto half = [](int a, int b) { return static_cast<std::uint8_t>(a + ((b - a) >> 1)); };
  return RGB(half(GetRValue(first), GetRValue(second)), half(GetGValue(first), GetGValue(second)),
             half(GetBValue(first), GetBValue(second)));
}

void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
  painter.save();
  painter.setPen(topLeft);
  painter.drawLine(rect.topLeft(), rect.topRight());
  painter.drawLine(rect.topLeft(), rect.bottomLeft());
  // Drawn second, so the top right and bottom left corners, which both pairs of lines share, end
  // up in this colour.
  painter.setPen(bottomRight);
  painter.drawLine(rect.bottomLeft(), rect.bottomRight());
  painter.drawLine(rect.topRight(), rect.bottomRight());
  painter.restore();
}

void FillGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to,
                  Qt::Orientation direction) {
  // Horizontal means that the colour changes from left to right, otherwise from top to bottom.
  QLinearGradient gradient(rect.topLeft(), direction == Qt::Horizontal ? rect.topRight() : rect.bottomLeft());
  gradient.setColorAt(0, from);
  gradient.setColorAt(1, to);
  painter.fillRect(rect, gradient);
}

// The proxy style takes ownership of the Fusion style. Refresh fills the table at once, so entries
// can be read as soon as the object exists.
PaintManager::PaintManager(KitLook look) : QProxyStyle(QStyleFactory::create("Fusion")), look_(look) { Refresh(); }

// An override wins over the standard colour; a number outside the table gives 0, which is black.
COLORREF PaintManager::Entry(int entry) const {
  if (entry < 0 || entry >= kColourEntries) return 0;
  return overrides_[entry].value_or(standard_[entry]);
}

QColor PaintManager::EntryColour(int entry) const { return ToQColor(Entry(entry)); }

// A number outside the table is ignored. The override lasts until ClearOverrides or the next
// Refresh.
void PaintManager::SetOverride(int entry, COLORREF colour) {
  if (entry >= 0 && entry < kColourEntries) overrides_[entry] = colour;
}

void PaintManager::ClearOverrides() { overrides_.fill(std::nullopt); }

// The order matters: the system entries come first because the own entries are computed from them,
// and overrides are dropped before RefreshColours, so one set there stays in force.
void PaintManager::Refresh() {
  const QPalette palette = QApplication::palette();
  standard_[0] = 0;
  for (int index = 1; index <= 27; ++index) {
    QPalette::ColorGroup group;
    const QPalette::ColorRole role = RoleOfSystemIndex(index, &group);
    standard_[index] = ToColorRef(palette.color(group, role));
  }
  for (const OwnEntry& own : kOwnEntries) {
    const COLORREF source = own.source == OwnEntry::Face        ? standard_[kEntryFace]
                            : own.source == OwnEntry::Highlight ? standard_[kEntryHighlight]
                            : own.source == OwnEntry::Text      ? standard_[kEntryText]
                                                                : standard_[kEntryWindow];
    // Entry 38 is the face darkened by 80: a channel of 240 becomes 240 * 175 / 255, rounded to
    // 165. The sign picks the direction, and the amount for lightening is capped at 255.
    standard_[own.entry] = own.lighter > 0   ? Lighter(std::min(own.lighter, 255), source)
                           : own.lighter < 0 ? Darker(-own.lighter, source)
                                             : source;
  }
  ClearOverrides();
  SetGradient(Lighter(100, standard_[kEntryFace]), Darker(30, standard_[kEntryFace]));
  RefreshColours();
}

// A missing bar, or one whose parent is not a main window, counts as lying at the top.
BarPosition PaintManager::PositionOf(const QToolBar* bar) {
  if (!bar) return BarPosition::Top;
  if (bar->isFloating()) return BarPosition::Floating;
  const auto* window = qobject_cast<const QMainWindow*>(bar->parentWidget());
  switch (window ? window->toolBarArea(const_cast<QToolBar*>(bar)) : Qt::TopToolBarArea) {
    case Qt::BottomToolBarArea:
      return BarPosition::Bottom;
    case Qt::LeftToolBarArea:
      return BarPosition::Left;
    case Qt::RightToolBarArea:
      return BarPosition::Right;
    default:
      return BarPosition::Top;
  }
}

// Gives the whole window's rectangle in the widget's own coordinates, so a background can run
// through several widgets as one. A widget at (10, 30) in a window of 500 by 300 gets (-10, -30)
// with that size. A window gets its own rectangle and null an empty one.
QRect PaintManager::WindowSpan(const QWidget* widget) {
  const QWidget* window = widget ? widget->window() : nullptr;
  if (!window || window == widget) return widget ? widget->rect() : QRect();
  return QRect(widget->mapFrom(window, QPoint(0, 0)), window->size());
}

// The defaults of the hooks draw nothing and say so: false makes the caller paint the standard
// part, and a gripper size of -1 leaves the extent to the base style. An override that returns
// true must have painted the whole part.
bool PaintManager::DrawBarBackground(QPainter&, const QRect&, BarPosition, const QWidget*) const { return false; }
bool PaintManager::DrawControlRect(QPainter&, const QRect&, const ControlState&) const { return false; }
int PaintManager::GripperSize(bool) const { return -1; }
bool PaintManager::DrawGripper(QPainter&, const QRect&, bool) const { return false; }
bool PaintManager::DrawSeparator(QPainter&, const QRect&, bool) const { return false; }
bool PaintManager::DrawDockBackground(QPainter&, const QRect&, const QWidget*) const { return false; }
bool PaintManager::DrawStatusBarBackground(QPainter&, const QRect&) const { return false; }
bool PaintManager::DrawPopupIconColumn(QPainter&, const QRect&) const { return false; }
bool PaintManager::DrawSplitter(QPainter& painter, const QRect& rect, bool horizontalBar) const {
  // Without a docking painter the result is false, and the base style draws the splitter.
  return docking_ && docking_->DrawSplitter(painter, rect, horizontalBar);
}

void PaintManager::FillRoundedRect(QPainter& painter, const QRect& rect, COLORREF fill, COLORREF outline) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(ToQColor(fill));
  painter.setPen(ToQColor(outline));
  // An outline one pixel wide reaches one pixel past the right and bottom of the rectangle it is
  // given, so the rectangle is made smaller by one to keep the line inside.
  painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 3, 3);
  painter.restore();
}

void PaintManager::BaseBarBackground(QPainter& painter, const QRect& rect, BarPosition position, const QWidget*) const {
  // Pop-ups look the same in every look handled here: a plain fill with a one-pixel frame.
  if (position == BarPosition::Popup) {
    painter.fillRect(rect, EntryColour(47));
    painter.save();
    painter.setPen(EntryColour(kEntryShadow));
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
    return;
  }
  // On a bar at the side the gradient runs from left to right, so it crosses the bar's short side
  // just as it does on a bar at the top.
  const bool vertical = position == BarPosition::Left || position == BarPosition::Right;
  switch (look_) {
    case kLookGradient:
      FillGradient(painter, rect, ToQColor(GradientStart()), ToQColor(GradientEnd()),
                   vertical ? Qt::Horizontal : Qt::Vertical);
      break;
    case kLookRaised:
      painter.fillRect(rect, EntryColour(kEntryFace));
      DrawEdge(painter, rect, EntryColour(kEntryHighlightWhite), EntryColour(kEntryShadow));
      break;
    default:
      painter.fillRect(rect, EntryColour(28));
      break;
  }
}

// The first state that applies decides: open pop-up, pressed, selected, checked. A checked button
// under the mouse therefore gets the selected colours. A disabled control, or one with none of
// these states, gets no frame and shows the bar behind it.
void PaintManager::BaseControlRect(QPainter& painter, const QRect& rect, const ControlState& state) const {
  if (!state.enabled) return;
  if (look_ == kLookRaised) {
    // Swapping the two edge colours makes the control look sunken instead of raised.
    if (state.pressed || state.checked || state.popupOpen)
      DrawEdge(painter, rect, EntryColour(kEntryShadow), EntryColour(kEntryHighlightWhite));
    else if (state.selected)
      DrawEdge(painter, rect, EntryColour(kEntryHighlightWhite), EntryColour(kEntryShadow));
    return;
  }
  if (state.popupOpen) return FillRoundedRect(painter, rect, Entry(28), Entry(kEntryShadow));
  if (state.pressed) return FillRoundedRect(painter, rect, Entry(33), Entry(43));
  if (state.selected) return FillRoundedRect(painter, rect, Entry(30), Entry(43));
  if (state.checked) return FillRoundedRect(painter, rect, Entry(31), Entry(43));
}

ControlState PaintManager::StateOf(const QStyleOption* option) const {
  ControlState state;
  state.enabled = option->state & State_Enabled;
  state.selected = option->state & (State_MouseOver | State_Selected);
  // True when the item is selected and focused without the mouse being over it. popupOpen is not
  // set here; the menu bar code fills it in.
  state.keyboard = (option->state & State_HasFocus) && !(option->state & State_MouseOver) && state.selected;
  state.pressed = option->state & State_Sunken;
  state.checked = option->state & State_On;
  return state;
}

void PaintManager::polish(QPalette& palette) { QProxyStyle::polish(palette); }

void PaintManager::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  // With this attribute Qt repaints the bar when the mouse enters or leaves it.
  if (qobject_cast<QToolBar*>(widget)) widget->setAttribute(Qt::WA_Hover);
}

void PaintManager::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  // The resize handle is let through even in the native look, so a docking painter can still draw
  // the splitters.
  if (look_ == kLookNative && element != PE_IndicatorDockWidgetResizeHandle) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const bool horizontal = option->state & State_Horizontal;
  switch (element) {
    case PE_PanelToolBar: {
      const BarPosition position = PositionOf(qobject_cast<const QToolBar*>(widget));
      if (!DrawBarBackground(*painter, option->rect, position, widget))
        BaseBarBackground(*painter, option->rect, position, widget);
      return;
    }
    case PE_PanelMenuBar:
      if (!DrawBarBackground(*painter, option->rect, BarPosition::Top, widget))
        BaseBarBackground(*painter, option->rect, BarPosition::Top, widget);
      return;
    case PE_PanelMenu:
    case PE_FrameMenu: {
      if (element == PE_FrameMenu) return;  // the pop-up's background draws its own frame
      if (!DrawBarBackground(*painter, option->rect, BarPosition::Popup, widget))
        BaseBarBackground(*painter, option->rect, BarPosition::Popup, widget);
      // One pixel is left free on the left, top and bottom so that the column does not cover the
      // pop-up's frame: a menu 100 high gets a column 98 high.
      const QRect column(option->rect.left() + 1, option->rect.top() + 1, 24, option->rect.height() - 2);
      if (!DrawPopupIconColumn(*painter, column) && look_ != kLookRaised) painter->fillRect(column, EntryColour(39));
      return;
    }
    case PE_PanelButtonTool:
    case PE_FrameButtonTool: {
      // The panel case paints fill and outline together, so the separate frame is left out.
      if (element == PE_FrameButtonTool) return;
      const ControlState state = StateOf(option);
      // The close and float buttons of a docking pane's caption.
      if (docking_ && widget && widget->objectName().startsWith(QLatin1String("qt_dockwidget_"))) {
        QColor glyph;
        docking_->DrawCaptionButton(*painter, option->rect, 0, state.pressed, state.selected, &glyph);
        return;
      }
      if (!DrawControlRect(*painter, option->rect, state)) BaseControlRect(*painter, option->rect, state);
      return;
    }
    case PE_IndicatorToolBarHandle:
      // Handle, separator and splitter have no base drawing here; what the hook declines goes to
      // Fusion.
      if (!DrawGripper(*painter, option->rect, horizontal))
        QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    case PE_IndicatorToolBarSeparator:
      if (!DrawSeparator(*painter, option->rect, horizontal))
        QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    case PE_PanelStatusBar:
      if (!DrawStatusBarBackground(*painter, option->rect)) painter->fillRect(option->rect, EntryColour(kEntryFace));
      return;
    case PE_IndicatorDockWidgetResizeHandle:
      if (!DrawSplitter(*painter, option->rect, horizontal))
        QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    default:
      QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

void PaintManager::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  if (look_ == kLookNative) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  switch (element) {
    case CE_ToolBar:
      drawPrimitive(PE_PanelToolBar, option, painter, widget);
      return;
    case CE_MenuBarEmptyArea: {
      QStyleOption bar(*option);
      // The background is computed for the whole bar, not for the empty part alone; otherwise a
      // gradient would start anew at the edge of this area.
      if (widget) bar.rect = widget->rect();
      drawPrimitive(PE_PanelMenuBar, &bar, painter, widget);
      return;
    }
    case CE_MenuBarItem: {
      const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
      if (!item) break;
      // The bar's own background under the item, as one piece with the rest of the bar.
      painter->save();
      // The bar is painted at full size but clipped to this item, so the neighbours keep what they
      // have already drawn.
      painter->setClipRect(option->rect);
      QStyleOption bar(*option);
      if (widget) bar.rect = widget->rect();
      drawPrimitive(PE_PanelMenuBar, &bar, painter, widget);
      painter->restore();
      ControlState state = StateOf(option);
      // For a menu bar item, sunken means that its menu is open. It is moved from pressed to
      // popupOpen, so the item gets the colours that go with the open menu.
      state.popupOpen = option->state & State_Sunken;
      state.pressed = false;
      // An idle item gets just the background and its text.
      if (state.selected || state.popupOpen) {
        if (!DrawControlRect(*painter, option->rect, state)) BaseControlRect(*painter, option->rect, state);
      }
      drawItemText(painter, item->rect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine,
                   item->palette, state.enabled, item->text, QPalette::ButtonText);
      return;
    }
    default:
      break;
  }
  QProxyStyle::drawControl(element, option, painter, widget);
}

int PaintManager::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (metric == PM_ToolBarHandleExtent && look_ != kLookNative) {
    const auto* bar = qobject_cast<const QToolBar*>(widget);
    // Without a tool bar to ask, the handle is taken to belong to a horizontal one.
    const int size = GripperSize(!bar || bar->orientation() == Qt::Horizontal);
    // Zero is a valid size and leaves no room for a handle; a negative one passes the question on
    // to the base style.
    if (size >= 0) return size;
  }
  return QProxyStyle::pixelMetric(metric, option, widget);
}

}  // namespace parvel_ui
