/*
 * Paints a label's text itself, without filling a background, from a stored style. SetStyle turns
 * the style into QLabel settings for the size hints, while paintEvent derives the drawing flags
 * from m_style again, so both follow the same value.
 */
#include "common/ui/transparent_static.h"

#include <QPainter>

#include "common/ui/static_styles.h"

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
  // setAlignment takes alignment bits only, so the wrap and mnemonic flags that share layout.flags
  // are masked out.
  setAlignment(Qt::Alignment(layout.flags & (Qt::AlignHorizontal_Mask | Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter)));
  update();
}

QSize CTransparentStatic::minimumSizeHint() const {
  // An ellipsis style may shrink below its text.
  if (m_style & SS_ELLIPSISMASK) return QSize(0, QLabel::minimumSizeHint().height());
  return QLabel::minimumSizeHint();
}

void CTransparentStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  DrawTextWithFlags(painter, contentsRect(), text(), StaticStyleToDrawFlags(m_style));
}
