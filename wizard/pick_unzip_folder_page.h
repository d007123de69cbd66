// The page that names an extract job's destination folder, typed, taken from the history or browsed for.
#pragma once

#include "wizard/wizard_sheet.h"

class CImageButton;
class CMyHistoryComboBoxExtended;
class CVerdictLine;

class CPickUnZipFolderName : public CMyResizePropPage {
  Q_OBJECT
 public:
  explicit CPickUnZipFolderName(QWidget* parent = nullptr);
  ~CPickUnZipFolderName() override;

  void OnInitDialog() override;
  void OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;

  int ValidateFolder(const QString& text);
  void OnBrowse();

  CMyHistoryComboBoxExtended* FolderBox() const { return m_folderBox; }
  CVerdictLine* VerdictLine() const { return m_verdict; }

 private:
  void Judge(const QString& text);

  QString m_folder;
  CMyHistoryComboBoxExtended* m_folderBox;
  CImageButton* m_browse;
  CVerdictLine* m_verdict;
};
