/*
 * Cuts one pixmap into four frames and draws the one that matches the pressed, latched and hover
 * state. Events and setters change the state and ask for a repaint; the frame is worked out anew
 * at each paint.
 */
#include "common/ui/widgets/hover_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "common/ui/widgets/string_table.h"

CHoverButton::CHoverButton(QWidget* parent) : QAbstractButton(parent) { setAttribute(Qt::WA_Hover); }

bool CHoverButton::LoadStrip(const QPixmap& strip) {
  m_strip = strip;
  // Rounds down: a strip 103 wide gives frames of 25 and leaves 3 columns unused.
  m_frameWidth = strip.width() / 4;
  m_frameHeight = strip.height();
  resize(m_frameWidth, m_frameHeight);
  updateGeometry();
  return true;
}

void CHoverButton::SetTooltipText(const QString& text, bool activate) {
  // Returns before looking at activate, so empty text cannot hide a tooltip either.
  if (text.isEmpty()) return;
  m_tooltip = text;
  setToolTip(activate ? m_tooltip : QString());
}

void CHoverButton::SetTooltipText(int textId, bool activate) { SetTooltipText(CStringTable::Load(textId), activate); }

void CHoverButton::SetLatched(bool latched) {
  m_latched = latched;
  update();
}

int CHoverButton::CurrentFrame() const {
  if (isDown()) return 1;
  if (m_latched) return 3;
  if (m_hover) return 2;
  return 0;
}

void CHoverButton::paintEvent(QPaintEvent*) {
  if (m_strip.isNull()) return;
  QPainter painter(this);
  // With frames 20 wide, frame 2 is copied from x 40.
  painter.drawPixmap(0, 0, m_strip, m_frameWidth * CurrentFrame(), 0, m_frameWidth, m_frameHeight);
}

void CHoverButton::enterEvent(QEnterEvent* event) {
  // Repeated enter events without a leave between them notify once.
  if (!m_hover) {
    m_hover = true;
    emit HoverNotify();
    update();
  }
  QAbstractButton::enterEvent(event);
}

void CHoverButton::leaveEvent(QEvent* event) {
  m_hover = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void CHoverButton::mouseReleaseEvent(QMouseEvent* event) {
  // The release may lie outside, since Qt sends it to the button that was pressed. The base call
  // below emits clicked(), so this must stay before it.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit ClickNotify();
  QAbstractButton::mouseReleaseEvent(event);
}
