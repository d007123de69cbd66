// The six looks of the "&More Themes" menu, each a paint manager over one of the two base looks: the
// flat one (Fancy, Icy) or the one with raised and sunken frames (Bevel, Macintosh, Gray, Gradient).
#pragma once

#include "platform/ui/paint_manager.h"

class CFancyCommandBarsTheme : public parvel_ui::PaintManager {
  Q_OBJECT
 public:
  CFancyCommandBarsTheme();
  bool DrawBarBackground(QPainter& painter, const QRect& rect, parvel_ui::BarPosition position,
                         const QWidget* bar) const override;
  bool DrawDockBackground(QPainter& painter, const QRect& rect, const QWidget* window) const override;

 protected:
  void RefreshColours() override;
};

class CBevelCommandBarsTheme : public parvel_ui::PaintManager {
  Q_OBJECT
 public:
  CBevelCommandBarsTheme();
  bool DrawBarBackground(QPainter& painter, const QRect& rect, parvel_ui::BarPosition position,
                         const QWidget* bar) const override;
  bool DrawControlRect(QPainter& painter, const QRect& rect, const parvel_ui::ControlState& state) const override;

  // The colours read from the system at each refresh.
  struct Colours {
    COLORREF highlight, light, face, faceShadow, shadow, darkShadow, shadowDark;
  };
  const Colours& BevelColours() const { return colours_; }

 protected:
  void RefreshColours() override;

 private:
  Colours colours_{};
};

class CIcyCommandBarsTheme : public parvel_ui::PaintManager {
  Q_OBJECT
 public:
  CIcyCommandBarsTheme() : PaintManager(parvel_ui::kLookFlat) {}
  bool DrawBarBackground(QPainter& painter, const QRect& rect, parvel_ui::BarPosition position,
                         const QWidget* bar) const override;
  int GripperSize(bool horizontalBar) const override { return horizontalBar ? 6 : 9; }
  bool DrawGripper(QPainter& painter, const QRect& rect, bool horizontalBar) const override;
  bool DrawSeparator(QPainter& painter, const QRect& rect, bool horizontalBar) const override;
  bool DrawPopupIconColumn(QPainter& painter, const QRect& rect) const override;
};

class CMacCommandBarsTheme : public parvel_ui::PaintManager {
  Q_OBJECT
 public:
  CMacCommandBarsTheme() : PaintManager(parvel_ui::kLookRaised) {}
  bool DrawBarBackground(QPainter& painter, const QRect& rect, parvel_ui::BarPosition position,
                         const QWidget* bar) const override;
  bool DrawDockBackground(QPainter& painter, const QRect& rect, const QWidget* window) const override;
  bool DrawStatusBarBackground(QPainter& painter, const QRect& rect) const override;
};

class CGrayCommandBarsTheme : public parvel_ui::PaintManager {
  Q_OBJECT
 public:
  CGrayCommandBarsTheme() : PaintManager(parvel_ui::kLookRaised) {}
  bool DrawBarBackground(QPainter& painter, const QRect& rect, parvel_ui::BarPosition position,
                         const QWidget* bar) const override;
  bool DrawControlRect(QPainter& painter, const QRect& rect, const parvel_ui::ControlState& state) const override;
  int GripperSize(bool) const override { return 8; }
  bool DrawGripper(QPainter& painter, const QRect& rect, bool horizontalBar) const override;
  bool DrawDockBackground(QPainter& painter, const QRect& rect, const QWidget* window) const override;
  bool DrawStatusBarBackground(QPainter& painter, const QRect& rect) const override;
};

class CGradientCommandBarsTheme : public parvel_ui::PaintManager {
  Q_OBJECT
 public:
  CGradientCommandBarsTheme() : PaintManager(parvel_ui::kLookRaised) {}
  bool DrawBarBackground(QPainter& painter, const QRect& rect, parvel_ui::BarPosition position,
                         const QWidget* bar) const override;
  bool DrawControlRect(QPainter& painter, const QRect& rect, const parvel_ui::ControlState& state) const override;
};

// The colour of the Gray look's gripper line in a bar's row y (counted from the bar's own top).
COLORREF GrayGripperColour(int y);
// The Macintosh look's pin-stripe colour of a bar's row y.
COLORREF MacStripeColour(int y);
