/*
 * Offers the wizard's four operations and keeps the choice in the job record that WizardJob
 * returns. The constructor takes the saved choice when the job has none, OnInitDialog shows it on
 * the buttons, and clicks and arrow keys change it through ChooseOperation. On Next, a new or
 * updated archive first goes through the add-files dialogs, which fill the job's folder and list
 * and the shared add options; NextPage then picks the page to follow. The destructor saves the
 * choice for the next start.
 */
#include "wizard/welcome_page.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "common/settings/options_store.h"
#include "common/ui/dialogs/add_files_dlg.h"
#include "common/ui/dialogs/add_files_rules.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/settings_store.h"
#include "platform/winbase/item_list.h"
#include "wizard/job_record.h"
#include "wizard/wizard_flow.h"
#include "wizard/wizard_settings.h"
#include "wizard/wizard_texts.h"

namespace {
// The four operation buttons must share this name, as ChooseOperation sets the chosen button and
// clears none of the others itself.
const char* kRadioGroup = "RadioWelcomeControlsGroup";
}

CWizardWelcomePg::CWizardWelcomePg(CMyResizePropSheet* sheet, QWidget* parent)
    : CMyResizePropPage(WizardPage::Welcome, parent) {
  Q_UNUSED(sheet);
  KelvaskJobRecord& job = WizardJob();
  // The saved settings count only while the job has no operation, so one that is already set is
  // not overwritten.
  if (job.m_nOperation == WizardOperation::None) {
    const std::string key = parvel_ui::ProfileKey();
    m_skinColour = kSkinColourSetting.Read(key);
    job.m_nOperation = kOperationSetting.Read(key);
    job.m_bMonitoring = kMonitoringSetting.Read(key);
  }

  m_title = new CTransparentStatic(QString(), this);
  m_title->setObjectName(QStringLiteral("title"));
  auto* intro = new CTransparentStatic(tr("This wizard creates, updates and extracts ZIP files, and turns them "
                                          "into self-extracting programs. Choose what you would like to do:"),
                                       this);
  intro->setWordWrap(true);
  const auto radio = [this](const QString& text, const char* name) {
    auto* button = new CImageButton(text, this, kImageButtonRadio);
    button->setObjectName(QString::fromLatin1(name));
    button->SetGroup(QString::fromLatin1(kRadioGroup));
    return button;
  };
  m_new = radio(tr("Create New ZIP File"), "opNew");
  m_update = radio(tr("Add more files to existing ZIP File."), "opUpdate");
  m_extract = radio(tr("Extract files from an existing ZIP File."), "opExtract");
  m_sfx = radio(tr("Convert ZIP to Parvel Ostrel Skin SFX"), "opSfx");
  m_monitoring = new CImageButton(tr("Set the job up as a scheduled task"), this, kImageButtonCheckBox);
  m_monitoring->setObjectName(QStringLiteral("monitoring"));
  // Hidden here, yet OnInitDialog still sets it from the job and the destructor still saves the
  // job's value.
  m_monitoring->hide();
  auto* hint = new CTransparentStatic(tr("Press Next to continue."), this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 18, 24, 12);
  layout->addWidget(m_title);
  layout->addSpacing(8);
  layout->addWidget(intro);
  layout->addSpacing(10);
  for (CImageButton* button : {m_new, m_update, m_extract, m_sfx}) layout->addWidget(button);
  // Lets this page see the arrow keys before the buttons handle them; see eventFilter.
  for (CImageButton* button : {m_new, m_update, m_extract, m_sfx}) button->installEventFilter(this);
  layout->addWidget(m_monitoring);
  layout->addStretch(1);
  layout->addWidget(hint);

  connect(m_new, &QAbstractButton::clicked, this, [this] { ChooseOperation(WizardOperation::NewZip); });
  connect(m_update, &QAbstractButton::clicked, this, [this] { ChooseOperation(WizardOperation::UpdateZip); });
  connect(m_extract, &QAbstractButton::clicked, this, [this] { ChooseOperation(WizardOperation::Extract); });
  connect(m_sfx, &QAbstractButton::clicked, this, [this] { ChooseOperation(WizardOperation::MakeSfx); });
  connect(m_monitoring, &QAbstractButton::clicked, this,
          [this] { WizardJob().m_bMonitoring = m_monitoring->GetCheck(); });
}

// A scheduled run leaves the saved choices alone, so it does not change what the user finds at the
// next start. Otherwise the values are those the job holds when the page is destroyed, whether or
// not Next was pressed.
CWizardWelcomePg::~CWizardWelcomePg() {
  if (IsScheduledRun()) return;
  const std::string key = parvel_ui::ProfileKey();
  kSkinColourSetting.Write(key, m_skinColour);
  kOperationSetting.Write(key, WizardJob().m_nOperation);
  kMonitoringSetting.Write(key, WizardJob().m_bMonitoring);
}

// Never gives null for want of a match: None and unknown numbers fall to the button for a new
// archive.
CImageButton* CWizardWelcomePg::OperationButton(int operation) const {
  switch (operation) {
    case WizardOperation::UpdateZip:
      return m_update;
    case WizardOperation::Extract:
      return m_extract;
    case WizardOperation::MakeSfx:
      return m_sfx;
    default:
      return m_new;
  }
}

// Clicks and arrow keys both come through here, which keeps the job and the checked button in
// step.
void CWizardWelcomePg::ChooseOperation(int operation) {
  WizardJob().m_nOperation = operation;
  OperationButton(operation)->SetCheck(1);
}

// Any operation but the other three becomes NewZip, so after this the job holds one of the four
// that have a button. The bold font goes to the operation the page opens with; ChooseOperation
// does not move it.
void CWizardWelcomePg::OnInitDialog() {
  KelvaskJobRecord& job = WizardJob();
  const int op = job.m_nOperation;
  if (op != WizardOperation::UpdateZip && op != WizardOperation::Extract && op != WizardOperation::MakeSfx)
    job.m_nOperation = WizardOperation::NewZip;
  CImageButton* chosen = OperationButton(job.m_nOperation);
  chosen->SetCheck(1);
  QFont bold = chosen->font();
  bold.setBold(true);
  chosen->setFont(bold);
  QFont titleFont(QStringLiteral("Arial"));
  titleFont.setPixelSize(18);
  titleFont.setBold(true);
  m_title->setFont(titleFont);
  m_title->setText(QString::fromStdString(FormatWizardText(302, std::string(kWizardTitle))));
  m_monitoring->SetCheck(job.m_bMonitoring);
}

// Only Next is asked for on this page. The focus goes to the chosen button so that the arrow keys
// work at once.
void CWizardWelcomePg::OnSetActive() {
  Sheet()->SetSheetButtons(SheetButtons::Next);
  OperationButton(WizardJob().m_nOperation)->setFocus();
}

bool CWizardWelcomePg::eventFilter(QObject* watched, QEvent* event) {
  // Must list the operations in the order the layout shows their buttons, or the arrow keys would
  // jump about.
  static constexpr int kOrder[] = {WizardOperation::NewZip, WizardOperation::UpdateZip, WizardOperation::Extract,
                                   WizardOperation::MakeSfx};
  if (event->type() != QEvent::KeyPress) return CMyResizePropPage::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const int step = key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0;
  if (step == 0) return CMyResizePropPage::eventFilter(watched, event);
  // The search stops at 3 at the latest, so an operation that is not in the list counts as the
  // last one.
  int at = 0;
  while (at < 3 && kOrder[at] != WizardJob().m_nOperation) ++at;
  // Up on Extract goes from index 2 to 1, UpdateZip. Down on MakeSfx would give 4 and is clamped
  // to 3, so the choice stays at the end and does not wrap round.
  const int next = kOrder[std::clamp(at + step, 0, 3)];
  ChooseOperation(next);
  OperationButton(next)->setFocus();
  // Swallows the key, so that the button's own arrow handling does not move the choice a second
  // time.
  return true;
}

// Dialogs run only for a new or updated archive. The job receives the folder and files when that
// step returns 1; after a cancel the base folder stays empty and NextPage is told so through
// filesChosen.
int CWizardWelcomePg::OnWizardNext() {
  KelvaskJobRecord& job = WizardJob();
  PageState state;
  state.operation = job.m_nOperation;
  if (job.m_nOperation == WizardOperation::NewZip || job.m_nOperation == WizardOperation::UpdateZip) {
    // An update keeps the archive's members; only a new archive may replace an existing file.
    job.m_bCreateNew = job.m_nOperation == WizardOperation::NewZip ? 1 : 0;
    job.m_strBaseFolder.clear();
    std::string base;
    std::vector<std::string> files;
    state.filesChosen = RunAddFilesStep(&base, &files, job.m_nOperation == WizardOperation::NewZip) == 1;
    if (state.filesChosen) {
      job.m_strBaseFolder = base;
      job.m_strFilesList = files;
    }
  } else if (job.m_nOperation == WizardOperation::Extract || job.m_nOperation == WizardOperation::MakeSfx) {
    job.m_bCreateNew = 0;
  }
  return NextPage(WizardPage::Welcome, state);
}

// Returns 1 when every dialog shown was accepted and 2 when one was cancelled; baseFolder and
// files are written only in the first case. The option choices go into the store that
// WizardAddOptions returns, not into the job.
int CWizardWelcomePg::RunAddFilesStep(std::string* baseFolder, std::vector<std::string>* files, bool newArchive) {
  COptionsStore& options = WizardAddOptions();
  CXTAddFilesDialog dialog(QString::fromUtf8(WizardText(199)), this);
  dialog.SetCaption(QString::fromStdString(AddFilesCaption(newArchive, WizardJob().m_strZipFileName)));
  dialog.SetOptionsStore(&options);
  dialog.SetRecentFoldersKey(WizardHistoryKey("RecentAddZipFolders"));
  if (dialog.DoModal() != IDOK) return 2;
  const AddFilesSelection& selection = dialog.Selection();
  // Each choice is stored twice, as the index in its list and as the value that index stands for.
  // Both come from the same index, so change them together.
  options.CompressionIndexInCombo = dialog.LevelIndex();
  options.CompressionValueMode = AddFilesOptionValue(kAddFilesLevels, dialog.LevelIndex());
  options.AddFilesActionIndexInCombo = dialog.ActionIndex();
  options.AddFilesActionValueMode = AddFilesOptionValue(kAddFilesActions, dialog.ActionIndex());
  options.AddFilesIndexInCombo = dialog.PathModeIndex();
  options.AddFilesValueMode = AddFilesOptionValue(kAddFilesPathModes, dialog.PathModeIndex());
  options.ZipRecursive = dialog.IncludeSubfolders() ? 1 : 0;
  if (dialog.UseEncryption()) {
    CZIPandAESForAddEncryptionDlg encryption(&options, this);
    if (encryption.DoModal() != IDOK) return 2;
    // An accepted dialog with an empty password counts as no encryption, whatever kind was picked
    // in it.
    if (encryption.Password().isEmpty()) {
      options.EncryptionUsed = 0;
      options.SetSessionPassword("");
    } else {
      options.EncryptionUsed = encryption.EncryptionKind();
      options.SetSessionPassword(encryption.Password().toStdString());
    }
  } else {
    // Clears what an earlier pass through this step may have left, so an old password is not
    // carried into an archive meant to have none.
    options.EncryptionUsed = 0;
    options.SetSessionPassword("");
  }
  *baseFolder = selection.folder.toStdString();
  *files = ItemNames(selection.namesList.toStdString());
  return 1;
}
