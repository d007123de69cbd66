// The first page: which operation the wizard runs, and for new and update jobs the choice of files.
#pragma once

#include <string>
#include <vector>

#include "wizard/wizard_sheet.h"

class CImageButton;
class CTransparentStatic;

class CWizardWelcomePg : public CMyResizePropPage {
  Q_OBJECT
 public:
  explicit CWizardWelcomePg(CMyResizePropSheet* sheet, QWidget* parent = nullptr);
  ~CWizardWelcomePg() override;

  void OnInitDialog() override;
  void OnSetActive() override;
  int OnWizardNext() override;

  // The add-files dialog, then the encryption dialog when asked for: 1 on OK, 2 when cancelled.
  int RunAddFilesStep(std::string* baseFolder, std::vector<std::string>* files, bool newArchive);

  CImageButton* OperationButton(int operation) const;

 protected:
  // Up and Down on an operation's button move between the operations, as in a group of radio buttons.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChooseOperation(int operation);

  int m_skinColour = 0;
  CTransparentStatic* m_title;
  CImageButton* m_new;
  CImageButton* m_update;
  CImageButton* m_extract;
  CImageButton* m_sfx;
  CImageButton* m_monitoring;
};
