// The looping picture of the progress window: pages flying from one folder to another for a file
// transfer, a turning ring for a connection. Painted, so it needs no movie files.
#pragma once

#include <QTimer>
#include <QWidget>

class CTransferAnimation : public QWidget {
 public:
  CTransferAnimation(int animationId, QWidget* parent = nullptr);
  void Play() { m_timer.start(); }
  void Stop() { m_timer.stop(); }
  bool Playing() const { return m_timer.isActive(); }
  QSize sizeHint() const override { return {200, 44}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int m_animationId;
  int m_frame = 0;
  QTimer m_timer;
};
