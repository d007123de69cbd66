/*
 * Translates static-control style bits into text drawing flags, and those into what Qt's painter
 * takes. The two steps are separate functions, so a caller can enter with either kind of value;
 * DrawTextWithFlags runs the second and then draws.
 */
#include "common/ui/static_styles.h"

#include <QPainter>
#include <QRect>

std::uint32_t StaticStyleToDrawFlags(std::uint32_t style) {
  std::uint32_t flags = 0;
  if (style & SS_RIGHT) flags |= DT_RIGHT;
  if (style & SS_CENTER) flags |= DT_CENTER;
  if (style & SS_CENTERIMAGE) flags |= DT_VCENTER | DT_SINGLELINE;
  if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
  if (style & SS_ELLIPSISMASK) {
    flags |= DT_WORD_ELLIPSIS;
    // The ellipsis bits form one field whose values share bits, so each kind is told by comparing
    // the whole field, not by testing a single bit.
    if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) flags |= DT_END_ELLIPSIS;
    if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) flags |= DT_PATH_ELLIPSIS;
  }
  if ((style & 0xC20C) == 0) flags |= DT_WORDBREAK;
  return flags;
}

QtTextLayout DrawFlagsToQt(std::uint32_t drawFlags) {
  QtTextLayout layout;
  // Centre is asked first and wins when both bits are set.
  if (drawFlags & DT_CENTER) {
    layout.flags |= Qt::AlignHCenter;
  } else if (drawFlags & DT_RIGHT) {
    layout.flags |= Qt::AlignRight;
  } else {
    layout.flags |= Qt::AlignLeft;
  }
  const bool single = drawFlags & DT_SINGLELINE;
  if (single) {
    layout.flags |= Qt::TextSingleLine | ((drawFlags & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop);
  } else {
    layout.flags |= Qt::AlignTop;
    if (drawFlags & DT_WORDBREAK) layout.flags |= Qt::TextWordWrap;
  }
  if (!(drawFlags & DT_NOPREFIX)) layout.flags |= Qt::TextShowMnemonic;
  // Word ellipsis has no Qt counterpart; it ends the line like the end ellipsis.
  if (drawFlags & DT_PATH_ELLIPSIS) {
    layout.elide = Qt::ElideMiddle;
  } else if (drawFlags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) {
    layout.elide = Qt::ElideRight;
  }
  return layout;
}

void DrawTextWithFlags(QPainter& painter, const QRect& rect, const QString& text, std::uint32_t drawFlags) {
  const QtTextLayout layout = DrawFlagsToQt(drawFlags);
  QString shown = text;
  // Only unwrapped text is cut to the width. The flags go along so that a "&" marker is measured
  // as it is drawn.
  if (layout.elide != Qt::ElideNone && !(layout.flags & Qt::TextWordWrap)) {
    shown = painter.fontMetrics().elidedText(text, layout.elide, rect.width(), layout.flags);
  }
  painter.drawText(rect, layout.flags, shown);
}
