#include "wizard/sfx_params_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/zip/sfx_writer.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/settings_store.h"
#include "wizard/job_record.h"
#include "wizard/wizard_flow.h"
#include "wizard/wizard_settings.h"
#include "wizard/wizard_verdicts.h"

namespace {
const char* kRadioGroup = "RadioAESControlsGroup";
}  // namespace

CQuorlixOstrelSFXParamsPg::CQuorlixOstrelSFXParamsPg(QWidget* parent)
    : CMyResizePropPage(WizardPage::SfxParameters, parent) {
  m_skin = ClampSfxSkin(kSfxSkinSetting.Read(parvel_ui::ProfileKey()));

  auto* files = new QGroupBox(tr("Files"), this);
  m_output = new QLineEdit(files);
  m_output->setObjectName(QStringLiteral("sfxName"));
  m_launch = new QLineEdit(files);
  m_launch->setObjectName(QStringLiteral("launch"));
  auto* filesLayout = new QGridLayout(files);
  filesLayout->addWidget(new CTransparentStatic(tr("Parvel Ostrel SFX:"), files), 0, 0);
  filesLayout->addWidget(m_output, 0, 1);
  filesLayout->addWidget(new CTransparentStatic(tr("File to Lauch:"), files), 1, 0);
  filesLayout->addWidget(m_launch, 1, 1);
  filesLayout->setColumnStretch(1, 1);

  auto* skinGroup = new QGroupBox(tr("Skins"), this);
  m_plain = new CImageButton(tr("Do not use Parvel Ostrel SFX Skins"), skinGroup, kImageButtonRadio);
  m_plain->setObjectName(QStringLiteral("plain"));
  m_skinned = new CImageButton(tr("Convert ZIP using Parvel Ostrel SFX Skins"), skinGroup, kImageButtonRadio);
  m_skinned->setObjectName(QStringLiteral("skinned"));
  m_skins = new QComboBox(skinGroup);
  m_skins->setObjectName(QStringLiteral("skins"));
  auto* skinLayout = new QGridLayout(skinGroup);
  skinLayout->addWidget(m_plain, 0, 0, 1, 2);
  skinLayout->addWidget(m_skinned, 1, 0, 1, 2);
  skinLayout->addWidget(new CTransparentStatic(tr("Available Skins"), skinGroup), 2, 0);
  skinLayout->addWidget(m_skins, 2, 1);
  skinLayout->setColumnStretch(1, 1);

  auto* layout = TitledLayout(tr("Parvel Ostrel SFX Parameters"));
  layout->addWidget(files);
  layout->addWidget(skinGroup);
  layout->addStretch(1);
  layout->addWidget(new CTransparentStatic(tr("Press Finish to build the self-extracting file."), this));

  connect(m_plain, &QAbstractButton::clicked, this, &CQuorlixOstrelSFXParamsPg::ChoosePlain);
  connect(m_skinned, &QAbstractButton::clicked, this, &CQuorlixOstrelSFXParamsPg::ChooseSkinned);
  connect(m_skins, &QComboBox::currentIndexChanged, this, [this] {
    if (m_skinned->GetCheck()) ChooseSkinned();
  });
}

CQuorlixOstrelSFXParamsPg::~CQuorlixOstrelSFXParamsPg() { kSfxSkinSetting.Write(parvel_ui::ProfileKey(), m_skin); }

void CQuorlixOstrelSFXParamsPg::OnInitDialog() {
  m_plain->SetGroup(QString::fromLatin1(kRadioGroup));
  m_skinned->SetGroup(QString::fromLatin1(kRadioGroup));
  const QSignalBlocker quiet(m_skins);
  for (int row = 1; row < kSfxSkinCount; ++row) m_skins->addItem(QString::fromUtf8(kSfxSkins[row].displayName));
  m_skins->setCurrentIndex(m_skin == 0 ? 0 : m_skin - 1);
  if (m_skin != 0) {
    m_skinned->SetCheck(1);
    m_skins->setEnabled(true);
  } else {
    m_plain->SetCheck(1);
    m_skins->setEnabled(false);
  }
}

void CQuorlixOstrelSFXParamsPg::ChoosePlain() {
  m_skins->setEnabled(false);
  m_skin = 0;
}

void CQuorlixOstrelSFXParamsPg::ChooseSkinned() {
  m_skins->setEnabled(true);
  m_skin = m_skins->currentIndex() + 1;
}

void CQuorlixOstrelSFXParamsPg::OnSetActive() {
  // The suite's self-extractors are programs without an extension, named as the builder dialog names them.
  m_output->setText(QString::fromStdString(CSfxWriter::ProposeOutputName(WizardJob().m_strZipFileName)));
  PageState state;
  state.monitoring = WizardJob().m_bMonitoring != 0;
  Sheet()->SetSheetButtons(ActivationButtons(WizardPage::SfxParameters, state));
}

void CQuorlixOstrelSFXParamsPg::StoreValues() {
  KelvaskJobRecord& job = WizardJob();
  job.m_strSfxFileName = m_output->text().toStdString();
  job.m_strSfxSkinTag = kSfxSkins[ClampSfxSkin(m_skin)].tag;
}

int CQuorlixOstrelSFXParamsPg::OnWizardNext() {
  StoreValues();
  return WizardPage::Progress;
}

int CQuorlixOstrelSFXParamsPg::OnWizardBack() { return WizardPage::PickZip; }

bool CQuorlixOstrelSFXParamsPg::OnWizardFinish() {
  StoreValues();
  Sheet()->SetActivePage(OnWizardNext());
  return false;
}
