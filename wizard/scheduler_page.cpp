/*
 * Collects the settings of a scheduled task for the current job and creates the task when the
 * wizard is finished. OnInitDialog fills the controls from the clock, the user account and the job
 * record, and UpdateButtons offers the finish button only while there is a task name. On finish,
 * Schedule turns the controls into a KelvaskSchedule, and CreateKelvaskTask passes it on with the
 * job and keeps the result in m_outcome for the error message. After a success the sheet goes on
 * to the progress page instead of closing.
 */
#include "wizard/scheduler_page.h"

#include <pwd.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/utility/utility_kit_paths.h"
#include "wizard/job_record.h"
#include "wizard/wizard_flow.h"
#include "wizard/wizard_texts.h"

namespace {

scheduler::Date DateOf(const QDate& date) { return {date.year(), date.month(), date.day()}; }

std::string UserName() {
  // getpwuid returns storage that a later call may overwrite, so the name is copied into a string
  // at once. A user id without an entry gives null, and the account is then empty.
  const passwd* user = ::getpwuid(::getuid());
  return user && user->pw_name ? user->pw_name : "";
}

// The locale's short time format without its seconds.
QString TimeFormatWithoutSeconds() {
  QString format = QLocale().timeFormat(QLocale::ShortFormat);
  // The longer piece is tried first, because ":s" is also found inside ":ss": "h:mm:ss" would
  // become "h:mms" instead of "h:mm". A format with neither piece is returned unchanged.
  for (const QString& seconds : {QStringLiteral(":ss"), QStringLiteral(":s")}) {
    const int at = static_cast<int>(format.indexOf(seconds));
    if (at >= 0) return format.remove(at, static_cast<int>(seconds.size()));
  }
  return format;
}

}  // namespace

CQuorlixExplorerKelvaskSchedulerPage::CQuorlixExplorerKelvaskSchedulerPage(QWidget* parent)
    : CMyResizePropPage(WizardPage::Scheduler, parent), m_program(CUtilityKit::GetModulePath(nullptr)) {
  auto* info = new QGroupBox(tr("Kelvask Information"), this);
  m_name = new QLineEdit(info);
  m_name->setObjectName(QStringLiteral("taskName"));
  m_name->setToolTip(QString::fromUtf8(WizardText(618)));
  m_comment = new QLineEdit(info);
  m_comment->setObjectName(QStringLiteral("comment"));
  m_comment->setToolTip(QString::fromUtf8(WizardText(619)));
  m_account = new QLineEdit(info);
  m_account->setObjectName(QStringLiteral("account"));
  // Shown for information only, yet Schedule reads the account back from this field, so its text
  // has to stay the bare user name.
  m_account->setReadOnly(true);
  auto* nameLabel = new CTransparentStatic(tr("Task &Name:"), info);
  QFont bold = nameLabel->font();
  bold.setBold(true);
  nameLabel->setFont(bold);
  // As its buddy the field gets the focus when the label's mnemonic is pressed, since a label
  // cannot take it.
  nameLabel->setBuddy(m_name);
  auto* infoLayout = new QGridLayout(info);
  infoLayout->addWidget(nameLabel, 0, 0);
  infoLayout->addWidget(m_name, 0, 1);
  infoLayout->addWidget(new CTransparentStatic(tr("Task Co&mment:"), info), 1, 0);
  infoLayout->addWidget(m_comment, 1, 1);
  infoLayout->addWidget(new CTransparentStatic(tr("&Account:"), info), 2, 0);
  infoLayout->addWidget(m_account, 2, 1);
  infoLayout->setColumnStretch(1, 1);

  auto* when = new QGroupBox(tr("Additional TASK Parameters"), this);
  m_startDate = new QDateEdit(when);
  m_startDate->setObjectName(QStringLiteral("startDate"));
  m_startDate->setCalendarPopup(true);
  m_startTime = new QTimeEdit(when);
  m_startTime->setObjectName(QStringLiteral("startTime"));
  m_startTime->setDisplayFormat(TimeFormatWithoutSeconds());
  m_hasEnd = new QCheckBox(tr("Endin&g date:"), when);
  m_hasEnd->setObjectName(QStringLiteral("hasEndDate"));
  m_endDate = new QDateEdit(when);
  m_endDate->setObjectName(QStringLiteral("endDate"));
  m_endDate->setCalendarPopup(true);
  m_frequency = new QComboBox(when);
  m_frequency->setObjectName(QStringLiteral("frequency"));
  // The order is part of the data: Schedule passes on the index and not the translated text, so
  // Once is 0, Daily 1, Weekly 2 and Monthly 3.
  m_frequency->addItems({tr("Once"), tr("Daily"), tr("Weekly"), tr("Monthly")});
  m_replace = new CImageButton(tr("Rep&lace task if it exists"), when, kImageButtonCheckBox);
  m_replace->setObjectName(QStringLiteral("replace"));
  m_replace->setToolTip(QString::fromUtf8(WizardText(620)));
  auto* whenLayout = new QGridLayout(when);
  whenLayout->addWidget(new CTransparentStatic(tr("S&tarting date:"), when), 0, 0);
  whenLayout->addWidget(m_startDate, 0, 1);
  whenLayout->addWidget(new CTransparentStatic(tr("Starti&ng time:"), when), 0, 2);
  whenLayout->addWidget(m_startTime, 0, 3);
  whenLayout->addWidget(m_hasEnd, 1, 0);
  whenLayout->addWidget(m_endDate, 1, 1);
  whenLayout->addWidget(new CTransparentStatic(tr("Frequency:"), when), 1, 2);
  whenLayout->addWidget(m_frequency, 1, 3);
  whenLayout->addWidget(m_replace, 2, 0, 1, 4);
  whenLayout->setColumnStretch(1, 1);
  whenLayout->setColumnStretch(3, 1);

  // The group titles and the name's label stand out; a group's font would reach all its controls.
  QFont normal = font();
  normal.setBold(false);
  // Runs after all controls exist: one added to a group later would inherit the bold font.
  for (QGroupBox* group : {info, when}) {
    group->setFont(bold);
    for (QWidget* child : group->findChildren<QWidget*>()) child->setFont(normal);
  }
  // The loop has just reset this label with the other children, so it is made bold a second time.
  nameLabel->setFont(bold);

  auto* layout = TitledLayout(tr("Setting TASK Parameters"));
  layout->addWidget(info);
  layout->addWidget(when);
  layout->addStretch(1);

  // Connected before OnInitDialog sets the default name, so that text already passes through
  // UpdateButtons.
  connect(m_name, &QLineEdit::textChanged, this, &CQuorlixExplorerKelvaskSchedulerPage::UpdateButtons);
  connect(m_hasEnd, &QCheckBox::toggled, m_endDate, &QWidget::setEnabled);
}

void CQuorlixExplorerKelvaskSchedulerPage::OnInitDialog() {
  // The clock is read once, so the start date, the start time and the comment agree even when
  // midnight passes during the set-up.
  const QDateTime now = QDateTime::currentDateTime();
  m_startDate->setDate(now.date());
  m_startTime->setTime(now.time());
  m_endDate->setDate(now.date());
  // The box starts unchecked and sends no toggled signal for that, so the end date has to be
  // disabled by hand.
  m_endDate->setEnabled(false);
  m_frequency->setCurrentIndex(0);
  m_account->setText(QString::fromStdString(UserName()));
  KelvaskJobRecord& job = WizardJob();
  // The progress page of a scheduled run copies this value back to m_nOperation, so it has to be
  // in the record before the task is created.
  job.m_nTaskOperation = job.m_nOperation;
  m_name->setText(QString::fromStdString(DefaultTaskName(job.m_nOperation, job.m_strZipFileName)));
  m_replace->SetCheck(1);
  m_comment->setText(QString::fromStdString(TaskComment(QLocale().dayName(now.date().dayOfWeek()).toStdString(),
                                                        now.time().hour(), now.time().minute(), now.time().second())));
  // Setting the text leaves the cursor at its end; moving it to 0 shows a long comment from its
  // beginning.
  m_comment->setCursorPosition(0);
}

void CQuorlixExplorerKelvaskSchedulerPage::UpdateButtons() {
  // A name made up of blanks counts as empty.
  Sheet()->SetSheetButtons(m_name->text().trimmed().isEmpty() ? SheetButtons::Back | 8
                                                              : SheetButtons::Back | SheetButtons::Finish);
}

void CQuorlixExplorerKelvaskSchedulerPage::OnSetActive() { UpdateButtons(); }

KelvaskSchedule CQuorlixExplorerKelvaskSchedulerPage::Schedule() const {
  KelvaskSchedule schedule;
  schedule.taskName = m_name->text().toStdString();
  schedule.replace = m_replace->GetCheck() == 1;
  schedule.startDate = DateOf(m_startDate->date());
  schedule.hour = m_startTime->time().hour();
  schedule.minute = m_startTime->time().minute();
  // The end date below is filled in regardless, and this flag tells whether it applies.
  schedule.hasEndDate = m_hasEnd->isChecked();
  schedule.endDate = DateOf(m_endDate->date());
  schedule.frequency = m_frequency->currentIndex();
  schedule.comment = m_comment->text().toStdString();
  schedule.account = m_account->text().toStdString();
  return schedule;
}

bool CQuorlixExplorerKelvaskSchedulerPage::CreateKelvaskTask() {
  // The leading :: selects the free function; without it the name would find this method, which
  // takes no arguments.
  m_outcome = ::CreateKelvaskTask(WizardJob(), Schedule(), m_program, m_systemctl);
  if (!m_outcome.created) return false;
  // Shown before returning, so the confirmation is dismissed before the sheet moves on to the
  // progress page.
  CWarnMessageBoxOnOff done(149, 175, QStringLiteral("KelvaskScheduled"), this, m_name->text(), -1, true, 6);
  done.DoModal();
  return true;
}

bool CQuorlixExplorerKelvaskSchedulerPage::OnWizardFinish() {
  if (WizardJob().m_bMonitoring != 1) return false;
  if (CreateKelvaskTask()) {
    // The return value has to be false here: true would let the wizard finish, and the page just
    // activated still has the job to run.
    Sheet()->SetActivePage(WizardPage::Progress);
    return false;
  }
  CWarnMessageBoxOnOff failed(149, 174, QStringLiteral("TaskNotScheduled"), this, m_name->text(), -1, true, 6);
  // The detail text is added only when the attempt left an error message.
  if (!m_outcome.error.empty()) failed.SetDetailText(6103, QString::fromStdString(m_outcome.error));
  // OK gives false and keeps the page open, so the settings can be changed and tried again;
  // another answer lets the wizard finish without a task.
  return failed.DoModal() != IDOK;
}
