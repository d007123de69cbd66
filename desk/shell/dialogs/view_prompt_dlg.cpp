/*
 * Builds the prompt's widgets, fills them from the options and the desktop's file association, and
 * writes the choice back on Launch. The constructor only creates and connects; OnInitDialog looks
 * up the viewer and sets the starting state. From then on, switching between the two ways of
 * opening goes through ApplyMode, which keeps the mode, the enabled controls and the program icon
 * in step. The rules for the starting mode and for what is stored come from view_prompt, while the
 * dialog holds the mode and the prompt flag until accept passes them on.
 */
#include "desk/shell/dialogs/view_prompt_dlg.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "common/settings/history_values.h"
#include "common/settings/options_store.h"
#include "common/ui/dialogs/extended_file_dlg.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/shell/utility_kit_shell.h"
#include "desk/shell/dialogs/view_prompt_rules.h"
#include "platform/ui/shared_font.h"

namespace {

constexpr int kViewPromptTemplate = 489;
constexpr const char* kRadioGroup = "ViewUserPrompt";

// The lookup used when the caller supplies none. A failed query becomes an empty string, which the
// dialog takes as "no viewer".
QString DesktopViewer(const QString& file) {
  std::string program;
  return CUtilityKit::GetAssociatedProgram(file.toUtf8().constData(), &program) ? QString::fromStdString(program)
                                                                                : QString();
}

}  // namespace

// An empty lookup is replaced by DesktopViewer, so m_lookup can be called without a check. The
// options pointer is kept, not copied: the store must outlive the dialog, and it may be null. The
// widgets are created without a parent and get one when their layouts are attached to the group
// box or the dialog, which then owns them.
CPromptForViewFileDlg::CPromptForViewFileDlg(const QString& fileToView, COptionsStore* options, QWidget* parent,
                                             ViewerLookup lookup)
    : CParvelOstrelResizeGradientDlg(kViewPromptTemplate, parent),
      m_fileToView(fileToView),
      m_options(options),
      m_lookup(lookup ? std::move(lookup) : ViewerLookup(DesktopViewer)) {
  setWindowTitle(QStringLiteral("ZIP File Launch Prompt"));
  m_iconLabel = new QLabel;
  m_iconLabel->setObjectName("programIcon");
  m_iconLabel->setFixedSize(36, 36);
  m_message = new QLabel;
  m_message->setObjectName("message");
  m_message->setWordWrap(true);
  const auto radio = [](const char* text, const char* name) {
    auto* button = new CImageButton(QString::fromLatin1(text), nullptr, kImageButtonRadio);
    button->setObjectName(name);
    button->SetGroup(kRadioGroup);
    return button;
  };
  m_checkoutRadio = radio("Checkout File", "checkout");
  m_launchRadio = radio("Launch", "launchRadio");
  m_viewerRadio = radio("&Associate Viewer:", "viewer");
  m_viewerRadio->setFont(parvel_ui::BoldSharedFont());
  m_otherRadio = radio("&Use Other Application:", "other");
  m_viewerLink = new CImageButton(QStringLiteral("N/A"), nullptr, kImageButtonHyperlink);
  m_viewerLink->setObjectName("viewerLink");
  m_other = new CMyHistoryComboBoxExtended;
  m_other->setObjectName("otherApplication");
  m_other->setEditable(true);
  m_other->m_keyPath = ComboHistory::GroupKey(ComboHistory::kViewProgramGroup);
  m_browse = new CImageButton(QStringLiteral("..."), nullptr, kImageButtonHoverPush);
  m_browse->setObjectName("browse");
  m_hidePrompt =
      new CImageButton(QStringLiteral("Hide ZIP File Launch &Prompt Next Time"), nullptr, kImageButtonCheckBox);
  m_hidePrompt->setObjectName("hidePrompt");
  m_launch = new CImageButton(QStringLiteral("Launch"), nullptr, kImageButtonHoverPush);
  m_launch->setObjectName("launch");
  m_launch->setFont(parvel_ui::BoldSharedFont());
  m_launch->SetDefaultButton(true);
  SetDefaultButton(m_launch);
  m_cancel = new CImageButton(QStringLiteral("Cancel"), nullptr, kImageButtonHoverPush);
  m_cancel->setObjectName("cancel");
  for (CImageButton* button : {m_launch, m_cancel}) button->setMinimumWidth(84);

  auto* group = new QGroupBox(QStringLiteral("ZIP File Launch Prompt"));
  group->setFont(parvel_ui::BoldSharedFont());
  auto* grid = new QGridLayout(group);
  grid->addWidget(m_viewerRadio, 0, 0);
  grid->addWidget(m_viewerLink, 0, 1, 1, 2, Qt::AlignLeft);
  grid->addWidget(m_otherRadio, 1, 0);
  grid->addWidget(m_other, 1, 1);
  grid->addWidget(m_browse, 1, 2);
  grid->setColumnStretch(1, 1);
  // The group box's bold font is inherited by its children, so it is taken back from all but the
  // viewer radio. This has to come after the grid is filled, because a widget becomes a child of
  // the group only when it is added.
  for (QWidget* child : group->findChildren<QWidget*>()) {
    if (child == m_viewerRadio) continue;
    QFont font = child->font();
    font.setBold(false);
    child->setFont(font);
  }
  auto* top = new QHBoxLayout;
  top->addWidget(m_iconLabel, 0, Qt::AlignTop);
  top->addWidget(m_message, 1);
  auto* modes = new QHBoxLayout;
  modes->addWidget(m_launchRadio);
  modes->addWidget(m_checkoutRadio);
  modes->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_hidePrompt);
  buttons->addStretch();
  buttons->addWidget(m_launch);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(modes);
  layout->addWidget(group);
  layout->addLayout(buttons);

  // Connected to clicked, which Qt emits for a click and not for a check state set from code.
  connect(m_viewerRadio, &QAbstractButton::clicked, this, &CPromptForViewFileDlg::ChooseAssociatedViewer);
  connect(m_otherRadio, &QAbstractButton::clicked, this, &CPromptForViewFileDlg::ChooseOtherApplication);
  // The box asks to hide the prompt while the flag says to show it, so the two are opposites:
  // ticked (1) gives false.
  connect(m_hidePrompt, &QAbstractButton::clicked, this, [this] { m_promptNextTime = m_hidePrompt->GetCheck() == 0; });
  connect(m_browse, &QAbstractButton::clicked, this, &CPromptForViewFileDlg::OnBrowse);
  connect(m_other, &QComboBox::activated, this, [this](int row) { ShowProgramIcon(m_other->itemText(row), true); });
  connect(m_launch, &QAbstractButton::clicked, this, &CPromptForViewFileDlg::accept);
  connect(m_cancel, &QAbstractButton::clicked, this, &CPromptForViewFileDlg::reject);
}

void CPromptForViewFileDlg::OnInitDialog() {
  m_message->setText(QStringLiteral("View %1 using currently registered viewer or chose a different application!")
                         .arg(QFileInfo(m_fileToView).fileName()));
  // Asked once and remembered, since ApplyMode needs the program again each time the user returns
  // to the associated viewer.
  m_associatedProgram = m_lookup(m_fileToView);
  const bool hasViewer = !m_associatedProgram.isEmpty();
  if (hasViewer) {
    m_viewerLink->SetUrl(m_associatedProgram);
    m_viewerLink->setText(QFileInfo(m_associatedProgram).fileName());
  } else {
    m_viewerLink->setText(QStringLiteral("N/A"));
    m_viewerLink->setEnabled(false);
  }
  // Without a store this block is skipped, and m_viewMode keeps its initial 257.
  if (m_options) {
    m_promptNextTime = m_options->PromptOnViewCommand != 0;
    m_hidePrompt->SetCheck(m_promptNextTime ? 0 : 1);
    m_viewMode = view_prompt::InitialMode(m_options->OpenViewFileMode, hasViewer);
    // Must precede ApplyMode, which reads the combo's text to find the icon when the mode is the
    // other application.
    m_other->setEditText(QString::fromStdString(m_options->LastFileViewAssociatedProgram));
    // With no viewer the radio is disabled, so the user cannot leave the other-application mode
    // that InitialMode has chosen.
    m_viewerRadio->setEnabled(hasViewer);
    ApplyMode(m_viewMode, true);
  }
  CParvelOstrelResizeGradientDlg::OnInitDialog();
}

void CPromptForViewFileDlg::ChooseAssociatedViewer() { ApplyMode(view_prompt::kAssociatedViewer, false); }

void CPromptForViewFileDlg::ChooseOtherApplication() { ApplyMode(view_prompt::kOtherApplication, false); }

// Makes one of the two ways current. For 256 the combo and the browse button are enabled and the
// viewer link is disabled; for 257 it is the reverse. A disabled combo keeps its text, so a typed
// program survives switching back and forth. setCombo counts only for the other application, and
// the radio handlers pass false to leave the user's text alone.
void CPromptForViewFileDlg::ApplyMode(int mode, bool setCombo) {
  m_viewMode = mode;
  const bool other = mode == view_prompt::kOtherApplication;
  (other ? m_otherRadio : m_viewerRadio)->SetCheck(1);
  m_viewerLink->setEnabled(!other);
  m_browse->setEnabled(other);
  m_other->setEnabled(other);
  ShowProgramIcon(other ? m_other->currentText() : m_associatedProgram, other && setCombo);
}

void CPromptForViewFileDlg::ShowProgramIcon(const QString& program, bool setCombo) {
  // Programs carry no icon of their own here; the desktop's icon for the file stands in.
  const QFileInfo file(program);
  // An empty or missing program clears the icon, so the previous program's picture does not
  // linger. A bare name such as "less" is looked for in the working directory, not along PATH, and
  // so normally shows no icon.
  m_iconLabel->setPixmap(program.isEmpty() || !file.exists() ? QPixmap()
                                                             : QFileIconProvider().icon(file).pixmap(32, 32));
  if (setCombo) m_other->setEditText(program);
}

void CPromptForViewFileDlg::OnBrowse() {
  CXTendedFileDlg dialog(true, QString(), QString(), 0, QStringLiteral("All Files (*)|*||"), this);
  dialog.SetInitialFolder(m_browseFolder);
  dialog.SetTitle(QStringLiteral("Choose the program to view the file with"));
  // Any result but 1 leaves the folder, the combo and the icon as they were.
  if (dialog.DoModal() != 1) return;
  // Remembered in this dialog object only, so that the next browse starts where the last one
  // ended.
  m_browseFolder = QFileInfo(dialog.PathName()).absolutePath();
  ShowProgramIcon(dialog.PathName(), true);
}

void CPromptForViewFileDlg::accept() {
  if (m_options) {
    // Taken whatever the mode, without surrounding blanks: " /usr/bin/xxd " is stored as
    // "/usr/bin/xxd". An empty entry is stored too, but kept out of the history.
    const QString other = m_other->currentText().trimmed();
    view_prompt::StoreChoice(*m_options, m_viewMode, other, m_promptNextTime);
    if (!other.isEmpty()) m_other->AddToHistory(other, true);
  }
  // Called last, so the options are already updated when the caller regains control.
  CParvelOstrelResizeGradientDlg::accept();
}
