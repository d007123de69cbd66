/*
 * Builds the self-extractor dialog, fills it from the options store and hands the choices back
 * once the output path has passed its checks. The constructor only creates and connects the
 * widgets; OnInitDialog loads the stored values, and UseSkins keeps the radio buttons, the skin
 * list and m_skinMode in step. accept is the one way to a successful end: it checks the path,
 * saves the options and closes. The self-extractor itself is not written here; the caller takes
 * the path and skin mode from the dialog afterwards.
 */
#include "desk/archive/window/sfx_builder_dlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QVBoxLayout>

#include "common/settings/options_store.h"
#include "common/zip/sfx_writer.h"
#include "common/ui/widgets/help_topics.h"
#include "common/ui/widgets/image_button.h"
#include "desk/archive/logic/sfx_builder_rules.h"
#include "platform/ui/shared_font.h"

namespace {

constexpr int kBuilderTemplate = 6166;
constexpr const char* kRadioGroup = "SfxSkinsOptions";

// The box is returned without a parent; the dialog's layout adopts it at the end of the
// constructor.
QGroupBox* Group(const QString& title) {
  auto* group = new QGroupBox(title);
  group->setFont(parvel_ui::BoldSharedFont());
  return group;
}

// Children of a bold group keep the normal weight.
template <typename Widget>
Widget* Plain(Widget* widget) {
  // Setting the weight explicitly matters even if the font is not bold yet: Qt passes a parent's
  // font down only for attributes the child has not set itself, so this survives the later move
  // into a bold group.
  QFont font = widget->font();
  font.setBold(false);
  widget->setFont(font);
  return widget;
}

}  // namespace

CParvelOstrelSFXBuilder::CParvelOstrelSFXBuilder(const QString& archivePath, COptionsStore* options, QWidget* parent)
    : CParvelOstrelGradientDlg(kBuilderTemplate, parent), m_archivePath(archivePath), m_options(options) {
  setWindowTitle(QStringLiteral("Parvel Ostrel SFX"));
  auto* heading = new QLabel(QStringLiteral("Parvel Ostrel SFX\nCreate Parvel Ostrel Self-Extracting Files"));
  heading->setFont(parvel_ui::BoldSharedFont());
  auto* picture = new QLabel;
  picture->setPixmap(style()->standardIcon(QStyle::SP_DriveFDIcon).pixmap(40, 40));

  m_archive = Plain(new QLineEdit);
  m_archive->setObjectName("archive");
  // Display only: accept compares the output with m_archivePath, not with this field.
  m_archive->setReadOnly(true);
  m_output = Plain(new QLineEdit);
  m_output->setObjectName("output");
  QGroupBox* files = Group(QStringLiteral("Parvel Ostrel SFX"));
  auto* filesGrid = new QGridLayout(files);
  filesGrid->addWidget(Plain(new QLabel(QStringLiteral("ZIP File to Convert:"))), 0, 0);
  filesGrid->addWidget(m_archive, 0, 1);
  filesGrid->addWidget(Plain(new QLabel(QStringLiteral("Parvel Ostrel SFX:"))), 1, 0);
  filesGrid->addWidget(m_output, 1, 1);

  m_launch = Plain(new QLineEdit);
  m_launch->setObjectName("launch");
  m_recreate = Plain(new CImageButton(QStringLiteral("Recreate Original Folders"), nullptr, kImageButtonCheckBox));
  m_recreate->setObjectName("recreate");
  m_overwrite =
      Plain(new CImageButton(QStringLiteral("Always Overwrite Existing Files"), nullptr, kImageButtonCheckBox));
  m_overwrite->setObjectName("overwrite");
  QGroupBox* optionsGroup = Group(QStringLiteral("Parvel Ostrel SFX Options"));
  auto* optionsGrid = new QGridLayout(optionsGroup);
  optionsGrid->addWidget(Plain(new QLabel(QStringLiteral("File to Lauch:"))), 0, 0);
  optionsGrid->addWidget(m_launch, 0, 1);
  optionsGrid->addWidget(m_recreate, 1, 0, 1, 2);
  optionsGrid->addWidget(m_overwrite, 2, 0, 1, 2);

  m_noSkins = Plain(new CImageButton(QStringLiteral("Do not use Parvel Ostrel SFX Skins"), nullptr, kImageButtonRadio));
  m_noSkins->setObjectName("noSkins");
  m_noSkins->SetGroup(kRadioGroup);
  m_skins =
      Plain(new CImageButton(QStringLiteral("Convert ZIP using Parvel Ostrel SFX Skins"), nullptr, kImageButtonRadio));
  m_skins->setObjectName("skins");
  m_skins->SetGroup(kRadioGroup);
  m_skinList = Plain(new QComboBox);
  m_skinList->setObjectName("skinList");
  QGroupBox* skins = Group(QStringLiteral("Parvel Ostrel SFX Skins Options"));
  auto* skinsGrid = new QGridLayout(skins);
  skinsGrid->addWidget(m_noSkins, 0, 0, 1, 2);
  skinsGrid->addWidget(m_skins, 1, 0, 1, 2);
  skinsGrid->addWidget(Plain(new QLabel(QStringLiteral("Available Skins"))), 2, 0);
  skinsGrid->addWidget(m_skinList, 2, 1);
  skinsGrid->setColumnStretch(1, 1);

  m_build = new CImageButton(QStringLiteral("Build SFX"), nullptr, kImageButtonHoverPush);
  m_build->setObjectName("build");
  m_build->setFont(parvel_ui::BoldSharedFont());
  m_build->SetDefaultButton(true);
  SetDefaultButton(m_build);
  auto* cancel = new CImageButton(QStringLiteral("Cancel"), nullptr, kImageButtonHoverPush);
  cancel->setObjectName("cancel");
  auto* help = new CImageButton(QStringLiteral("&Help"), nullptr, kImageButtonHoverPush);
  help->setObjectName("help");
  // Without a registered handler there is nothing to show a topic, so the button stays visible but
  // disabled.
  help->setEnabled(HasHelpTopicHandler());
  for (CImageButton* button : {m_build, cancel, help}) button->setMinimumWidth(84);

  auto* top = new QHBoxLayout;
  top->addWidget(picture);
  top->addWidget(heading, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_build);
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  // Installing this layout on the dialog and adding the groups and inner layouts to it gives the
  // widgets created above their parent, and so their owner.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(files);
  layout->addWidget(optionsGroup);
  layout->addWidget(skins);
  layout->addLayout(buttons);
  setMinimumWidth(480);

  connect(m_noSkins, &QAbstractButton::clicked, this, [this] { UseSkins(false); });
  connect(m_skins, &QAbstractButton::clicked, this, [this] { UseSkins(true); });
  // The list also reports changes while it is being filled, when the mode is still 0. The test
  // keeps such changes from switching skins on; with skins in use, row 2 gives mode 3.
  connect(m_skinList, &QComboBox::currentIndexChanged, this, [this](int row) {
    if (m_skinMode != 0) m_skinMode = row + 1;
  });
  // Also runs when OnInitDialog sets the proposed name, so the path and the button's state follow
  // it without extra code. A name of blanks alone disables the button.
  connect(m_output, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_outputPath = text;
    m_build->setEnabled(!text.trimmed().isEmpty());
  });
  connect(m_build, &QAbstractButton::clicked, this, &CParvelOstrelSFXBuilder::accept);
  connect(cancel, &QAbstractButton::clicked, this, &CParvelOstrelSFXBuilder::reject);
  connect(help, &QAbstractButton::clicked, this,
          [] { ShowHelpTopic(QStringLiteral("explorer sfx_builder_dlg.html")); });
}

// Fills the controls from the options store; without a store they are left as the constructor made
// them. UseSkins has to come after the list is filled and its row set, because it derives the mode
// from the current row.
void CParvelOstrelSFXBuilder::OnInitDialog() {
  if (m_options) {
    // Table row 0 is left out, so list rows 0 to 3 stand for table rows 1 to 4. This is why the
    // mode is always the list row plus one.
    for (int row = 1; row <= 4; ++row) m_skinList->addItem(QString::fromLatin1(SfxSkinTable[row].name));
    m_archive->setText(m_archivePath);
    m_output->setText(QString::fromStdString(CSfxWriter::ProposeOutputName(m_archivePath.toStdString())));
    // The list's row and whether skins are used are kept apart, so a first-skin choice reopens as such.
    m_skinList->setCurrentIndex(std::clamp(m_options->OstrelSFXSkinIndex, 0, 3));
    m_launch->setText(QString::fromStdString(m_options->OstrelSFXSkinFileToBeLaunched));
    m_recreate->SetCheck(m_options->OstrelSFXSkinOptRecreateFolders ? 1 : 0);
    m_overwrite->SetCheck(m_options->OstrelSFXSkinOptOverwriteFiles ? 1 : 0);
    UseSkins(m_options->OstrelSFXSkinModeID != 0);
  }
  CParvelOstrelGradientDlg::OnInitDialog();
}

// Serves both the radio clicks and the initial load. Turning skins off disables the list but keeps
// its row, so turning them on again restores the earlier choice: row 2 gives mode 3, then 0, then
// 3 again.
void CParvelOstrelSFXBuilder::UseSkins(bool use) {
  (use ? m_skins : m_noSkins)->SetCheck(1);
  m_skinList->setEnabled(use);
  m_skinMode = use ? m_skinList->currentIndex() + 1 : 0;
}

QString CParvelOstrelSFXBuilder::GetStubSuffix() const { return SfxSkinTag(m_skinMode); }

// Each return before the end leaves the dialog open and the options store untouched, so a refused
// name or a "No" lets the user correct the path and try again. Agreeing to replace a file only
// lets the dialog close; nothing is deleted here.
void CParvelOstrelSFXBuilder::accept() {
  // Read again from the field because the change handler keeps the text untrimmed; callers get the
  // path without surrounding blanks.
  m_outputPath = m_output->text().trimmed();
  switch (CheckSfxOutput(m_outputPath, m_archivePath)) {
    case SfxOutputCheck::Empty:
      return;
    case SfxOutputCheck::IsTheArchive:
      QMessageBox::warning(this, windowTitle(),
                           tr("The self-extractor cannot replace the archive it is made from. Choose another name."));
      return;
    case SfxOutputCheck::Exists:
      if (QMessageBox::question(this, windowTitle(), tr("'%1' exists already. Replace it?").arg(m_outputPath)) !=
          QMessageBox::Yes)
        return;
      break;
    case SfxOutputCheck::Usable:
      break;
  }
  if (m_options) {
    // Mode and row are both stored: the third skin gives 3 and 2, and going back to no skin gives
    // 0 and 2. Loading takes only "skins or not" from the mode and the selection from the row.
    m_options->OstrelSFXSkinModeID = m_skinMode;
    m_options->OstrelSFXSkinIndex = m_skinList->currentIndex();
    m_options->OstrelSFXSkinFileToBeLaunched = m_launch->text().toStdString();
    m_options->OstrelSFXSkinOptRecreateFolders = m_recreate->GetCheck();
    m_options->OstrelSFXSkinOptOverwriteFiles = m_overwrite->GetCheck();
  }
  CParvelOstrelGradientDlg::accept();
}
