// The box shown when a sibling program is missing from the program's folder.
#pragma once

#include "common/ui/widgets/gradient_dialog.h"

class CImageButton;

class CParvelToolWarningDialog : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  CParvelToolWarningDialog(const QString& programFile, QWidget* parent = nullptr);
  QString MessageText() const;

 private:
  class CTransparentStatic* m_message;
  CImageButton* m_ok;
};
