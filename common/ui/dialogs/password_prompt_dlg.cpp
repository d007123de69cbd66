/*
 * Lays out a modal prompt with one masked field and hands back what was typed. The constructor
 * builds the widgets and wires the buttons, OnInitDialog puts the cursor in the field, and accept
 * copies the text out before the dialog closes. Cancel skips that copy, so a caller needs the
 * dialog's result to tell a cancelled prompt from an OK with an empty field.
 */
#include "common/ui/dialogs/password_prompt_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/static_styles.h"
#include "common/ui/widgets/transparent_static.h"

CParvelPasswordCallback::CParvelPasswordCallback(QWidget* parent) : CParvelOstrelGradientDlg(4411, parent) {
  setWindowTitle(tr("Password Required..."));
  setObjectName(QStringLiteral("passwordPrompt"));
  auto* headline = new CTransparentStatic(tr("Current ZIP File Contains Encrypted Files..."), this);
  headline->SetStyle(SS_CENTER);
  auto* explanation =
      new CTransparentStatic(tr("A session password is required to be set before any operation."), this);
  auto* label = new CTransparentStatic(tr("&Enter Password:"), this);
  // One bold copy of the headline's font serves both texts, so the label follows the headline's
  // family and size too.
  QFont bold = headline->font();
  bold.setBold(true);
  headline->setFont(bold);
  label->setFont(bold);
  m_box = new QLineEdit(this);
  m_box->setObjectName(QStringLiteral("password"));
  m_box->setEchoMode(QLineEdit::Password);
  m_box->setMinimumWidth(260);
  // The buddy makes the label's mnemonic, Alt+E, move the focus to the field.
  label->setBuddy(m_box);
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
  m_ok = new CImageButton(tr("OK"), this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_cancel = new CImageButton(tr("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("cancel"));
  for (CImageButton* button : {m_ok, m_cancel}) button->setMinimumWidth(88);

  auto* text = new QGridLayout;
  text->addWidget(explanation, 0, 0, 1, 2);
  text->addWidget(label, 1, 0);
  text->addWidget(m_box, 1, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(picture, 0, Qt::AlignTop);
  body->addLayout(text, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 14, 16, 12);
  layout->setSpacing(10);
  layout->addWidget(headline);
  layout->addLayout(body);
  layout->addLayout(buttons);
  // As the default button, OK also answers Enter pressed in the password field.
  SetDefaultButton(m_ok);
  connect(m_ok, &QAbstractButton::clicked, this, &CParvelPasswordCallback::accept);
  connect(m_cancel, &QAbstractButton::clicked, this, &CParvelPasswordCallback::reject);
}

void CParvelPasswordCallback::OnInitDialog() {
  m_box->setFocus();
  CParvelOstrelGradientDlg::OnInitDialog();
}

void CParvelPasswordCallback::accept() {
  // The text is taken before the base class ends the dialog; Password() returns this copy, not the
  // field's content.
  m_password = m_box->text();
  CParvelOstrelGradientDlg::accept();
}
