// The strip above a report list that holds the captions of the columns it is grouped by, in the group
// order. A caption dragged along the strip moves in the order; one dragged off the strip leaves it.
// A column header dropped on the strip joins the order (the list does that part).
#pragma once

#include <QStringList>
#include <QWidget>

class CGroupByBox : public QWidget {
  Q_OBJECT
 public:
  explicit CGroupByBox(QWidget* parent = nullptr);

  void SetCaptions(const QStringList& captions);
  const QStringList& Captions() const { return m_captions; }
  QRect ItemRect(int position) const;
  // Where a caption dropped at x stands in the order once the dragged one (or none, -1) is taken out.
  int DropPosition(int x, int dragged) const;
  // A column header is dragged over the strip (highlighted) or not.
  void SetDropHighlight(bool on);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void moved(int from, int to);
  void removed(int position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int ItemHeight() const;
  int ItemAt(const QPoint& point) const;

  QStringList m_captions;
  int m_pressed = -1;
  QPoint m_pressPoint;
  bool m_dragging = false;
  QPoint m_dragPoint;
  bool m_dropHighlight = false;
};
