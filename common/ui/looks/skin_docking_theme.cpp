/*
 * Draws dotted splitters and the backgrounds of caption buttons. The colours are copied from
 * another paint manager on construction, so a later change there does not reach this object. Two
 * helpers work out the dot and question mark positions from their arguments alone, and the drawing
 * methods place the results in the given rectangle.
 */
#include "common/ui/looks/skin_docking_theme.h"

#include <QPainter>

#include "platform/ui/system_colours.h"

using parvel_ui::ToQColor;

CSkinDockingTheme::CSkinDockingTheme(const parvel_ui::PaintManager& colours, int infoButtonId)
    : info_button_(infoButtonId),
      splitter_(colours.Entry(51)),
      light_(colours.Entry(parvel_ui::kEntryHighlightWhite)),
      dark_(colours.Entry(38)),
      outline_(colours.Entry(43)),
      pressed_(colours.Entry(33)),
      hot_(colours.Entry(30)) {}

// Gives dot positions as (along, across), four pixels apart: length 10 yields 2 and 6, and a
// length of 2 or less yields none.
std::vector<QPoint> CSkinDockingTheme::SplitterDots(int length) {
  std::vector<QPoint> dots;
  for (int offset = 1; offset < length - 1; offset += 4) dots.emplace_back(offset + 1, 3);
  return dots;
}

std::vector<QPoint> CSkinDockingTheme::QuestionMarkPoints(int x, int y) {
  return {{x - 1, y - 2}, {x, y - 3}, {x + 2, y - 3}, {x + 3, y - 2}, {x + 3, y - 1}, {x + 1, y + 1}, {x + 1, y + 3}};
}

bool CSkinDockingTheme::DrawSplitter(QPainter& painter, const QRect& rect, bool horizontalBar) const {
  painter.fillRect(rect, ToQColor(splitter_));
  const int length = horizontalBar ? rect.width() : rect.height();
  for (const QPoint& dot : SplitterDots(length)) {
    const QPoint at = horizontalBar ? dot : QPoint(dot.y(), dot.x());
    painter.fillRect(QRect(rect.topLeft() + at, QSize(2, 2)), ToQColor(light_));
    // Drawn second and one pixel up and left, so dark covers the pixel that both squares share.
    painter.fillRect(QRect(rect.topLeft() + at - QPoint(1, 1), QSize(2, 2)), ToQColor(dark_));
  }
  return true;
}

void CSkinDockingTheme::DrawCaptionButton(QPainter& painter, const QRect& rect, int buttonId, bool pressed, bool hot,
                                          QColor* glyph) const {
  painter.save();
  painter.setPen(ToQColor(outline_));
  for (const auto& [on, fill] : {std::pair{pressed, pressed_}, std::pair{hot, hot_}}) {
    if (!on) continue;
    painter.setBrush(ToQColor(fill));
    // The outline reaches one pixel past the rectangle's size, hence the shrinking by one.
    painter.drawRoundedRect(rect.adjusted(0, 0, -1, -1), 3, 3);
  }
  *glyph = Qt::black;
  if (buttonId == info_button_) {
    painter.setPen(*glyph);
    const QPoint centre = rect.center();
    // Two passes one pixel apart thicken the strokes.
    for (const int x : {centre.x() - 2, centre.x() - 1}) {
      const std::vector<QPoint> points = QuestionMarkPoints(x, centre.y() - 1);
      painter.drawPolyline(points.data(), static_cast<int>(points.size()));
      painter.drawPoint(x + 1, centre.y() + 3);
    }
  }
  painter.restore();
}
