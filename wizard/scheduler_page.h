// The page that turns a job into a scheduled task: name, comment, start, optional last day, frequency
// and whether a task of that name may be replaced. No page of the wizard leads here; it stands ready
// for a job set up for monitoring. Timers run as the user, so no account password is asked.
#pragma once

#include "wizard/kelvask_task.h"
#include "wizard/wizard_sheet.h"

class CImageButton;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTimeEdit;

class CQuorlixExplorerKelvaskSchedulerPage : public CMyResizePropPage {
  Q_OBJECT
 public:
  explicit CQuorlixExplorerKelvaskSchedulerPage(QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnSetActive() override;
  bool OnWizardFinish() override;
  // Registers the task from the page's values; true when it was.
  bool CreateKelvaskTask();
  KelvaskSchedule Schedule() const;

  // Tests replace the systemctl calls and the program the task starts.
  void SetSystemctl(scheduler::SystemctlRunner systemctl) { m_systemctl = std::move(systemctl); }
  void SetProgram(const std::string& program) { m_program = program; }
  const KelvaskTaskOutcome& LastOutcome() const { return m_outcome; }

  QLineEdit* NameBox() const { return m_name; }
  QLineEdit* CommentBox() const { return m_comment; }
  QCheckBox* EndDateBox() const { return m_hasEnd; }
  QDateEdit* EndDate() const { return m_endDate; }
  CImageButton* ReplaceBox() const { return m_replace; }

 private:
  void UpdateButtons();

  scheduler::SystemctlRunner m_systemctl = scheduler::DefaultSystemctl();
  std::string m_program;
  KelvaskTaskOutcome m_outcome;
  QLineEdit* m_name;
  QLineEdit* m_comment;
  QDateEdit* m_startDate;
  QTimeEdit* m_startTime;
  QCheckBox* m_hasEnd;
  QDateEdit* m_endDate;
  QLineEdit* m_account;
  QComboBox* m_frequency;
  CImageButton* m_replace;
};
