/*
 * Takes the archive name for the current job and keeps the shared job record, the verdict line and
 * the sheet's buttons in step with it. A typed, picked or browsed name goes through
 * ValidateZipName, which stores it in the record and has m_judge rate it, and the result goes on
 * to UpdateButtons. For an extract, OnPickFolderClicked then derives the default destination from
 * the stored name, so it has to run after the validation. OnSetActive adapts the page to the
 * operation, and OnWizardNext chooses the next page and asks before an archive is replaced.
 */
#include "wizard/pick_zip_page.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/ui/dialogs/extended_file_dlg.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/dialogs/utility_kit_shell_ui.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/settings_store.h"
#include "wizard/job_record.h"
#include "wizard/verdict_line.h"
#include "wizard/wizard_flow.h"
#include "wizard/wizard_settings.h"
#include "wizard/wizard_texts.h"
#include "wizard/wizard_utility.h"

namespace {
QString Text(int id) { return QString::fromUtf8(WizardText(id)); }
}  // namespace

CPickZipFileName::CPickZipFileName(const std::string& commandLineArchive, QWidget* parent)
    : CMyResizePropPage(WizardPage::PickZip, parent) {
  KelvaskJobRecord& job = WizardJob();
  // A scheduled run keeps this empty name and leaves m_pickFolderState at its initial 1; the
  // destructor tests the same condition, so such a run never overwrites the person's stored
  // choice.
  job.m_strZipFileName.clear();
  if (!IsScheduledRun()) {
    m_pickFolderState = kPickFolderSetting.Read(parvel_ui::ProfileKey());
    job.m_strZipFileName = commandLineArchive;
  }

  auto* label = new CTransparentStatic(tr("ZIP file:"), this);
  m_name = new CMyHistoryComboBoxExtended(this);
  m_name->setObjectName(QStringLiteral("zipName"));
  m_name->setEditable(true);
  m_name->setMinimumWidth(360);
  m_name->m_keyPath = WizardHistoryKey("ZipFileName");
  m_browse = new CImageButton(tr("&Browse"), this);
  m_browse->setObjectName(QStringLiteral("browse"));
  m_newZip = new CImageButton(tr("&New ZIP"), this);
  m_newZip->setObjectName(QStringLiteral("newZip"));
  m_verdict = new CVerdictLine(this);
  m_pickFolder = new CImageButton(tr("Continue with &Picking an UnZip Folder"), this, kImageButtonCheckBox);
  m_pickFolder->setObjectName(QStringLiteral("pickFolder"));
  m_defaultFolder = new CTransparentStatic(QString(), this);
  m_defaultFolder->setObjectName(QStringLiteral("defaultFolder"));
  m_defaultFolder->setWordWrap(true);
  m_nextHint = new CTransparentStatic(QString(), this);
  m_nextHint->setWordWrap(true);
  m_backHint = new CTransparentStatic(QString(), this);
  m_backHint->setObjectName(QStringLiteral("backHint"));
  m_backHint->setWordWrap(true);

  auto* nameRow = new QGridLayout;
  nameRow->addWidget(label, 0, 0);
  nameRow->addWidget(m_name, 0, 1);
  nameRow->addWidget(m_browse, 0, 2);
  nameRow->addWidget(m_newZip, 0, 3);
  nameRow->setColumnStretch(1, 1);
  auto* layout = TitledLayout(tr("Chose ZIP File Name"));
  layout->addLayout(nameRow);
  layout->addWidget(m_verdict);
  layout->addWidget(m_pickFolder);
  layout->addWidget(m_defaultFolder);
  layout->addStretch(1);
  layout->addWidget(m_nextHint);
  layout->addWidget(m_backHint);

  // The row's own text is passed on, so the judgement does not depend on what the edit field holds
  // when the signal arrives.
  connect(m_name, &QComboBox::activated, this, [this](int row) {
    const QString text = m_name->itemText(row);
    UpdateButtons(ValidateZipName(&text) == 1);
  });
  // A setEditText from code arrives here too when it changes the text: OnNewZip relies on that,
  // and OnSetActive blocks it for a proposed name.
  connect(m_name, &QComboBox::editTextChanged, this, [this] { OnEdited(); });
  connect(m_pickFolder, &QAbstractButton::clicked, this, &CPickZipFileName::OnPickFolderClicked);
  connect(m_browse, &QAbstractButton::clicked, this, &CPickZipFileName::OnBrowse);
  connect(m_newZip, &QAbstractButton::clicked, this, &CPickZipFileName::OnNewZip);
}

CPickZipFileName::~CPickZipFileName() {
  if (!IsScheduledRun()) kPickFolderSetting.Write(parvel_ui::ProfileKey(), m_pickFolderState);
  // The name last stored goes into the history. The combo box can still be used here, as child
  // widgets are deleted later, by the base class destructor.
  if (!WizardJob().m_strZipFileName.empty() && !IsScheduledRun())
    m_name->AddToHistory(QString::fromStdString(WizardJob().m_strZipFileName), true);
}

void CPickZipFileName::OnInitDialog() { m_pickFolder->SetCheck(m_pickFolderState ? 1 : 0); }

void CPickZipFileName::OnSetActive() {
  KelvaskJobRecord& job = WizardJob();
  const int op = job.m_nOperation;
  // Set before anything below judges a name, because ValidateZipName hands m_extract to the judge
  // and OnEdited branches on it.
  m_extract = op == WizardOperation::Extract;
  int caption = 639;
  // The verdicts of a new archive and of an add name New ZIP beside Browse: both keep it.
  m_newZip->setVisible(op == WizardOperation::NewZip || op == WizardOperation::UpdateZip);
  m_pickFolder->setVisible(m_extract);
  m_defaultFolder->setVisible(m_extract);
  if (op == WizardOperation::NewZip || op == WizardOperation::UpdateZip) {
    m_nextHint->setText(Text(125));
    m_backHint->setText(QString::fromStdString(FormatWizardText(132, static_cast<long>(job.m_strFilesList.size()))));
  } else if (m_extract) {
    m_nextHint->setText(Text(124));
    m_backHint->clear();
    caption = 640;
  } else if (op == WizardOperation::MakeSfx) {
    m_backHint->setText(Text(642));
    m_nextHint->setText(Text(638));
    caption = 641;
  }
  // Three cases: a name already in the record, or an operation other than a new archive, shows and
  // judges the record's name, even an empty one; a new archive with a base folder but no name gets
  // a proposal; otherwise the box's present text is judged.
  if (op != WizardOperation::NewZip || !job.m_strZipFileName.empty()) {
    const QString name = QString::fromStdString(job.m_strZipFileName);
    m_name->setEditText(name);
    UpdateButtons(ValidateZipName(&name) == 1);
    // Setting the text it already has makes the box send no signal, so the default folder line is
    // refreshed by hand.
    if (m_extract) OnPickFolderClicked();
  } else if (!job.m_strBaseFolder.empty()) {
    job.m_strZipFileName = ProposeZipName(job.m_strBaseFolder);
    // Keeps editTextChanged from running OnEdited for the proposal; the verdict is brought up to
    // date by the explicit call below.
    const QSignalBlocker quiet(m_name);
    m_name->setEditText(QString::fromStdString(job.m_strZipFileName));
    const QString name = QString::fromStdString(job.m_strZipFileName);
    ValidateZipName(&name);
    // A proposed name gets the buttons of a valid one whatever its verdict; OnWizardNext judges it
    // again before the page is left.
    UpdateButtons(true);
  } else {
    UpdateButtons(ValidateZipName() == 1);
  }
  Sheet()->setWindowTitle(Text(caption));
  m_name->setFocus();
}

int CPickZipFileName::ValidateZipName(const QString* name) {
  KelvaskJobRecord& job = WizardJob();
  // Stored before it is judged, so the record holds a rejected name as well, and later readers of
  // the record see exactly the text that was last judged.
  job.m_strZipFileName = (name ? *name : m_name->currentText()).toStdString();
  const Verdict verdict = m_judge.Judge(job.m_strZipFileName, m_extract);
  m_verdict->Show(verdict);
  return verdict.valid ? 1 : 0;
}

void CPickZipFileName::UpdateButtons(bool valid) {
  PageState state;
  state.nameValid = valid;
  Sheet()->SetSheetButtons(ActivationButtons(WizardPage::PickZip, state));
}

void CPickZipFileName::OnEdited() {
  // The validation comes first: OnPickFolderClicked works from the name in the record, and would
  // otherwise use the one from before the edit.
  UpdateButtons(ValidateZipName() == 1);
  if (m_extract) OnPickFolderClicked();
}

void CPickZipFileName::OnPickFolderClicked() {
  m_pickFolderState = m_pickFolder->GetCheck();
  KelvaskJobRecord& job = WizardJob();
  // The default folder is recorded whether or not the box is checked; the check mark decides only
  // which text is shown.
  job.m_strUnZipFolder = DefaultUnZipFolder(job.m_strZipFileName);
  m_defaultFolder->setText(m_pickFolderState ? Text(116)
                                             : QString::fromStdString(DefaultUnZipFolderLine(job.m_strZipFileName)));
}

void CPickZipFileName::OnBrowse() {
  CXTendedFileDlg dialog(true, QString(), QString(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER,
                         QStringLiteral("Zip files (*.zip)|*.zip|All Files (*.*)|*.*||"), this);
  dialog.SetTitle(Text(575));
  dialog.SetFilterIndex(1);
  if (dialog.DoModal() != 1) return;
  m_name->setEditText(dialog.PathName());
  // Choosing the path that is already in the box changes no text and so sends no signal; this
  // explicit call judges the name in that case too.
  const QString name = dialog.PathName();
  UpdateButtons(ValidateZipName(&name) == 1);
}

void CPickZipFileName::OnNewZip() {
  CXTendedFileDlg dialog(false, QString(), QString(), OFN_HIDEREADONLY | OFN_EXPLORER,
                         QString::fromLatin1(kNewZipFilter), this);
  dialog.SetTitle(Text(196));
  dialog.SetFilterIndex(1);
  if (dialog.DoModal() != 1 || dialog.PathName().isEmpty()) return;
  // No validation is called here: the changed text runs OnEdited, which judges the name and sets
  // the buttons.
  m_name->setEditText(
      QString::fromStdString(WithNewZipExtension(dialog.PathName().toStdString(), dialog.FilterIndex())));
}

bool CPickZipFileName::ConfirmReplace() {
  const KelvaskJobRecord& job = WizardJob();
  // The name is judged afresh at the moment of leaving instead of reusing the verdict of the last
  // edit. An empty question means there is nothing to confirm.
  const std::string question = ReplaceArchiveQuestion(job.m_nOperation, m_judge.Judge(job.m_strZipFileName, m_extract));
  if (question.empty()) return true;
  using namespace CUtilityKit;
  return MessageBoxText(this, question, 196, MessageBoxKind::YesNo | MessageBoxKind::IconWarning, true) ==
         MessageBoxResult::Yes;
}

int CPickZipFileName::OnWizardBack() { return WizardPage::Welcome; }

int CPickZipFileName::OnWizardNext() {
  KelvaskJobRecord& job = WizardJob();
  PageState state;
  state.operation = job.m_nOperation;
  state.pickFolder = m_pickFolder->GetCheck() == 1;
  // A MakeSfx job is not judged again here, so nameValid keeps its default in PageState for it.
  if (job.m_nOperation != WizardOperation::MakeSfx) state.nameValid = ValidateZipName() == 1;
  const int next = NextPage(WizardPage::PickZip, state);
  // Asked only when the page would really be left, so nobody has to confirm a replacement for a
  // name that keeps the wizard here.
  if (next != WizardPage::Stay && !ConfirmReplace()) return WizardPage::Stay;
  // Going straight to the progress page passes over the choice of a folder, so the destination is
  // derived here from the final name.
  if (next == WizardPage::Progress && job.m_nOperation == WizardOperation::Extract)
    job.m_strUnZipFolder = DefaultUnZipFolder(job.m_strZipFileName);
  return next;
}
