// The last page of every run and the only page of a scheduled one: it prepares the job (a password for
// an archive with encrypted members), runs it through the ZIP command runner with progress, shows the
// result and offers to mail or open the archive.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "wizard/wizard_sheet.h"

class CImageButton;
class CTransparentStatic;
class CWarnMessageBoxOnOff;
class CWizardJob;
class QProgressBar;

// What the page starts outside itself; tests put recorders here.
struct WizardShell {
  std::string skinsFolder;                                // where the stubs are; empty: the program's "Skins"
  std::function<bool(const std::string& path)> open;      // a document or folder in its application
  std::function<bool(const std::string& program)> start;  // a program of ours, without parameters
  std::function<int(const std::string& file, const std::string& subject)> mail;
};
WizardShell& WizardShellHooks();

// Said of a password that does not open the files already in the archive: Yes encrypts the added files
// with it all the same, No asks for the archive's password again.
std::unique_ptr<CWarnMessageBoxOnOff> NewOtherPasswordQuestion(const std::string& archive, QWidget* parent);

class CQuorlixExplWizCallBack : public CMyResizePropPage {
  Q_OBJECT
 public:
  explicit CQuorlixExplWizCallBack(QWidget* parent = nullptr);
  ~CQuorlixExplWizCallBack() override;

  void OnInitDialog() override;
  void OnSetActive() override;
  bool OnWizardFinish() override;
  void OnEmailZip();
  void OnOpenZip();

  bool JobEnded() const { return m_ended; }
  int JobResult() const { return m_result; }
  CWizardJob* Job() const { return m_job.get(); }
  CTransparentStatic* ResultLine() const { return m_result1054; }
  // The kit's reason under the result line of a failed job.
  CTransparentStatic* ReasonLine() const { return m_reason; }
  CTransparentStatic* CountLine() const { return m_count1056; }
  CTransparentStatic* MonitorLine() const { return m_monitor1072; }
  CImageButton* EmailButton() const { return m_email; }

  // Called by the page's timers; public so that the parts of a run can be driven one by one.
  void RunJob();
  void OnWizardJobDone(int result);

 private:
  bool AskForPassword();
  // An add to an archive with encrypted members: the password for the files it adds, proven against
  // the archive or chosen for them in words, or the person's word that they go in unencrypted.
  bool AskForAddPassword();
  void ShowProgress();
  void CloseLater(int milliseconds);

  bool m_activated = false;
  bool m_autoClose = false;
  bool m_ended = false;
  int m_result = 1;
  std::unique_ptr<CWizardJob> m_job;
  CTransparentStatic* m_operation1053;
  CTransparentStatic* m_result1054;
  CTransparentStatic* m_reason;
  CTransparentStatic* m_monitor1072;
  CTransparentStatic* m_processing1069;
  CTransparentStatic* m_item1052;
  CTransparentStatic* m_itemPercent1064;
  CTransparentStatic* m_overallPercent1050;
  CTransparentStatic* m_count1056;
  QProgressBar* m_bar;
  CImageButton* m_email;
  CImageButton* m_open;
};
