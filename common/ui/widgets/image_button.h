// The owner-drawn button of every dialog: twelve kinds (see image_button_rules.h), an optional bitmap
// with a transparent key colour, a gradient face, and named radio groups that span windows.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QString>

#include "common/ui/widgets/image_button_rules.h"
#include "platform/winbase/colorref.h"

class CImageButton : public QAbstractButton {
  Q_OBJECT
 public:
  explicit CImageButton(const QString& text = QString(), QWidget* parent = nullptr, int kind = kImageButtonHoverPush);
  ~CImageButton() override;

  void SetButtonType(int kind);
  int ButtonType() const { return m_kind; }
  void SetTextMode(int mode);
  int TextMode() const { return m_textMode; }
  // 0 none, 1 focus rectangle, 2 focus rectangle and the dark frame of a default button.
  void SetFocusStyle(int style);
  // A null bitmap draws none; key-coloured pixels are transparent.
  void SetBitmap(const QPixmap& bitmap, COLORREF key = 0xFF00FF);
  // Stored by kinds 7 to 10 only; checking a grouped button unchecks the rest of its group.
  void SetCheck(int state);
  int GetCheck() const { return m_checked ? 1 : 0; }
  // Joins the named group (leaving the one before); false for an empty name.
  bool SetGroup(const QString& name);
  bool LeaveGroup();
  QString GroupName() const { return m_groupName; }
  // What the hyperlink kind opens; empty opens the caption.
  void SetUrl(const QString& url) { m_url = url; }
  QString Url() const { return m_url; }
  // Marks the dialog's default button (the bold-framed one).
  void SetDefaultButton(bool isDefault);

  COLORREF TextColor() const { return m_textColour; }
  bool IsMouseTracked() const { return m_tracked; }
  bool IsArrowPartPressed() const { return m_arrowPressed; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void OnClicked();
  void MouseOver();
  bool ShiftsWhenPressed() const;
  int IndicatorSide() const;
  void PaintFace(QPainter& painter);
  int PaintBitmap(QPainter& painter, bool shifted);
  int PaintMark(QPainter& painter, int captionStart);
  void PaintArrow(QPainter& painter);
  QRect PaintCaption(QPainter& painter, int captionStart, bool shifted);
  void PaintFocusAndDefaultFrame(QPainter& painter, int captionStart, const QRect& textArea);

  int m_kind = -1;
  int m_textMode = 2;
  int m_focusStyle = 0;
  COLORREF m_textColour;
  bool m_tracked = false;
  QPixmap m_bitmap;
  COLORREF m_key = 0xFF00FF;
  bool m_centred = true;
  bool m_wordWrap = false;
  bool m_checked = false;
  bool m_captionShown = true;
  bool m_dropDown = false;
  bool m_split = false;
  bool m_arrowPressed = false;
  bool m_flat = false;
  bool m_hover = false;
  bool m_hyperlink = false;
  bool m_defaultButton = false;
  QString m_groupName;
  QString m_url;
};
