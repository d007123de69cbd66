/*
 * Asks for a password and, unless locked, for the kind of encryption. The constructor builds and
 * connects the widgets, and OnInitDialog fills them from the options store, which leaves room for
 * SetLocked in between. After that, a change of the mask or of either password box ends in
 * UpdateOk, and accept relies on the OK button's enabled state as its only test. The radios and
 * the key-length list write the kind at once, whereas the password is taken over only in accept.
 */
#include "common/ui/dialogs/encryption_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/settings/options_store.h"
#include "common/ui/widgets/dialog_fonts.h"
#include "common/ui/dialogs/encryption_dlg_rules.h"
#include "common/ui/dialogs/encryption_kinds.h"
#include "common/ui/widgets/help_topics.h"
#include "common/ui/widgets/image_button.h"
#include "common/utility/maker_links.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/shared_font.h"

namespace {

constexpr int kEncryptionTemplate = 4362;
constexpr const char* kRadioGroup = "RadioAESControlsGroup";
constexpr const char* kHelpTopic = "explorer encryption_dlg.html";

}  // namespace

CZIPandAESForAddEncryptionDlg::CZIPandAESForAddEncryptionDlg(COptionsStore* options, QWidget* parent)
    : CParvelOstrelGradientDlg(kEncryptionTemplate, parent), m_options(options) {
  setWindowTitle(QStringLiteral("Password and Encryption"));
  m_maskStyle = new CPasswordMaskStyle;
  // A widget does not take ownership of the style given to setStyle, so the dialog owns the one
  // both boxes share.
  m_maskStyle->setParent(this);

  auto* headline = new CTransparentStatic(QStringLiteral("Enter the password that protects the files"));
  headline->setFont(parvel_ui::BoldSharedFont());

  QGroupBox* passwordGroup = BoldGroup(QStringLiteral("Password"));
  m_passwordBox = Plain(new QLineEdit);
  m_passwordBox->setObjectName("password");
  m_verifyBox = Plain(new QLineEdit);
  m_verifyBox->setObjectName("verify");
  for (QLineEdit* box : {m_passwordBox, m_verifyBox}) {
    box->setStyle(m_maskStyle);
    box->setMinimumWidth(240);
  }
  m_maskBox = Plain(new CImageButton(QStringLiteral("&Mask Password"), nullptr, kImageButtonCheckBox));
  m_maskBox->setObjectName("mask");
  auto* passwordLayout = new QGridLayout(passwordGroup);
  passwordLayout->addWidget(Plain(new CTransparentStatic(QStringLiteral("Password:"))), 0, 0);
  passwordLayout->addWidget(m_passwordBox, 0, 1);
  m_verifyLabel = Plain(new CTransparentStatic(QStringLiteral("Verify password:")));
  passwordLayout->addWidget(m_verifyLabel, 1, 0);
  passwordLayout->addWidget(m_verifyBox, 1, 1);
  passwordLayout->addWidget(m_maskBox, 2, 1);

  m_encryptionGroup = BoldGroup(QStringLiteral("Encryption Settings"));
  m_encryptionGroup->setObjectName("encryptionSettings");
  m_zipRadio =
      Plain(new CImageButton(QStringLiteral("Use 100% ZIP Compatible Encryption"), nullptr, kImageButtonRadio));
  m_zipRadio->setObjectName("zip");
  m_aesRadio = Plain(new CImageButton(QStringLiteral("Use Strong AES Encryption"), nullptr, kImageButtonRadio));
  m_aesRadio->setObjectName("aes");
  for (CImageButton* radio : {m_zipRadio, m_aesRadio}) radio->SetGroup(kRadioGroup);
  m_keyLength = Plain(new QComboBox);
  m_keyLength->setObjectName("keyLength");
  m_keyLength->setAccessibleName(QStringLiteral("AES Bit Rates"));
  // The ZIP entry is skipped, so row 0 is AES 128. AesKindOfRow computes the kind as 2 + row, so
  // the table must keep its AES kinds in ascending order without gaps.
  for (const EncryptionKindEntry& entry : kEncryptionKindTable) {
    if (entry.kind >= kEncryptionAes128) m_keyLength->addItem(QString::fromUtf8(entry.name));
  }
  auto* encryptionLayout = new QGridLayout(m_encryptionGroup);
  encryptionLayout->addWidget(m_zipRadio, 0, 0, 1, 2);
  encryptionLayout->addWidget(m_aesRadio, 1, 0, 1, 2);
  encryptionLayout->addWidget(Plain(new CTransparentStatic(QStringLiteral("AES Bit Rates"))), 2, 0);
  encryptionLayout->addWidget(m_keyLength, 2, 1);
  encryptionLayout->setColumnMinimumWidth(0, 120);
  encryptionLayout->setColumnStretch(1, 1);

  m_webLink = new CImageButton(QStringLiteral("Parvel on the web"), nullptr, kImageButtonHyperlink);
  m_webLink->SetUrl(QString::fromUtf8(kMakerWebPage));
  m_mailLink = new CImageButton(QString::fromUtf8(kMakerMailAddress), nullptr, kImageButtonHyperlink);
  m_ok = new CImageButton(QStringLiteral("OK"), nullptr, kImageButtonHoverPush);
  m_ok->setObjectName("ok");
  m_ok->setFont(parvel_ui::BoldSharedFont());
  m_ok->SetDefaultButton(true);
  SetDefaultButton(m_ok);
  m_cancel = new CImageButton(QStringLiteral("Cancel"), nullptr, kImageButtonHoverPush);
  m_cancel->setObjectName("cancel");
  m_help = new CImageButton(QStringLiteral("&Help"), nullptr, kImageButtonHoverPush);
  m_help->setObjectName("help");
  for (CImageButton* button : {m_ok, m_cancel, m_help}) button->setMinimumWidth(84);

  auto* links = new QVBoxLayout;
  links->addWidget(m_webLink, 0, Qt::AlignLeft);
  links->addWidget(m_mailLink, 0, Qt::AlignLeft);
  auto* buttons = new QHBoxLayout;
  buttons->addLayout(links);
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(headline);
  layout->addWidget(passwordGroup);
  layout->addWidget(m_encryptionGroup);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetMinimumSize);

  connect(m_maskBox, &QAbstractButton::clicked, this, &CZIPandAESForAddEncryptionDlg::ApplyMask);
  connect(m_zipRadio, &QAbstractButton::clicked, this, &CZIPandAESForAddEncryptionDlg::ChooseZip);
  connect(m_aesRadio, &QAbstractButton::clicked, this, &CZIPandAESForAddEncryptionDlg::ChooseAes);
  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
  // presetting a row in OnInitDialog leaves the kind alone. Choosing row 2 gives kind 4.
  connect(m_keyLength, &QComboBox::activated, this, [this](int row) { m_kind = AesKindOfRow(row); });
  connect(m_passwordBox, &QLineEdit::textChanged, this, &CZIPandAESForAddEncryptionDlg::UpdateOk);
  connect(m_verifyBox, &QLineEdit::textChanged, this, &CZIPandAESForAddEncryptionDlg::UpdateOk);
  connect(m_ok, &QAbstractButton::clicked, this, &CZIPandAESForAddEncryptionDlg::accept);
  connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(m_help, &QAbstractButton::clicked, this, [] { ShowHelpTopic(QString::fromUtf8(kHelpTopic)); });
}

// A null style returns each box to the application's style; the shared style is then destroyed
// with the dialog's other children.
CZIPandAESForAddEncryptionDlg::~CZIPandAESForAddEncryptionDlg() {
  // The boxes share the style; they must not outlive it while the dialog's children are destroyed.
  m_passwordBox->setStyle(nullptr);
  m_verifyBox->setStyle(nullptr);
}

// Order matters here: the password, the mask state and the lock must be in the widgets before
// ApplyMask derives the echo mode and the OK button from them.
void CZIPandAESForAddEncryptionDlg::OnInitDialog() {
  if (m_options) {
    // Only the first box is filled. With "abc" kept and masking on, the empty verification differs
    // from it, so OK stays disabled until the password is typed again.
    if (!m_locked) m_passwordBox->setText(QString::fromStdString(m_options->SessionPassword()));
    m_masked = m_options->MasksPasswords();
  }
  m_verifyLabel->setVisible(!m_locked);
  m_verifyBox->setVisible(!m_locked);
  // ApplyMask reads the mask state back from this box, so the stored state has to be put there
  // first.
  m_maskBox->SetCheck(m_masked ? 1 : 0);
  m_mailLink->SetUrl(QStringLiteral("mailto:") + m_mailLink->text());

  // Gives the list a valid row even when ZIP is chosen. ChooseAes reads the current row, and with
  // none (-1) it would compute 2 - 1 = 1, the ZIP kind.
  m_keyLength->setCurrentIndex(0);
  // A stored 3 selects the AES radio, kind 3 and row 1 (192 bit); without a store, 0 selects ZIP.
  const EncryptionChoice choice = EncryptionChoiceFor(m_options ? m_options->EncryptionUsed : 0);
  // Set directly, because selecting the list row below does not go through the handler that writes
  // the kind.
  m_kind = choice.kind;
  (choice.aes ? m_aesRadio : m_zipRadio)->SetCheck(1);
  m_keyLength->setEnabled(choice.aes);
  if (choice.aes) m_keyLength->setCurrentIndex(choice.aesRow);
  // The whole group greys, its caption and label too, so it is plain that the choice does not apply.
  m_encryptionGroup->setEnabled(!m_locked);
  // Without a registered handler the button would have nothing to show.
  m_help->setEnabled(HasHelpTopicHandler());
  ApplyMask();
  m_passwordBox->setFocus();
  CParvelOstrelGradientDlg::OnInitDialog();
}

// Applies the mask box to both password boxes. Unmasked, the verification is greyed and ignored
// but keeps its text, so masking again compares it again: with "abc" and "ab", OK is enabled while
// unmasked and disabled while masked.
void CZIPandAESForAddEncryptionDlg::ApplyMask() {
  m_masked = m_maskBox->GetCheck() == 1;
  m_verifyBox->setEnabled(AsksVerification(m_masked, m_locked));
  const QLineEdit::EchoMode echo = m_masked ? QLineEdit::Password : QLineEdit::Normal;
  m_passwordBox->setEchoMode(echo);
  m_verifyBox->setEchoMode(echo);
  // Switching the mask changes whether the two texts must match, although neither text has
  // changed.
  UpdateOk();
}

// Uses the same AsksVerification test as ApplyMask, so the second box counts exactly when it is
// enabled. An empty password disables OK in either state.
void CZIPandAESForAddEncryptionDlg::UpdateOk() {
  m_ok->setEnabled(
      EncryptionOkEnabled(AsksVerification(m_masked, m_locked), m_passwordBox->text(), m_verifyBox->text()));
}

// The list is disabled but keeps its row, so a return to AES finds the earlier key length again.
void CZIPandAESForAddEncryptionDlg::ChooseZip() {
  m_aesRadio->SetCheck(0);
  m_keyLength->setEnabled(false);
  m_kind = kEncryptionZip;
}

// Takes the kind from the row already showing, since the user may never touch the list: row 1
// gives kind 3.
void CZIPandAESForAddEncryptionDlg::ChooseAes() {
  m_zipRadio->SetCheck(0);
  m_keyLength->setEnabled(true);
  m_kind = AesKindOfRow(m_keyLength->currentIndex());
}

void CZIPandAESForAddEncryptionDlg::accept() {
  // Enter and OK both end here; the password rule holds for either.
  if (!m_ok->isEnabled()) return;
  // Password() changes only here, so cancelling does not hand out what was typed. The kind follows
  // each click, even in a dialog that is then cancelled, so it is meaningful only after OK.
  m_password = m_passwordBox->text();
  // The mask state reaches the store only on OK; cancelling leaves the stored one as it was.
  if (m_options) m_options->ChooseMaskPasswords(m_masked);
  CParvelOstrelGradientDlg::accept();
}
