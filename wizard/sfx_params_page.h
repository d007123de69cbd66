// The page of a self-extractor job: the output file's name beside the archive and the stub's skin.
#pragma once

#include "wizard/wizard_sheet.h"

class CImageButton;
class QComboBox;
class QLineEdit;

class CQuorlixOstrelSFXParamsPg : public CMyResizePropPage {
  Q_OBJECT
 public:
  explicit CQuorlixOstrelSFXParamsPg(QWidget* parent = nullptr);
  ~CQuorlixOstrelSFXParamsPg() override;

  void OnInitDialog() override;
  void OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  bool OnWizardFinish() override;

  QLineEdit* OutputBox() const { return m_output; }
  CImageButton* PlainRadio() const { return m_plain; }
  CImageButton* SkinnedRadio() const { return m_skinned; }
  QComboBox* SkinBox() const { return m_skins; }

 private:
  void StoreValues();
  void ChoosePlain();
  void ChooseSkinned();

  int m_skin = 0;
  QLineEdit* m_output;
  QLineEdit* m_launch;
  CImageButton* m_plain;
  CImageButton* m_skinned;
  QComboBox* m_skins;
};
