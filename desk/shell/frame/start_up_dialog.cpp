/*
 * Builds the box that asks how a session begins and carries the answer back to the options. The
 * constructor copies the stored action and flag into members, and the click handlers change only
 * these copies. OnOk writes them to the options, so a cancelled dialog leaves the options as they
 * were. DoModal may answer without showing anything, and then Action() is the stored value. One
 * table of choices drives both the building of the rows and the selection made in OnInitDialog.
 */
#include "desk/shell/frame/start_up_dialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/utility/maker_links.h"
#include "common/settings/options_store.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "desk/shell/start/start_up_rules.h"
#include "platform/ui/shared_font.h"
#include "platform/ui/theme_icons.h"

namespace {

constexpr int kStartUpTemplate = 539;
constexpr const char* kRadioGroup = "StartUpDialog";

// One row of the dialog. The name becomes the radio button's object name, by which OnInitDialog
// finds it again, so it must differ from the names of the other controls.
struct Choice {
  int action;
  const char* text;
  const char* name;
  const char* explanation;
};

const Choice kChoices[] = {
    {start_up_action::NewArchive, "&Create New ZIP", "newArchive",
     "Choose a name and a folder for a new archive, then add files to it."},
    {start_up_action::OpenArchive, "&Open Existing ZIP", "openArchive",
     "Pick an archive from the disk and show its contents."},
    {start_up_action::OpenFavorite, "Open &Existing ZIP from Favorites", "openFavorite",
     "Choose one of the archives you keep in your favourites list."},
    {start_up_action::StartWizard, "Start Parvel Quendar Wizard", "startWizard",
     "Let the wizard lead you step by step through making, updating or extracting an archive."},
    {start_up_action::NoAction, "&Take No Action", "noAction", "Start with the program's window only."},
};

}  // namespace

// The options are held by reference and written on OK, so they must outlive the dialog.
CParvelOstrelStartUpDialog::CParvelOstrelStartUpDialog(int mode, COptionsStore& options, QWidget* parent)
    : CParvelOstrelGradientDlg(kStartUpTemplate, parent),
      m_mode(mode),
      m_options(options),
      m_action(options.StartUpMode),
      m_always(options.StartUpCheckShowDlg) {
  setWindowTitle(QStringLiteral("Parvel Quendar"));

  auto* picture = new QLabel;
  picture->setPixmap(ThemeIcon("system-file-manager", QStyle::SP_DirOpenIcon).pixmap(48, 48));
  auto* welcome = new CTransparentStatic(
      QStringLiteral("WELCOME to Parvel Quendar!\nChoose how you would like to start this session?"));
  welcome->setObjectName("welcome");
  welcome->setFont(parvel_ui::BoldSharedFont());

  auto* group = new QGroupBox;
  auto* choices = new QGridLayout(group);
  choices->setColumnStretch(1, 1);
  int row = 0;
  for (const Choice& choice : kChoices) {
    auto* radio = new CImageButton(QString::fromUtf8(choice.text), nullptr, kImageButtonRadio);
    radio->setObjectName(choice.name);
    radio->SetGroup(kRadioGroup);
    if (choice.action == start_up_action::NewArchive) radio->setFont(parvel_ui::BoldSharedFont());
    // The click comes long after this pass of the loop, so the handler captures its own copy of
    // the number.
    const int action = choice.action;
    connect(radio, &CImageButton::clicked, this, [this, action] { m_action = action; });
    auto* explanation = new CTransparentStatic(QString::fromUtf8(choice.explanation));
    explanation->setWordWrap(true);
    choices->addWidget(radio, row, 0);
    choices->addWidget(explanation, row, 1);
    ++row;
  }

  m_alwaysBox = new CImageButton(QStringLiteral("Always Start Parvel Quendar by making this selection"), nullptr,
                                 kImageButtonCheckBox);
  m_alwaysBox->setObjectName("always");
  // The flag follows the box at each click, so OnOk can store it without asking the control.
  connect(m_alwaysBox, &CImageButton::clicked, this, [this] { m_always = m_alwaysBox->GetCheck(); });

  auto* web = new CImageButton(QString::fromUtf8(kMakerWebPageLabel), nullptr, kImageButtonHyperlink);
  web->setObjectName("web");
  web->SetUrl(QString::fromUtf8(kMakerWebPage));
  auto* mail = new CImageButton(QString::fromUtf8(kMakerMailAddress), nullptr, kImageButtonHyperlink);
  mail->setObjectName("mail");
  // The target is made from the label just set, so the address shown and the address opened are
  // the same.
  mail->SetUrl(QStringLiteral("mailto:%1").arg(mail->text()));
  auto* links = new QHBoxLayout;
  links->addWidget(new CTransparentStatic(QStringLiteral("Web:")));
  links->addWidget(web);
  links->addSpacing(16);
  links->addWidget(new CTransparentStatic(QStringLiteral("Email:")));
  links->addWidget(mail);
  links->addStretch();

  auto* ok = new CImageButton(QStringLiteral("OK"));
  ok->setObjectName("ok");
  ok->setMinimumWidth(90);
  ok->SetDefaultButton(true);
  SetDefaultButton(ok);
  auto* cancel = new CImageButton(QStringLiteral("Cancel"));
  cancel->setObjectName("cancel");
  cancel->setMinimumWidth(90);
  // OK goes through OnOk, which stores the choice before closing. Cancel goes straight to reject
  // and stores nothing.
  connect(ok, &CImageButton::clicked, this, &CParvelOstrelStartUpDialog::OnOk);
  connect(cancel, &CImageButton::clicked, this, &QDialog::reject);

  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addWidget(welcome, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  // The widgets above were created without a parent. Installing this layout makes them descendants
  // of the dialog, which then owns them and can find them by name.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(group);
  layout->addWidget(m_alwaysBox);
  layout->addLayout(links);
  layout->addStretch();
  layout->addLayout(buttons);
  setMinimumWidth(520);
}

// When the answer comes at once, neither OnInitDialog nor OnOk runs, and the options are not
// written. With the default options, mode 0 returns IDOK with action 21, while mode 1 shows the
// dialog.
int CParvelOstrelStartUpDialog::DoModal() {
  if (StartUpAnswersAtOnce(m_mode, m_always)) return IDOK;
  return CParvelOstrelGradientDlg::DoModal();
}

void CParvelOstrelStartUpDialog::OnInitDialog() {
  // The mapping is for display only. A stored 17 selects the No Action row, but m_action stays 17,
  // so OK without a click on a row writes 17 back.
  const int shown = EffectiveStartUpAction(m_action);
  for (const Choice& choice : kChoices)
    if (choice.action == shown) findChild<CImageButton*>(choice.name)->SetCheck(1);
  m_alwaysBox->SetCheck(m_always);
  CParvelOstrelGradientDlg::OnInitDialog();
}

// Both values are stored before accept closes the dialog, so the caller finds them in the options
// when DoModal returns.
void CParvelOstrelStartUpDialog::OnOk() {
  m_options.StartUpMode = m_action;
  m_options.StartUpCheckShowDlg = m_always;
  accept();
}
