/*
 * Paints a two-colour gradient as a row of solid strips, taking each strip's place and colour from
 * the band rules.
 */
#include "common/ui/widgets/face_gradient.h"

#include <QPainter>
#include <QRect>

#include "common/ui/widgets/image_button_rules.h"
#include "platform/ui/system_colours.h"

void FillFaceGradient(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end, Qt::Orientation direction) {
  const bool vertical = direction == Qt::Vertical;
  const int size = vertical ? rect.height() : rect.width();
  for (int band = 0; band < kFaceBands; ++band) {
    // The end is exclusive: from 10 and to 12 give a strip two pixels thick, 10 pixels into the
    // rectangle.
    const auto [from, to] = FaceBandSpan(size, band);
    // A band may get no pixels when the face is small.
    if (to <= from) continue;
    const QRect strip = vertical ? QRect(rect.left(), rect.top() + from, rect.width(), to - from)
                                 : QRect(rect.left() + from, rect.top(), to - from, rect.height());
    painter.fillRect(strip, parvel_ui::ToQColor(FaceBandColour(start, end, band)));
  }
}
