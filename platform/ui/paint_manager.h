// Paint managers: the look of a main window's command bars (menu bar, toolbars, pop-up menus, the
// rows the toolbars dock in, the status bar) and of its docking panes, as a Qt style over Fusion.
// A paint manager keeps a colour table of 57 entries: 0 is black, 1 to 27 the system colours of the
// same index (answered from the palette), 28 to 56 colours of its own. A look is a subclass that
// overrides some of the drawing operations below; an operation that answers false leaves the drawing
// to the base look chosen by the kit look number.
#pragma once

#include <QProxyStyle>

#include <array>
#include <memory>
#include <optional>

#include "platform/winbase/colorref.h"

class QToolBar;

namespace parvel_ui {

// Each channel times (255 - k) / 255, rounded to the nearest.
COLORREF Darker(int k, COLORREF colour);
// Each channel raised by (255 - channel) * k / 255, rounded to the nearest.
COLORREF Lighter(int k, COLORREF colour);
// Per channel, the first plus half the difference to the second.
COLORREF Mix(COLORREF first, COLORREF second);

// Entries of the colour table by their system-colour index.
enum ColourEntry {
  kEntryBlack = 0,
  kEntryActiveCaption = 2,
  kEntryWindow = 5,
  kEntryWindowFrame = 6,
  kEntryHighlight = 13,
  kEntryFace = 15,
  kEntryShadow = 16,
  kEntryGrayText = 17,
  kEntryText = 18,
  kEntryHighlightWhite = 20,
  kEntryDarkShadow = 21,
  kEntryLight = 22,
  kColourEntries = 57,
};

// Where a bar is drawn.
enum class BarPosition { Top, Bottom, Left, Right, Floating, Popup };

// The state of one control (a toolbar button, a menu-bar item) as its frame is drawn.
struct ControlState {
  bool selected = false;  // under the mouse, or chosen by keyboard
  bool keyboard = false;  // selected by keyboard (the kit's "selected 2")
  bool pressed = false;
  bool enabled = true;
  bool checked = false;
  bool popupOpen = false;
};

// The base looks a paint manager can draw on: 0 flat (Office XP), 1 raised and sunken 3-D frames
// (Office 2000), 2 gradient bars (Office 2003), 3 the desktop's own (native).
enum KitLook { kLookFlat = 0, kLookRaised = 1, kLookGradient = 2, kLookNative = 3 };

// The look of docking panes: the splitter between docked panes and the caption buttons of a pane.
class DockingTheme {
 public:
  virtual ~DockingTheme() = default;
  virtual bool DrawSplitter(QPainter& painter, const QRect& rect, bool horizontalBar) const = 0;
  // A caption button's state frame; *glyph gets the colour its glyph is drawn in.
  virtual void DrawCaptionButton(QPainter& painter, const QRect& rect, int buttonId, bool pressed, bool hot,
                                 QColor* glyph) const = 0;
};

class PaintManager : public QProxyStyle {
  Q_OBJECT
 public:
  explicit PaintManager(KitLook look = kLookGradient);

  KitLook Look() const { return look_; }
  // The current colour of an entry (its override, else its standard value).
  COLORREF Entry(int entry) const;
  QColor EntryColour(int entry) const;
  void SetOverride(int entry, COLORREF colour);
  void ClearOverrides();
  // Takes the standard values from the palette again, then lets the look adjust them.
  void Refresh();

  // The start and end colours of the gradient look's bars (the kit's first two own colours).
  COLORREF GradientStart() const { return gradient_start_; }
  COLORREF GradientEnd() const { return gradient_end_; }

  // Drawing operations a look may take over; rect is in the widget's coordinates.
  virtual bool DrawBarBackground(QPainter& painter, const QRect& rect, BarPosition position, const QWidget* bar) const;
  virtual bool DrawControlRect(QPainter& painter, const QRect& rect, const ControlState& state) const;
  // The gripper of a docked toolbar: its extent across the bar (0 hides it) and its drawing.
  virtual int GripperSize(bool horizontalBar) const;
  virtual bool DrawGripper(QPainter& painter, const QRect& rect, bool horizontalBar) const;
  virtual bool DrawSeparator(QPainter& painter, const QRect& rect, bool horizontalBar) const;
  virtual bool DrawDockBackground(QPainter& painter, const QRect& rect, const QWidget* window) const;
  virtual bool DrawStatusBarBackground(QPainter& painter, const QRect& rect) const;
  virtual bool DrawPopupIconColumn(QPainter& painter, const QRect& rect) const;
  // The splitter between docked panes: the docking theme's, when one is installed.
  virtual bool DrawSplitter(QPainter& painter, const QRect& rect, bool horizontalBar) const;

  // The docking theme drawn with this look; the paint manager owns it.
  void SetDockingTheme(std::unique_ptr<DockingTheme> theme) { docking_ = std::move(theme); }
  const DockingTheme* Docking() const { return docking_.get(); }

  // Where a toolbar sits in its window.
  static BarPosition PositionOf(const QToolBar* bar);
  // The rectangle of the widget's window in the widget's coordinates (the span of frame-wide fills).
  static QRect WindowSpan(const QWidget* widget);

  void polish(QPalette& palette) override;
  void polish(QWidget* widget) override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;

 protected:
  // Runs after the standard values are taken; looks set their overrides here.
  virtual void RefreshColours() {}
  void SetGradient(COLORREF start, COLORREF end) {
    gradient_start_ = start;
    gradient_end_ = end;
  }

  // The base looks' own drawing.
  void BaseBarBackground(QPainter& painter, const QRect& rect, BarPosition position, const QWidget* bar) const;
  void BaseControlRect(QPainter& painter, const QRect& rect, const ControlState& state) const;
  void FillRoundedRect(QPainter& painter, const QRect& rect, COLORREF fill, COLORREF outline) const;

 private:
  ControlState StateOf(const QStyleOption* option) const;

  KitLook look_;
  std::array<COLORREF, kColourEntries> standard_{};
  std::array<std::optional<COLORREF>, kColourEntries> overrides_{};
  COLORREF gradient_start_ = 0;
  COLORREF gradient_end_ = 0;
  std::unique_ptr<DockingTheme> docking_;
};

// Frames in entry colours: raised (light top-left, dark bottom-right) and sunken.
void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight);
void FillGradient(QPainter& painter, const QRect& rect, const QColor& from, const QColor& to,
                  Qt::Orientation direction);

}  // namespace parvel_ui
