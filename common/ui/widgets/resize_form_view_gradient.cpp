/*
 * Paints the widget's whole rectangle through m_background, whose colours are loaded in the
 * constructor and again on a palette change. Each load and each resize queues a repaint.
 */
#include "common/ui/widgets/resize_form_view_gradient.h"

#include <QEvent>
#include <QPainter>

CQuorlixOstrelResizeFormViewGradient::CQuorlixOstrelResizeFormViewGradient(QWidget* parent, int templateId)
    : QWidget(parent), m_templateId(templateId) {
  LoadThemeColours();
}

void CQuorlixOstrelResizeFormViewGradient::LoadThemeColours() {
  m_background.LoadSchemeColours();
  update();
}

void CQuorlixOstrelResizeFormViewGradient::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_background.Paint(painter, rect());
}

void CQuorlixOstrelResizeFormViewGradient::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  update();  // the gradient spans the whole height, so every pixel changes
}

void CQuorlixOstrelResizeFormViewGradient::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The desktop scheme may have changed along with the palette, so the stored colours are read
  // again.
  if (event->type() == QEvent::PaletteChange) LoadThemeColours();
}
