// The dialog of the "&Rename ZIP" command: asks for the archive's new name in its own folder and, with
// renaming on, moves the file there. Earlier names are offered from the name box's history.
#pragma once

#include <QString>

#include "common/ui/widgets/gradient_dialog.h"
#include "desk/archive/logic/rename_zip_rules.h"

class CImageButton;
class CMyHistoryComboBox;
class CTransparentStatic;

class CRenameZipDlg : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  CRenameZipDlg(const QString& archivePath, bool rename, QWidget* parent = nullptr);

  // After IDOK: the full new path; with renaming on, the archive is there.
  QString NewPath() const { return m_newPath; }

 protected:
  void OnInitDialog() override;

 private:
  void OnOk();

  CRenameZipRules m_rules;
  bool m_rename;
  QString m_newPath;
  CMyHistoryComboBox* m_nameBox;
  CTransparentStatic* m_information;
  CImageButton* m_ok;
  CImageButton* m_cancel;
};
