// A speech balloon: a rounded pop-up whose tail points at an anchor, with a bold title (an icon and a
// close button beside it when asked) and a word-wrapped text. It closes on the events its options name,
// after its time-out, by its close button, or when clicked with a URL (which it opens). Each balloon
// watches the application's events itself, so one balloon never acts on another's behalf.
#pragma once

#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "common/ui/widgets/balloon_geometry.h"

class QPropertyAnimation;

class CBalloonHelp : public QWidget {
  Q_OBJECT
 public:
  CBalloonHelp();
  ~CBalloonHelp() override;

  // A balloon that deletes itself when it closes. anchorWindow null: the anchor is in screen coordinates.
  static CBalloonHelp* ShowBalloon(const QString& title, const QString& content, const QPoint& anchor,
                                   const QIcon& icon, std::uint32_t options, QWidget* anchorWindow, const QString& url,
                                   int timeoutMs);

  bool Create(const QString& title, const QString& content, const QPoint& anchor, std::uint32_t options,
              QWidget* anchorWindow, const QString& url, int timeoutMs, const QIcon& icon = QIcon());
  void SetAnchorPoint(const QPoint& anchor, QWidget* anchorWindow);
  void SetIcon(const QIcon& icon);
  void SetTimeout(int milliseconds);
  // The timer that closes the balloon once its timeout has run: tests look at it instead of waiting.
  const QTimer& CloseTimer() const { return m_timer; }
  void Show();
  // The close request: only starts the time-out under the delayed-close option.
  void Hide();

  std::uint32_t Options() const { return m_options; }
  const BalloonPlacement& Placement() const { return m_placement; }
  QString Title() const { return windowTitle(); }
  QString Content() const { return m_content; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QSize HeaderSize() const;
  QSize ContentSize() const;
  QRect CloseButtonRect() const;
  void Position();
  void CloseNow();

  std::uint32_t m_options = 0;
  int m_timeout = 0;
  QString m_content;
  QString m_url;
  QPointer<QWidget> m_anchorWindow;
  QPoint m_anchor;
  QIcon m_icon;
  QPoint m_start;
  bool m_closePressed = false;
  bool m_closing = false;
  int m_hoverDistance = 3;
  QTimer m_timer;
  BalloonPlacement m_placement;
  QPropertyAnimation* m_fade = nullptr;
};
