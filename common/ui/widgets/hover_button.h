// A bitmap button drawn from a strip of four frames (normal, pressed, hover, latched) that tells its
// owner when the mouse starts resting on it and when the left button is released over it.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

class CHoverButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CHoverButton(QWidget* parent = nullptr);

  // The strip is four frames side by side; the button takes the size of one frame.
  bool LoadStrip(const QPixmap& strip);
  // The tooltip's text (an empty one changes nothing), shown while active.
  void SetTooltipText(const QString& text, bool activate = true);
  // The same with a text of the program's text table.
  void SetTooltipText(int textId, bool activate = true);
  void SetLatched(bool latched);
  QSize FrameSize() const { return QSize(m_frameWidth, m_frameHeight); }
  // The frame drawn now: 1 pressed, else 3 latched, else 2 hovering, else 0.
  int CurrentFrame() const;

  QSize sizeHint() const override { return FrameSize(); }

 signals:
  // Sent before clicked() when the left button is released over the button.
  void ClickNotify();
  // Sent when the mouse starts resting on the button.
  void HoverNotify();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap m_strip;
  int m_frameWidth = 0;
  int m_frameHeight = 0;
  bool m_hover = false;
  bool m_latched = false;
  QString m_tooltip;
};
