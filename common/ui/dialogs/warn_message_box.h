// The one warning and question box of the programs. Each use names the box by a value name; the user
// can switch a box off with its check box, after which it answers as if OK or Yes had been pressed
// without being shown. Texts come from the program's text table by id.
#pragma once

#include <QString>

#include <string>

#include "common/ui/widgets/gradient_dialog.h"

class CImageButton;
class CTransparentStatic;
class QGroupBox;
class QLabel;

class CWarnMessageBoxOnOff : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  // buttonsKind 1 is a single OK button, any other Yes and No; numberArgument -1 means none; a locked
  // box cannot be switched off.
  CWarnMessageBoxOnOff(int headlineId, int messageId, const QString& valueName, QWidget* parent,
                       const QString& messageArgument = QString(), int numberArgument = -1, bool locked = false,
                       int buttonsKind = 0);

  void SetDetailText(int detailId, const QString& detailArgument = QString());
  void SetReasonText(int reasonId) { m_reasonId = reasonId; }
  void SetIconKind(int iconKind) { m_iconKind = iconKind; }
  void SetButtonsKind(int buttonsKind) { m_buttonsKind = buttonsKind; }

  // IDOK for Yes or OK, and at once when the box is switched off; IDCANCEL for No, Escape or closing.
  int DoModal();
  bool IsSwitchedOff() const { return m_switchedOff; }

 protected:
  void OnInitDialog() override;

 private:
  void OnYes();

  int m_headlineId;
  int m_messageId;
  int m_buttonsKind;
  int m_numberArgument;
  int m_detailId = 0;
  int m_reasonId = 0;
  int m_iconKind = 0;
  bool m_locked;
  bool m_switchedOff = false;
  QString m_messageArgument;
  QString m_detailArgument;
  std::string m_valueName;

  QLabel* m_icon;
  CTransparentStatic* m_headline;
  CTransparentStatic* m_message;
  CTransparentStatic* m_reason;
  CTransparentStatic* m_detail;
  QGroupBox* m_group;
  CImageButton* m_check;
  CTransparentStatic* m_tip;
  CImageButton* m_yes;
  CImageButton* m_no;
};
