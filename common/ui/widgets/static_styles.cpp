/*
 * Turns static-control styles into drawing flags, and those flags into Qt alignment, text flags
 * and an elide mode. Text is then drawn by one of two routes: DrawTextWithFlags uses
 * QPainter::drawText and cuts unwrapped lines that are too long, while the wrapped pair builds a
 * QTextLayout that can also break inside words. Measuring and drawing wrapped text share
 * LayOutWrapped, so with the same font, width, text and flags they break lines at the same places.
 */
#include "common/ui/widgets/static_styles.h"

#include <QPainter>
#include <QRect>
#include <QTextLayout>

#include <cmath>
#include <limits>

std::uint32_t StaticStyleToDrawFlags(std::uint32_t style) {
  std::uint32_t flags = 0;
  if (style & SS_RIGHT) flags |= DT_RIGHT;
  if (style & SS_CENTER) flags |= DT_CENTER;
  if (style & SS_CENTERIMAGE) flags |= DT_VCENTER | DT_SINGLELINE;
  if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
  if (style & SS_ELLIPSISMASK) {
    flags |= DT_WORD_ELLIPSIS;
    // SS_WORDELLIPSIS has both ellipsis bits set, so the masked value is compared whole; testing
    // single bits would take it for the end and path styles as well.
    if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) flags |= DT_END_ELLIPSIS;
    if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) flags |= DT_PATH_ELLIPSIS;
  }
  // The mask covers SS_CENTERIMAGE, both ellipsis bits and 0x000C. SS_CENTER (0x0001) misses it
  // and wraps; SS_ENDELLIPSIS (0x4000) hits it and does not.
  if ((style & 0xC20C) == 0) flags |= DT_WORDBREAK;
  return flags;
}

QtTextLayout DrawFlagsToQt(std::uint32_t drawFlags) {
  QtTextLayout layout;
  // Centring wins over right alignment when both are set.
  if (drawFlags & DT_CENTER) {
    layout.flags |= Qt::AlignHCenter;
  } else if (drawFlags & DT_RIGHT) {
    layout.flags |= Qt::AlignRight;
  } else {
    layout.flags |= Qt::AlignLeft;
  }
  const bool single = drawFlags & DT_SINGLELINE;
  if (single) {
    // DT_VCENTER counts only together with DT_SINGLELINE; other text starts at the top.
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
  if (layout.elide != Qt::ElideNone && !(layout.flags & Qt::TextWordWrap)) {
    // Passing the flags on lets elidedText treat '&' as a mnemonic mark when it measures the text.
    shown = painter.fontMetrics().elidedText(text, layout.elide, rect.width(), layout.flags);
  }
  painter.drawText(rect, layout.flags, shown);
}

namespace {

// Fills layout with text as drawText shows it (mnemonic marks taken out and their characters underlined,
// line feeds as line breaks) and lays it out in lines of width pixels; returns the size taken.
QSize LayOutWrapped(QTextLayout& layout, const QFont& font, int width, const QString& text, std::uint32_t drawFlags) {
  const bool mnemonic = !(drawFlags & DT_NOPREFIX);
  QString shown;
  shown.reserve(text.size());
  QList<QTextLayout::FormatRange> underlines;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "&File" becomes "File" with position 0 underlined, and "A&&B" becomes "A&B" with no
    // underline. A '&' at the very end has nothing to mark and stays as text.
    if (mnemonic && text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&') {
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(shown.size());
        range.length = 1;
        range.format.setFontUnderline(true);
        underlines.append(range);
      }
    }
    // QTextLayout breaks lines at the line separator character, not at a line feed.
    shown += text[i] == u'\n' ? QChar(QChar::LineSeparator) : text[i];
  }
  layout.setText(shown);
  layout.setFont(font);
  layout.setFormats(underlines);
  // Only the horizontal alignment is taken over; the lines are stacked from the top.
  QTextOption option(Qt::Alignment(DrawFlagsToQt(drawFlags).flags & Qt::AlignHorizontal_Mask));
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);

  const qreal lineWidth = width > 0 ? width : std::numeric_limits<int>::max() / 4.0;
  const qreal leading = qMax<qreal>(0, QFontMetricsF(font).leading());
  qreal height = 0;
  qreal widest = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(lineWidth);
    // Positions are relative to the layout's origin, which draw() later places at the rectangle's
    // top left.
    line.setPosition(QPointF(0, height));
    height += line.height() + leading;
    widest = qMax(widest, line.naturalTextWidth());
  }
  layout.endLayout();
  return QSize(static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(height - leading)));
}

}  // namespace

QSize WrappedTextSize(const QFont& font, int width, const QString& text, std::uint32_t drawFlags) {
  QTextLayout layout;
  return LayOutWrapped(layout, font, width, text, drawFlags);
}

void DrawWrappedText(QPainter& painter, const QRect& rect, const QString& text, std::uint32_t drawFlags) {
  QTextLayout layout;
  LayOutWrapped(layout, painter.font(), rect.width(), text, drawFlags);
  layout.draw(&painter, rect.topLeft());
}
