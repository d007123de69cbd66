// The page that names the job's archive, judges the name at once, and for an extract chooses between
// picking the destination on the next page and a default folder on the desktop.
#pragma once

#include "wizard/wizard_sheet.h"
#include "wizard/wizard_verdicts.h"

class CImageButton;
class CMyHistoryComboBoxExtended;
class CTransparentStatic;
class CVerdictLine;

class CPickZipFileName : public CMyResizePropPage {
  Q_OBJECT
 public:
  explicit CPickZipFileName(const std::string& commandLineArchive, QWidget* parent = nullptr);
  ~CPickZipFileName() override;

  void OnInitDialog() override;
  void OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;

  // 1 when the name (the combo box's text when none is given) lets the page go on.
  int ValidateZipName(const QString* name = nullptr);
  void OnPickFolderClicked();
  void OnBrowse();
  void OnNewZip();

  CMyHistoryComboBoxExtended* NameBox() const { return m_name; }
  CVerdictLine* VerdictLine() const { return m_verdict; }
  CImageButton* PickFolderBox() const { return m_pickFolder; }
  CImageButton* NewZipButton() const { return m_newZip; }
  CTransparentStatic* DefaultFolderLine() const { return m_defaultFolder; }
  const CZipNameJudge& Judge() const { return m_judge; }

 private:
  void UpdateButtons(bool valid);
  void OnEdited();
  // A new archive over an existing one goes on only once the person says to replace it.
  bool ConfirmReplace();

  bool m_extract = false;
  int m_pickFolderState = 1;
  CZipNameJudge m_judge;
  CMyHistoryComboBoxExtended* m_name;
  CImageButton* m_browse;
  CImageButton* m_newZip;
  CImageButton* m_pickFolder;
  CVerdictLine* m_verdict;
  CTransparentStatic* m_defaultFolder;
  CTransparentStatic* m_nextHint;
  CTransparentStatic* m_backHint;
};
