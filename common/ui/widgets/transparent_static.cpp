/*
 * Draws a label's text over whatever lies behind it, in one of two modes. WrapsWhole selects the
 * mode, and the size hints, heightForWidth and paintEvent all ask it, so the space requested
 * matches the way the text is drawn. In whole-text mode they use the wrapped-text functions;
 * otherwise QLabel answers the sizes and DrawTextWithFlags paints.
 */
#include "common/ui/widgets/transparent_static.h"

#include <QPainter>

#include "common/ui/widgets/static_styles.h"

CTransparentStatic::CTransparentStatic(const QString& text, QWidget* parent, std::uint32_t style)
    : QLabel(text, parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  SetStyle(style);
}

void CTransparentStatic::SetStyle(std::uint32_t style) {
  m_style = style;
  const QtTextLayout layout = DrawFlagsToQt(StaticStyleToDrawFlags(style));
  // QLabel's own layout answers the size hints; painting is ours.
  setWordWrap(layout.flags & Qt::TextWordWrap);
  setAlignment(
      Qt::Alignment(layout.flags & (Qt::AlignHorizontal_Mask | Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter)));
  update();
}

void CTransparentStatic::SetShowsWholeText(bool whole) {
  m_wholeText = whole;
  updateGeometry();
  update();
}

// A style that does not wrap, such as one with an ellipsis, switches whole-text mode off even when
// it was asked for.
bool CTransparentStatic::WrapsWhole() const { return m_wholeText && wordWrap(); }

QSize CTransparentStatic::sizeHint() const {
  if (!WrapsWhole()) return QLabel::sizeHint();
  const QMargins margins = contentsMargins();
  // A width of 0 measures the text unwrapped; the margins are added around it.
  return WrappedTextSize(font(), 0, text(), StaticStyleToDrawFlags(m_style)).grownBy(margins);
}

QSize CTransparentStatic::minimumSizeHint() const {
  // An ellipsis style may shrink below its text.
  if (m_style & SS_ELLIPSISMASK) return QSize(0, QLabel::minimumSizeHint().height());
  if (!WrapsWhole()) return QLabel::minimumSizeHint();
  // Any width shows the whole text, in more lines; a few words' width keeps it readable.
  const QSize natural = sizeHint();
  // With an average character width of 7 pixels this is 140 plus the side margins; a shorter text
  // keeps its natural width.
  const int narrow = fontMetrics().averageCharWidth() * 20 + contentsMargins().left() + contentsMargins().right();
  return QSize(qMin(natural.width(), narrow), natural.height());
}

int CTransparentStatic::heightForWidth(int width) const {
  if (!WrapsWhole()) return QLabel::heightForWidth(width);
  const QMargins margins = contentsMargins();
  // WrappedTextSize reads 0 or less as unlimited width, so a widget narrower than its margins must
  // still pass at least 1.
  const int inner = qMax(1, width - margins.left() - margins.right());
  return WrappedTextSize(font(), inner, text(), StaticStyleToDrawFlags(m_style)).height() + margins.top() +
         margins.bottom();
}

void CTransparentStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  // An enabled label uses the active colours even while its window is inactive.
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  if (WrapsWhole()) {
    DrawWrappedText(painter, contentsRect(), text(), StaticStyleToDrawFlags(m_style));
  } else {
    DrawTextWithFlags(painter, contentsRect(), text(), StaticStyleToDrawFlags(m_style));
  }
}
