// The question "Replace/Overwrite file?" with Yes, No, All, Rename and Cancel: answers 6, 7, 5, 6 (with
// a new name) and 2.
#pragma once

#include <QString>

#include "common/ui/widgets/gradient_dialog.h"

class CImageButton;
class QLineEdit;

class CParvelAskUsrCallback : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  CParvelAskUsrCallback(const QString& fileName, QWidget* parent);
  // Shows the target path and offers the target's file name (the member's when the target has none).
  CParvelAskUsrCallback(int firstNumber, int secondNumber, const QString& targetPath, const QString& memberName,
                        QWidget* parent);

  int Answer() const { return m_answer; }
  // The edited name; empty when it is the name first offered.
  QString GetNewName() const;

 protected:
  void OnInitDialog() override;
  void reject() override;

 private:
  void Build();
  void Close(int answer);
  void EditChanged(const QString& text);

  QString m_offeredName;
  QString m_editedName;
  QString m_targetPath;
  QString m_memberName;
  int m_firstNumber = 0;
  int m_secondNumber = 0;
  int m_answer = 2;
  QLineEdit* m_edit = nullptr;
  CImageButton* m_rename = nullptr;
};
