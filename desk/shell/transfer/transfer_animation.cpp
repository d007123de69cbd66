/*
 * Paints a looping picture from a frame counter. While the timer runs, each tick moves m_frame on
 * by one, wraps it at kFrames and asks for a repaint; paintEvent then works out the whole picture
 * from m_frame and the widget's size. Stopping the timer keeps the frame, so the picture goes on
 * from where it stood.
 */
#include "desk/shell/transfer/transfer_animation.h"

#include <QPainter>
#include <QPainterPath>

#include "desk/shell/transfer/transfer_progress.h"

namespace {

constexpr int kFrames = 24;
// 24 frames of 60 ms make one loop last 1.44 seconds.
constexpr int kFrameMs = 60;

void PaintFolder(QPainter& painter, const QRectF& box) {
  QPainterPath path;
  path.moveTo(box.left(), box.top() + 4);
  path.lineTo(box.left() + box.width() * 0.4, box.top() + 4);
  path.lineTo(box.left() + box.width() * 0.5, box.top());
  path.lineTo(box.right(), box.top());
  path.lineTo(box.right(), box.bottom());
  path.lineTo(box.left(), box.bottom());
  path.closeSubpath();
  painter.setPen(QPen(QColor(0x8a, 0x6d, 0x1e), 1));
  painter.setBrush(QColor(0xf2, 0xc9, 0x4c));
  painter.drawPath(path);
}

}  // namespace

CTransferAnimation::CTransferAnimation(int animationId, QWidget* parent) : QWidget(parent), m_animationId(animationId) {
  setMinimumSize(160, 40);
  m_timer.setInterval(kFrameMs);
  QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
    m_frame = (m_frame + 1) % kFrames;
    update();
  });
}

void CTransferAnimation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area = rect().adjusted(4, 4, -4, -4);
  if (m_animationId == kAnimationFileTransfer) {
    const qreal side = area.height();
    PaintFolder(painter, QRectF(area.left(), area.top() + side * 0.2, side * 1.1, side * 0.8));
    PaintFolder(painter, QRectF(area.right() - side * 1.1, area.top() + side * 0.2, side * 1.1, side * 0.8));
    const qreal start = area.left() + side * 1.2;
    // The page's own width of 0.45 side is taken off too, so its right edge stops 0.1 side short
    // of the right folder.
    const qreal end = area.right() - side * 1.2 - side * 0.45;
    // Dividing by kFrames - 1 puts frame 0 exactly at start and frame 23 exactly at end.
    const qreal x = start + (end - start) * m_frame / (kFrames - 1);
    // Half a sine wave: no lift at either end and nearly 0.35 side in mid-flight.
    const qreal lift = std::sin(3.14159 * m_frame / (kFrames - 1)) * side * 0.35;
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(x, area.top() + side * 0.3 - lift, side * 0.45, side * 0.6));
  } else {
    const qreal side = area.height();
    const QRectF ring(area.center().x() - side / 2, area.top(), side, side);
    painter.setPen(QPen(QColor(0xc8, 0xd4, 0xe4), 4));
    painter.drawEllipse(ring.adjusted(3, 3, -3, -3));
    painter.setPen(QPen(QColor(0x20, 0x60, 0xb0), 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles in sixteenths of a degree, counterclockwise, so the minus turns the arc
    // clockwise. One frame is 240 sixteenths, or 15 degrees, and frame 6 stands at -90 degrees.
    painter.drawArc(ring.adjusted(3, 3, -3, -3), -m_frame * 16 * 360 / kFrames, 90 * 16);
  }
}
