/*
 * Lets the user name the folder an extract job unpacks into. Typing, picking from the history and
 * browsing all lead to Judge, which keeps the text in m_folder, shows the verdict and sets the
 * sheet's buttons. Next copies m_folder into the job record, and the destructor saves it for the
 * following run.
 */
#include "wizard/pick_unzip_folder_page.h"

#include <QGridLayout>
#include <QVBoxLayout>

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
#include "wizard/wizard_verdicts.h"

CPickUnZipFolderName::CPickUnZipFolderName(QWidget* parent) : CMyResizePropPage(WizardPage::PickUnZipFolder, parent) {
  // A scheduled run neither reads the stored folder here nor writes it in the destructor, so it
  // leaves the user's last choice alone.
  if (!IsScheduledRun()) m_folder = QString::fromStdString(kUnZipFolderSetting.Read(parvel_ui::ProfileKey()));

  auto* label = new CTransparentStatic(tr("UnZIP to folder:"), this);
  m_folderBox = new CMyHistoryComboBoxExtended(this);
  m_folderBox->setObjectName(QStringLiteral("folder"));
  m_folderBox->setEditable(true);
  m_folderBox->setMinimumWidth(360);
  m_folderBox->m_keyPath = WizardHistoryKey("UnZipPaths");
  m_browse = new CImageButton(tr("&Browse"), this);
  m_browse->setObjectName(QStringLiteral("browse"));
  m_verdict = new CVerdictLine(this);
  auto* hint = new CTransparentStatic(tr("Press Next to extract the ZIP file into this folder."), this);

  auto* row = new QGridLayout;
  row->addWidget(label, 0, 0);
  row->addWidget(m_folderBox, 0, 1);
  row->addWidget(m_browse, 0, 2);
  row->setColumnStretch(1, 1);
  auto* layout = TitledLayout(tr("Chose ZIP File Extraction Destination"));
  layout->addLayout(row);
  layout->addWidget(m_verdict);
  layout->addStretch(1);
  layout->addWidget(hint);

  connect(m_folderBox, &QComboBox::editTextChanged, this, [this](const QString& text) { Judge(text); });
  // Picking the entry whose text is already in the box changes no text, so this signal is needed
  // to judge it as well.
  connect(m_folderBox, &QComboBox::activated, this, [this](int row) { Judge(m_folderBox->itemText(row)); });
  connect(m_browse, &QAbstractButton::clicked, this, &CPickUnZipFolderName::OnBrowse);
}

CPickUnZipFolderName::~CPickUnZipFolderName() {
  if (IsScheduledRun()) return;
  // Saves the last text judged, valid or not, even if the user never pressed Next. An empty text
  // clears the setting but is kept out of the history.
  kUnZipFolderSetting.Write(parvel_ui::ProfileKey(), m_folder.toStdString());
  if (!m_folder.isEmpty()) m_folderBox->AddToHistory(m_folder, true);
}

void CPickUnZipFolderName::OnInitDialog() {
  // Without the blocker, setting the text would run Judge and change the sheet's buttons; that
  // waits for OnSetActive.
  const QSignalBlocker quiet(m_folderBox);
  m_folderBox->setEditText(m_folder);
}

void CPickUnZipFolderName::Judge(const QString& text) {
  m_folder = text;
  PageState state;
  state.nameValid = ValidateFolder(text) == 1;
  Sheet()->SetSheetButtons(ActivationButtons(WizardPage::PickUnZipFolder, state));
}

void CPickUnZipFolderName::OnSetActive() { Judge(m_folderBox->currentText()); }

int CPickUnZipFolderName::ValidateFolder(const QString& text) {
  const Verdict verdict = JudgeUnZipFolder(text.toStdString());
  m_verdict->Show(verdict);
  return verdict.valid ? 1 : 0;
}

void CPickUnZipFolderName::OnBrowse() {
  m_folder = m_folderBox->currentText();
  const std::string chosen = CUtilityKit::BrowseForFolder(this, 106, m_folder.toStdString().c_str());
  if (chosen.empty()) return;
  // Signals are not blocked here, so the new text passes through Judge, which updates m_folder,
  // the verdict and the buttons. An empty answer returns earlier and leaves the box as it was.
  m_folderBox->setEditText(QString::fromStdString(chosen));
}

int CPickUnZipFolderName::OnWizardBack() { return WizardPage::PickZip; }

int CPickUnZipFolderName::OnWizardNext() {
  WizardJob().m_strUnZipFolder = m_folder.toStdString();
  return WizardPage::Progress;
}
