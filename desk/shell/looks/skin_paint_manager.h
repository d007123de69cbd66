// The main frame's own looks: rounded control highlights over the gradient look (the "Office 2003",
// "WindowsXP 2005" and "Custom Office 2000" themes) and the colours "WindowsXP 2005" takes from the
// desktop's colour scheme.
#pragma once

#include "platform/ui/paint_manager.h"

class CSkinPaintManager : public parvel_ui::PaintManager {
  Q_OBJECT
 public:
  CSkinPaintManager() : PaintManager(parvel_ui::kLookGradient) {}

  // What a control's state shows: nothing, or a rounded rectangle in this colour.
  enum class Highlight { None, Base, First, Second, Checked };
  static Highlight HighlightOf(const parvel_ui::ControlState& state, bool fallback);

  bool DrawBarBackground(QPainter& painter, const QRect& rect, parvel_ui::BarPosition position,
                         const QWidget* bar) const override;
  bool DrawControlRect(QPainter& painter, const QRect& rect, const parvel_ui::ControlState& state) const override;

 protected:
  // Set by looks whose colours did not come out of the scheme; their controls get the base drawing.
  bool fallback_ = false;
};

class CWindowsXP2005CommandBarsTheme : public CSkinPaintManager {
  Q_OBJECT
 public:
  // schemeColours: the kit's flag that lets the desktop's colour scheme choose the colours.
  explicit CWindowsXP2005CommandBarsTheme(bool schemeColours = true);

  COLORREF SchemeColour(int index) const { return scheme_[index - 1]; }  // c3, c4 and c7 among c1..c7

 protected:
  void RefreshColours() override;

 private:
  bool scheme_colours_;
  COLORREF scheme_[7] = {};
};
