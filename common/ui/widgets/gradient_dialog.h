// The base of nearly every dialog: a background in the user's colour theme, dragging by any free spot
// of the client area, its first size as the smallest, an optional engraved footer text left of the OK
// button, and its placement left in the program's profile when it goes away.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>

class CImageButton;
class QAbstractButton;

#include "common/ui/widgets/gradient_background.h"
// The answers of DoModal: IDOK and IDCANCEL.
#include "platform/winbase/dialog_answers.h"

class CParvelOstrelGradientDlg : public QDialog {
  Q_OBJECT
 public:
  // templateId names the placement section; userValue is kept for derived dialogs.
  CParvelOstrelGradientDlg(int templateId, QWidget* parent, int userValue = 0);
  CParvelOstrelGradientDlg();
  ~CParvelOstrelGradientDlg() override;

  // IDOK when accepted, IDCANCEL otherwise.
  int DoModal();

  void LoadThemeColours(int userValue = 0);
  // The footer's font: face, height in pixels, weight (400 normal, 700 bold), italic, underline.
  void CreateDialogFont(const QString& face, int height, int weight, bool italic, bool underline);
  // The OK button the footer stands left of.
  void SetFooterAnchor(QWidget* okButton) { m_footerAnchor = okButton; }
  void SetCaptionDrag(bool on) { m_captionDrag = on; }
  // A resizable dialog may grow; none may shrink below its first size.
  void SetResizable(bool resizable) { m_resizable = resizable; }
  // The button that Enter presses (the image buttons are no push buttons, so QDialog cannot know it).
  void SetDefaultButton(QAbstractButton* button);
  // A push button of the dialog, named for tests, at least 84 pixels wide; the default one is bold, framed
  // and pressed by Enter.
  CImageButton* MakePushButton(const QString& text, const char* name, bool isDefault = false);
  // Whether the placement is written when the dialog goes away (on by default).
  void SetKeepsPlacement(bool keeps) { m_keepsPlacement = keeps; }

  int TemplateId() const { return m_templateId; }
  const CGradientBackground& Background() const { return m_background; }
  const QFont& DialogFont() const { return m_dialogFont; }

  // Drawn engraved left of the OK button when not empty; set before the dialog is shown.
  QString m_footerText;

 protected:
  // Runs once, when the dialog is first shown. Derived dialogs fill their controls, then call the base,
  // which takes the size they reach as the smallest.
  virtual void OnInitDialog();

  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QRect FooterRect() const;

  int m_userValue = 0;
  CGradientBackground m_background;
  int m_templateId = 0;
  bool m_initialised = false;
  bool m_resizable = false;
  bool m_keepsPlacement = true;
  bool m_captionDrag = true;
  QPointer<QWidget> m_footerAnchor;
  QPointer<QAbstractButton> m_defaultButton;
  QFont m_dialogFont;
};
