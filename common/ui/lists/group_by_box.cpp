/*
 * Draws the group captions as a descending row of header-like items and turns mouse drags into
 * requests to reorder or remove them. ItemRect is the one source of geometry: painting, hit
 * testing, drop positions and the size hint all use it. A press picks a caption, a move far enough
 * makes it a drag, and the release emits moved or removed. The strip does not change its own
 * order; the owner answers the signals by calling SetCaptions.
 */
#include "common/ui/lists/group_by_box.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

namespace {

constexpr int kMargin = 5;
constexpr int kGap = 12;  // room for the joining line between two captions
constexpr int kStep = 4;  // each level stands a little lower than the one before

QString EmptyHint() { return QStringLiteral("Drag a column header here to group by that column."); }

}  // namespace

CGroupByBox::CGroupByBox(QWidget* parent) : QWidget(parent) {
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Mid);
  setMouseTracking(false);
}

void CGroupByBox::SetCaptions(const QStringList& captions) {
  m_captions = captions;
  // A press or drag refers to a caption by position, which may mean another caption in the new
  // list, so it is dropped.
  m_pressed = -1;
  m_dragging = false;
  // The size hint depends on the captions, so the layout has to ask for it again.
  updateGeometry();
  update();
}

void CGroupByBox::SetDropHighlight(bool on) {
  if (m_dropHighlight == on) return;
  m_dropHighlight = on;
  update();
}

int CGroupByBox::ItemHeight() const { return fontMetrics().height() + 8; }

// Positions add up from the left. With texts 40 and 60 pixels wide, item 0 starts at x 5 and is 60
// wide; item 1 starts at 5 + 60 + 12 = 77, is 80 wide and stands 4 pixels lower. A position out of
// range gives an empty rectangle.
QRect CGroupByBox::ItemRect(int position) const {
  int x = kMargin;
  for (int i = 0; i < m_captions.size(); ++i) {
    const int width = fontMetrics().horizontalAdvance(m_captions[i]) + 20;
    if (i == position) return QRect(x, kMargin + i * kStep, width, ItemHeight());
    x += width + kGap;
  }
  return {};
}

QSize CGroupByBox::sizeHint() const {
  // An empty strip is as high as one with a single caption, so there is room for the hint and a
  // place to drop a header.
  const int levels = static_cast<int>(std::max<qsizetype>(m_captions.size(), 1));
  int width = kMargin * 2 + fontMetrics().horizontalAdvance(EmptyHint());
  if (!m_captions.isEmpty()) width = ItemRect(static_cast<int>(m_captions.size()) - 1).right() + kMargin;
  return {width, 2 * kMargin + ItemHeight() + (levels - 1) * kStep};
}

int CGroupByBox::ItemAt(const QPoint& point) const {
  for (int i = 0; i < m_captions.size(); ++i)
    if (ItemRect(i).contains(point)) return i;
  return -1;
}

// Counts the captions whose centre lies left of x, leaving out the dragged one. Dragging caption 0
// of three to a point between the centres of 1 and 2 gives 1, so the order becomes 1, 0, 2. With
// dragged -1 the result can equal the number of captions, which means the end.
int CGroupByBox::DropPosition(int x, int dragged) const {
  int position = 0;
  for (int i = 0; i < m_captions.size(); ++i)
    if (i != dragged && ItemRect(i).center().x() < x) ++position;
  return position;
}

void CGroupByBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (m_dropHighlight) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
  }
  if (m_captions.isEmpty()) {
    painter.setPen(palette().color(QPalette::Light));
    painter.drawText(rect().adjusted(kMargin, 0, -kMargin, 0), Qt::AlignLeft | Qt::AlignVCenter, EmptyHint());
    return;
  }
  for (int i = 0; i < m_captions.size(); ++i) {
    const QRect item = ItemRect(i);
    if (i > 0) {
      // A short elbow from the previous caption down to this one shows the nesting.
      const QRect before = ItemRect(i - 1);
      painter.setPen(palette().color(QPalette::Shadow));
      const int x = before.right() + kGap / 2;
      painter.drawLine(before.right(), before.bottom() - 3, x, before.bottom() - 3);
      painter.drawLine(x, before.bottom() - 3, x, item.center().y());
      painter.drawLine(x, item.center().y(), item.left(), item.center().y());
    }
    QStyleOptionHeader option;
    option.initFrom(this);
    option.rect = item;
    option.text = m_captions[i];
    option.textAlignment = Qt::AlignCenter;
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.state |= QStyle::State_Raised;
    if (i == m_pressed) option.state |= QStyle::State_Sunken;
    style()->drawControl(QStyle::CE_Header, &option, &painter, this);
  }
  if (m_dragging && m_pressed >= 0) {
    // Where the dragged caption would land; nothing while it is off the strip (it would leave).
    if (!rect().contains(m_dragPoint)) return;
    const int position = DropPosition(m_dragPoint.x(), m_pressed);
    int x = kMargin - kGap / 2;
    int shown = 0;
    for (int i = 0; i < m_captions.size(); ++i) {
      if (i == m_pressed) continue;
      // Skips the dragged caption and passes as many others as the drop position says, so x ends
      // in the gap after the last one passed.
      if (shown++ == position) break;
      x = ItemRect(i).right() + kGap / 2;
    }
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(x, kMargin, x, height() - kMargin);
  }
}

void CGroupByBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  m_pressed = ItemAt(event->position().toPoint());
  m_pressPoint = event->position().toPoint();
  m_dragging = false;
  update();
}

void CGroupByBox::mouseMoveEvent(QMouseEvent* event) {
  if (m_pressed < 0 || !(event->buttons() & Qt::LeftButton)) return;
  m_dragPoint = event->position().toPoint();
  // The flag is not taken back when the pointer returns near the press point; the drag lasts until
  // the release.
  if ((m_dragPoint - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) m_dragging = true;
  update();
}

void CGroupByBox::mouseReleaseEvent(QMouseEvent* event) {
  // The state is copied and cleared before a signal goes out, because a slot may call SetCaptions
  // and change the strip during the emit.
  const int pressed = m_pressed;
  const bool dragged = m_dragging;
  m_pressed = -1;
  m_dragging = false;
  update();
  if (event->button() != Qt::LeftButton || pressed < 0 || !dragged) return;
  const QPoint point = event->position().toPoint();
  if (!rect().contains(point)) {
    emit removed(pressed);
    return;
  }
  const int to = DropPosition(point.x(), pressed);
  // The position does not count the dragged caption, so dropping it back in its own place gives
  // its old index and nothing is sent.
  if (to != pressed) emit moved(pressed, to);
}
