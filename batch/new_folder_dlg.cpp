/*
 * Builds the dialog that asks for a new folder's name and hands the work to
 * new_folder::MakeFolder. The constructor lays out the widgets, OnInitDialog fills in a proposed
 * name, and accept() turns the typed text into an outcome. A failed outcome goes through Refuse,
 * which records the message and shows it, while success stores the path in m_result and lets the
 * base class close the dialog.
 */
#include "batch/new_folder_dlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "batch/batch_texts.h"
#include "batch/batch_frame_services.h"
#include "batch/new_folder_rules.h"
#include "common/settings/history_values.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/static_styles.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/dialogs/warn_message_box_rules.h"
#include "platform/ui/shared_font.h"
#include "platform/ui/theme_icons.h"

namespace {
constexpr int kTemplateId = 4340;
}

// The location is normalised here, once, so that the label, Location() and every later MakeFolder
// call see the same text: "/data" becomes "/data/", and an empty location stays empty so that
// accept() can refuse it.
CNewFolderDlg::CNewFolderDlg(const QString& location, bool create, QWidget* parent, IBatchFrameServices* frame)
    : CParvelOstrelGradientDlg(kTemplateId, parent),
      m_location(QString::fromStdString(new_folder::WithTrailingSlash(location.toStdString()))),
      m_create(create),
      m_frame(frame) {
  batch_text::AddBatchTexts();
  setWindowTitle(QStringLiteral("Parvel Ostrel - Create New Folder"));
  auto* heading = new CTransparentStatic(QStringLiteral("Create New Folder..."), this, SS_CENTER);
  heading->setFont(parvel_ui::BoldSharedFont());
  auto* picture = new QLabel(this);
  picture->setPixmap(ThemeIcon("folder-new", QStyle::SP_FileDialogNewFolder).pixmap(48, 48));
  auto* locationCaption = new CTransparentStatic(QStringLiteral("Current Location:"), this);
  m_locationLabel = new CTransparentStatic(m_location, this, SS_PATHELLIPSIS);
  m_locationLabel->setObjectName(QStringLiteral("location"));
  m_locationLabel->setMinimumWidth(260);
  auto* nameCaption = new QLabel(QStringLiteral("New &Folder Name:"), this);
  nameCaption->setFont(parvel_ui::BoldSharedFont());
  m_nameBox = new CMyHistoryComboBox(this);
  m_nameBox->setObjectName(QStringLiteral("name"));
  m_nameBox->setMinimumWidth(260);
  // The "&F" in the caption works as a shortcut only through the buddy: Alt+F moves the focus to
  // the name box.
  nameCaption->setBuddy(m_nameBox);

  m_ok = new CImageButton(QStringLiteral("&OK"), this);
  m_ok->setObjectName(QStringLiteral("ok"));
  m_ok->setFont(parvel_ui::BoldSharedFont());
  m_cancel = new CImageButton(QStringLiteral("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("cancel"));
  m_help = new CImageButton(QStringLiteral("&Help"), this);
  m_help->setObjectName(QStringLiteral("help"));
  SetDefaultButton(m_ok);

  auto* grid = new QGridLayout;
  grid->setVerticalSpacing(10);
  grid->addWidget(locationCaption, 0, 0);
  grid->addWidget(m_locationLabel, 0, 1);
  grid->addWidget(nameCaption, 1, 0);
  grid->addWidget(m_nameBox, 1, 1);
  // Spare width goes to the column with the path and the name box; the captions keep their own
  // width.
  grid->setColumnStretch(1, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(picture, 0, Qt::AlignTop);
  body->addLayout(grid, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_help);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading);
  layout->setSpacing(12);
  layout->addLayout(body);
  layout->addStretch(1);
  layout->addLayout(buttons);

  connect(m_ok, &QAbstractButton::clicked, this, &CNewFolderDlg::accept);
  connect(m_cancel, &QAbstractButton::clicked, this, &CNewFolderDlg::reject);
  connect(m_help, &QAbstractButton::clicked, this, [this] {
    if (m_frame) m_frame->OnHelpTopics();
  });
  // Only emptiness is checked while typing. A name such as ".." or "a/b" leaves OK enabled and is
  // refused in accept().
  connect(m_nameBox, &QComboBox::editTextChanged, this,
          [this](const QString& text) { m_ok->setEnabled(!text.isEmpty()); });
}

void CNewFolderDlg::OnInitDialog() {
  // The history's key is set before the first AddToHistory call below.
  m_nameBox->m_keyPath = ComboHistory::GroupKey("NewFolderNameHistory");
  m_nameBox->AddToHistory(QStringLiteral("NewFolder"), false);
  m_nameBox->setEditText(QStringLiteral("NewFolder"));
  m_nameBox->setFocus();
  // The proposal is selected so that the first typed character replaces it. A combo box that is
  // not editable has no line edit, hence the test.
  if (m_nameBox->lineEdit()) m_nameBox->lineEdit()->selectAll();
  CParvelOstrelGradientDlg::OnInitDialog();
}

// The text is stored in m_error first, so LastError() has it on both paths. With a sink set, the
// sink gets the text and no modal box opens; otherwise the box blocks until it is answered.
void CNewFolderDlg::Refuse(int messageId, const QString& argument) {
  m_error = FormatWarnMessage(CStringTable::Load(messageId), argument, -1);
  if (m_errorSink) {
    m_errorSink(m_error);
    return;
  }
  CWarnMessageBoxOnOff box(batch_text::WarningHeadline, messageId, "NewFolderNotCreated", this, argument, -1, true, 1);
  box.DoModal();
}

void CNewFolderDlg::accept() {
  // Longer input is cut without a message: of 300 characters the first 259 are used, for the
  // history as well as for the folder.
  const QString name = m_nameBox->currentText().left(259);
  // This comes before the checks, so a name that is refused below is handed to the history too.
  m_nameBox->AddToHistory(name, false);
  std::string result;
  // Each refusal returns without calling the base accept(), which is what keeps the dialog open,
  // and leaves m_result untouched.
  switch (new_folder::MakeFolder(m_location.toStdString(), name.toStdString(), m_create, &result)) {
    case new_folder::kNoLocation:
      Refuse(batch_text::NewFolderNoLocation, QString());
      return;
    case new_folder::kBadName:
      Refuse(batch_text::NewFolderBadName, name);
      return;
    case new_folder::kNotCreated:
      // MakeFolder leaves the composed path in result when creation fails, so the message can name
      // the whole path. For a bad name result is empty, which is why that case passes the typed
      // name.
      Refuse(batch_text::NewFolderNotCreated, QString::fromStdString(result));
      return;
    case new_folder::kMade:
      break;
  }
  m_result = QString::fromStdString(result);
  CParvelOstrelGradientDlg::accept();
}
