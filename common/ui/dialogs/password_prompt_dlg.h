// "Password Required...": asks for the password of an encrypted archive. It only collects the text;
// the caller hands it to the operation.
#pragma once

#include <QString>

#include "common/ui/widgets/gradient_dialog.h"

class QLineEdit;
class CImageButton;

class CParvelPasswordCallback : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  explicit CParvelPasswordCallback(QWidget* parent = nullptr);
  // Empty until OK is pressed.
  QString Password() const { return m_password; }
  void accept() override;

 protected:
  void OnInitDialog() override;

 private:
  QString m_password;
  QLineEdit* m_box;
  CImageButton* m_ok;
  CImageButton* m_cancel;
};
