/*
 * Builds the wizard page with the ZIP options and the Kelvask monitoring options, working directly
 * on the job record that WizardJob() returns. OnInitDialog copies the record into the controls,
 * the handlers write each change straight back, and the destructor saves the settings. OnSetActive
 * reads whether monitoring is on and sets the sheet's buttons and the monitoring group to match.
 * The ways forward, Next and Finish, pass through ConfirmDelete before the progress page.
 */
#include "wizard/extra_parameters_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "common/ui/dialogs/extended_file_dlg.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/utility/utility_kit_paths.h"
#include "wizard/job_record.h"
#include "wizard/wizard_flow.h"
#include "wizard/wizard_settings.h"
#include "wizard/wizard_texts.h"
#include "wizard/wizard_utility.h"

CSetExtraParametersPg::CSetExtraParametersPg(QWidget* parent) : CMyResizePropPage(WizardPage::ExtraParameters, parent) {
  // This parent hides the constructor's, so that each box belongs to the group it is made for.
  const auto box = [this](const QString& text, const char* name, QWidget* parent) {
    auto* button = new CImageButton(text, parent, kImageButtonCheckBox);
    button->setObjectName(QString::fromLatin1(name));
    return button;
  };
  auto* zipGroup = new QGroupBox(tr("ZIP Options"), this);
  m_faster = box(tr("&Faster Compression (slightly bigger archive)"), "faster", zipGroup);
  m_delete = box(tr("&Delete files after Zipping"), "deleteAfter", zipGroup);
  auto* zipLayout = new QVBoxLayout(zipGroup);
  zipLayout->addWidget(m_faster);
  zipLayout->addWidget(m_delete);

  auto* monitorGroup = new QGroupBox(tr("Kelvask Monitoring"), this);
  m_icon = new QLabel(monitorGroup);
  m_icon->setFixedSize(32, 32);
  // The task file's cipher only hides its text (its key is in the file), so the option says no more.
  m_tampering = box(tr("&Prevent Kelvask Info Tampering"), "tampering", monitorGroup);
  m_tampering->setToolTip(
      tr("Writes the task information scrambled. This hides its text from a casual look; "
         "it does not protect it."));
  m_log = box(tr("&Log Kelvask Results Using HTML File:"), "allowLog", monitorGroup);
  m_logName = new QLineEdit(monitorGroup);
  m_logName->setObjectName(QStringLiteral("logName"));
  m_logBrowse = new CImageButton(tr("&Browse"), monitorGroup);
  m_logBrowse->setObjectName(QStringLiteral("logBrowse"));
  auto* monitorLayout = new QGridLayout(monitorGroup);
  monitorLayout->addWidget(m_icon, 0, 0, 3, 1, Qt::AlignTop);
  monitorLayout->addWidget(m_tampering, 0, 1, 1, 2);
  monitorLayout->addWidget(m_log, 1, 1, 1, 2);
  monitorLayout->addWidget(m_logName, 2, 1);
  monitorLayout->addWidget(m_logBrowse, 2, 2);
  monitorLayout->setColumnStretch(1, 1);

  auto* hint = new CTransparentStatic(tr("Press Finish to start the operation."), this);
  hint->setObjectName(QStringLiteral("hint"));
  auto* layout = TitledLayout(tr("Additional ZIP Parameters"));
  layout->addWidget(zipGroup);
  layout->addWidget(monitorGroup);
  layout->addStretch(1);
  layout->addWidget(hint);

  // The handlers below keep a reference to this record, so it has to outlive the page.
  KelvaskJobRecord& job = WizardJob();
  connect(m_faster, &QAbstractButton::clicked, this, [this, &job] { job.m_bFasterCompression = m_faster->GetCheck(); });
  connect(m_delete, &QAbstractButton::clicked, this, [this, &job] { job.m_bDeleteAfterZip = m_delete->GetCheck(); });
  connect(m_tampering, &QAbstractButton::clicked, this,
          [this, &job] { job.m_bPreventTampering = m_tampering->GetCheck(); });
  connect(m_log, &QAbstractButton::clicked, this, [this, &job] {
    job.m_bAllowLog = m_log->GetCheck();
    if (job.m_bAllowLog) {
      m_logName->setEnabled(true);
      m_logBrowse->setEnabled(true);
    }
  });
  // textEdited comes from the user's typing, not from setText, so filling the field in
  // OnInitDialog does not write to the record.
  connect(m_logName, &QLineEdit::textEdited, this,
          [&job](const QString& text) { job.m_strLogFileName = text.toStdString(); });
  connect(m_logBrowse, &QAbstractButton::clicked, this, &CSetExtraParametersPg::OnBrowseLog);
}

// Saving hangs on the page's destruction, not on Next or Finish, so it does not depend on either
// being pressed.
CSetExtraParametersPg::~CSetExtraParametersPg() { SaveWizardJobSettings(); }

void CSetExtraParametersPg::OnInitDialog() {
  const KelvaskJobRecord& job = WizardJob();
  m_faster->SetCheck(job.m_bFasterCompression);
  m_delete->SetCheck(job.m_bDeleteAfterZip);
  m_tampering->SetCheck(job.m_bPreventTampering);
  m_log->SetCheck(job.m_bAllowLog);
  m_logName->setText(QString::fromStdString(job.m_strLogFileName));
}

void CSetExtraParametersPg::OnSetActive() {
  PageState state;
  // Read afresh at each activation, so a change made to the record since the last visit takes
  // effect here.
  state.monitoring = WizardJob().m_bMonitoring != 0;
  Sheet()->SetSheetButtons(ActivationButtons(WizardPage::ExtraParameters, state));
  EnableMonitoringControls(state.monitoring);
}

void CSetExtraParametersPg::EnableMonitoringControls(bool enable) {
  // The list's type is spelled out because the controls have different classes, from which braces
  // alone could not deduce one. The two ZIP options are left out and stay usable without
  // monitoring.
  for (QWidget* control : std::initializer_list<QWidget*>{m_tampering, m_log, m_logName, m_logBrowse})
    control->setEnabled(enable);
  const QIcon icon = style()->standardIcon(QStyle::SP_FileDialogDetailedView);
  // Both pictures are made from the style's icon on each call, so the gray one never replaces the
  // source and the colours come back when monitoring does.
  m_icon->setPixmap(enable ? icon.pixmap(32, 32) : CUtilityKit::CreateGrayIcon(icon, 32).pixmap(32, 32));
}

// True when the wizard may go on. ExtraParametersStep picks the question from monitoring, the
// delete option and the button used. If there is a question, its answer decides; if there is none,
// step.proceeds does.
bool CSetExtraParametersPg::ConfirmDelete(bool viaFinish) {
  const KelvaskJobRecord& job = WizardJob();
  const FinishStep step = ExtraParametersStep(job.m_bMonitoring != 0, job.m_bDeleteAfterZip != 0, viaFinish);
  const long count = static_cast<long>(job.m_strFilesList.size());
  switch (step.question) {
    case DeleteQuestion::WarningBox: {
      // The count goes in as text, never as a format argument.
      CWarnMessageBoxOnOff box(149, 364, QStringLiteral("DeleteZippedFiles"), this, QString::number(count));
      // Only OK agrees: any other result keeps the wizard on this page, as does anything but Yes
      // in the message box below.
      return box.DoModal() == IDOK;
    }
    case DeleteQuestion::MessageBox:
      return CUtilityKit::MessageBoxFormatted(
                 this, count, 149, 123,
                 CUtilityKit::MessageBoxKind::YesNo | CUtilityKit::MessageBoxKind::IconQuestion) ==
             CUtilityKit::MessageBoxResult::Yes;
    case DeleteQuestion::None:
      return step.proceeds;
  }
  // Reached only by a value outside the three cases, which counts as a refusal.
  return false;
}

// Stay leaves the page open after a refusal, so the delete option can still be cleared.
int CSetExtraParametersPg::OnWizardNext() { return ConfirmDelete(false) ? WizardPage::Progress : WizardPage::Stay; }

int CSetExtraParametersPg::OnWizardBack() { return WizardPage::PickZip; }

// Returns false on every path: its one effect is the move to the progress page once ConfirmDelete
// agrees. With monitoring on it does nothing, not even ask, and the way forward is OnWizardNext.
bool CSetExtraParametersPg::OnWizardFinish() {
  if (WizardJob().m_bMonitoring) return false;
  if (ConfirmDelete(true)) Sheet()->SetActivePage(WizardPage::Progress);
  return false;
}

void CSetExtraParametersPg::OnBrowseLog() {
  CXTendedFileDlg dialog(true, QStringLiteral("txt"), QString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER,
                         QStringLiteral("Kelvask Log files (*.log.html)|*.log.html||"), this);
  dialog.SetTitle(QString::fromUtf8(WizardText(146)));
  dialog.SetInitialFolder(QString::fromStdString(CUtilityKit::ExtractFolder(WizardJob().m_strLogFileName)));
  // Any other result leaves both the field and the record as they were.
  if (dialog.DoModal() != 1) return;
  m_logName->setText(dialog.PathName());
  // Stored by hand, because setText does not set off the textEdited handler that records typed
  // names.
  WizardJob().m_strLogFileName = dialog.PathName().toStdString();
}
