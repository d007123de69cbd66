// A small skinned popup that slides in at an edge of its parent window while fading in, stays a while,
// then slides back while fading out. It shows a title, a text, a link and a close button over a skin
// whose key colour cuts the popup's shape; while the mouse is over it it holds still and is opaque, and
// a click on it is announced with clicked().
#pragma once

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "common/ui/progress/taskbar_notifier_motion.h"

class CHoverButton;
class CImageButton;
class CTransparentStatic;

// The skin's shape: its rectangle, as wide as the width rounded down to a multiple of 4, without the
// pixels of the key colour.
QRegion NotifierRegion(const QImage& skin, QRgb key);

class CTaskbarNotifier : public QWidget {
  Q_OBJECT
 public:
  CTaskbarNotifier();
  ~CTaskbarNotifier() override;

  // False without a parent.
  bool Create(QWidget* parent);
  bool CreateWithStrings(QWidget* parent, int titleId, int textId);
  // False for a null skin. A key component of -1 keeps the popup rectangular.
  bool SetSkin(const QImage& skin, int red, int green, int blue);
  void SetTitle(const QString& title);
  void SetText(const QString& text);

  void Show(int placement, bool atBottom, unsigned appear, unsigned stay, unsigned disappear);
  void Hide();
  // What the running timer does when it fires.
  void OnTimer();

  const CNotifierMotion& Motion() const { return m_motion; }
  CHoverButton* CloseButton() const { return m_close; }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void Apply();
  void LayOut();

  QPointer<QWidget> m_parent;
  QImage m_skin;
  CNotifierMotion m_motion;
  QTimer m_timer;
  CHoverButton* m_close = nullptr;
  CTransparentStatic* m_title = nullptr;
  CTransparentStatic* m_text = nullptr;
  CImageButton* m_link = nullptr;
};
