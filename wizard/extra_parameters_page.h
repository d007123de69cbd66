// The page of a new or update job's options: faster compression, deleting the zipped files, and the
// options of a job that is to become a scheduled task.
#pragma once

#include "wizard/wizard_sheet.h"

class CImageButton;
class QLabel;
class QLineEdit;

class CSetExtraParametersPg : public CMyResizePropPage {
  Q_OBJECT
 public:
  explicit CSetExtraParametersPg(QWidget* parent = nullptr);
  ~CSetExtraParametersPg() override;

  void OnInitDialog() override;
  void OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  bool OnWizardFinish() override;

  void EnableMonitoringControls(bool enable);

  CImageButton* FasterBox() const { return m_faster; }
  CImageButton* DeleteBox() const { return m_delete; }
  CImageButton* TamperingBox() const { return m_tampering; }
  CImageButton* LogBox() const { return m_log; }
  QLineEdit* LogNameBox() const { return m_logName; }

 private:
  // Asks the delete question the step calls for; true to go on.
  bool ConfirmDelete(bool viaFinish);
  void OnBrowseLog();

  CImageButton* m_faster;
  CImageButton* m_delete;
  CImageButton* m_tampering;
  CImageButton* m_log;
  QLineEdit* m_logName;
  CImageButton* m_logBrowse;
  QLabel* m_icon;
};
