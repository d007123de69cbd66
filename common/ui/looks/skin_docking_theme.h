// The docking theme with dotted splitters and grippers, rounded caption buttons and a bold question
// mark on the pane's information button, in the colours of the paint manager it is made with.
#pragma once

#include <QPoint>
#include <vector>

#include "platform/ui/paint_manager.h"

class CSkinDockingTheme : public parvel_ui::DockingTheme {
 public:
  // The pressed and hot colours of the caption buttons, and the colour entries it draws with.
  // infoButtonId: the caption button that carries the question mark.
  explicit CSkinDockingTheme(const parvel_ui::PaintManager& colours, int infoButtonId = kInfoButtonId);

  bool DrawSplitter(QPainter& painter, const QRect& rect, bool horizontalBar) const override;
  void DrawCaptionButton(QPainter& painter, const QRect& rect, int buttonId, bool pressed, bool hot,
                         QColor* glyph) const override;

  // The dots along a splitter of that length: light square top-left corners (the dark ones sit one up
  // and to the left), for a horizontal bar; a vertical bar exchanges x and y.
  static std::vector<QPoint> SplitterDots(int length);
  // The question mark of a pane's information button, drawn at (x, y).
  static std::vector<QPoint> QuestionMarkPoints(int x, int y);

  static constexpr int kInfoButtonId = 4217;

 private:
  int info_button_;
  COLORREF splitter_, light_, dark_, outline_, pressed_, hot_;
};
