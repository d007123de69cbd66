/*
 * Builds the dialog in its constructor, keeps the destination box and the folder tree in step, and
 * reads and writes the choices through one settings store. A folder picked in the tree becomes the
 * box's text; a history entry or the sync button sends the text back to the tree. Clicks on the
 * options change m_options at once, while the store is written when the object is destroyed.
 * Placement takes its own path: restored in OnInitDialog, saved in done().
 */
#include "batch/unzip_to_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "batch/batch_frame_rules.h"
#include "batch/batch_texts.h"
#include "batch/folder_panel.h"
#include "batch/batch_frame_services.h"
#include "batch/new_folder_dlg.h"
#include "common/ui/widgets/dialog_buttons.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "platform/ui/window_state.h"
#include "platform/ui/theme_icons.h"

namespace {
constexpr int kTemplateId = 4318;
}

CUnZipToPropertyPg::CUnZipToPropertyPg(const QString& initialFolder, QWidget* parent, IBatchFrameServices* frame,
                                       registry::Store store)
    : CParvelOstrelGradientDlg(kTemplateId, parent),
      m_frame(frame),
      m_store(std::move(store)),
      m_initialFolder(initialFolder) {
  batch_text::AddBatchTexts();
  // Reads from m_store because the parameter store was moved from in the initializer list. It must
  // come before the option buttons are made, since their first state is taken from m_options.
  m_options.Load(m_store);
  setWindowTitle(QStringLiteral("Parvel Ostrel - UnZip"));
  SetResizable(true);
  SetKeepsPlacement(false);

  m_box = new CMyHistoryComboBoxExtended(this);
  m_box->setObjectName(QStringLiteral("destination"));
  m_box->m_keyPath = kUnZipPathsKey;
  auto* sync = new QPushButton(ThemeIcon("view-refresh", QStyle::SP_BrowserReload), QString(), this);
  sync->setToolTip(
      QStringLiteral("Press the button to syncronize the tree view path when you modify the path, or press enter!"));
  m_tree = new CShellFolderTree(this);
  auto* newFolder =
      new QPushButton(ThemeIcon("folder-new", QStyle::SP_FileDialogNewFolder), QStringLiteral("New Folder"), this);
  newFolder->setObjectName(QStringLiteral("newFolder"));
  newFolder->setToolTip(CStringTable::Load(batch_text::NewFolderTip));

  auto* scopeGroup = new QGroupBox(QStringLiteral("Extraction Options"), this);
  m_scope = new QButtonGroup(this);
  auto* scopeLayout = new QVBoxLayout(scopeGroup);
  for (const char* text : {"Extract all files", "Extract selected files", "Extract files using filter"}) {
    auto* radio = new QRadioButton(QString::fromLatin1(text), scopeGroup);
    // The id is worked out before the button joins the group, so the three get 0, 1 and 2, the
    // values ScopeButton() takes.
    m_scope->addButton(radio, m_scope->buttons().size());
    scopeLayout->addWidget(radio);
  }
  m_scope->button(0)->setChecked(true);
  m_scope->button(1)->setEnabled(false);
  m_scope->button(2)->setEnabled(false);
  m_filter = new QLineEdit(QStringLiteral("*.*"), scopeGroup);
  m_filter->setEnabled(false);
  scopeLayout->addWidget(m_filter);

  auto* overwriteGroup = new QGroupBox(QStringLiteral("Overwrite Options"), this);
  m_overwrite = new QButtonGroup(this);
  auto* overwriteLayout = new QVBoxLayout(overwriteGroup);
  // The second value of each pair is both the button's id and the number kept in
  // m_options.overwrite. It is not the position: the second button has id 3, the third id 2.
  for (const auto& [text, mode] : {std::pair{"Prompt before overwrite", 0}, std::pair{"Always overwrite files", 3},
                                   std::pair{"Always skip existing files", 2}}) {
    auto* radio = new QRadioButton(QString::fromLatin1(text), overwriteGroup);
    m_overwrite->addButton(radio, mode);
    overwriteLayout->addWidget(radio);
  }
  // button() returns null for an id the group does not have. With a loaded value of 1 no button
  // would be checked, and the 1 would stay in m_options until the user clicks one.
  if (QAbstractButton* chosen = m_overwrite->button(m_options.overwrite)) chosen->setChecked(true);
  overwriteLayout->addStretch(1);

  auto* detailsGroup = new QGroupBox(QStringLiteral("UnZIP Folder Details"), this);
  auto* detailsLayout = new QVBoxLayout(detailsGroup);
  m_recurse = new QCheckBox(QStringLiteral("Recursive Extraction"), detailsGroup);
  m_recreate = new QCheckBox(QStringLiteral("Recreate Original Paths"), detailsGroup);
  m_open = new QCheckBox(QStringLiteral("&Open UnZIP Folder"), detailsGroup);
  // Any nonzero setting counts as on. The toggled handlers are connected further down, so setting
  // the boxes here does not write back: a loaded 2 stays 2 until the box is toggled, which stores
  // 0.
  m_recurse->setChecked(m_options.recurse != 0);
  m_recreate->setChecked(m_options.recreateFolders != 0);
  m_open->setChecked(m_options.openFolder != 0);
  for (QCheckBox* box : {m_recurse, m_recreate, m_open}) detailsLayout->addWidget(box);
  detailsLayout->addStretch(1);

  QPushButton* unzip = MakeDefaultOkButton(QStringLiteral("UnZIP"), this);
  unzip->setToolTip(QStringLiteral("Press the UnZIP Files to Extract to the selected folder"));
  QPushButton* cancel = MakeCancelButton(this);
  auto* help = new QPushButton(QStringLiteral("&Help"), this);

  auto* boxRow = new QHBoxLayout;
  boxRow->addWidget(m_box, 1);
  boxRow->addWidget(sync);
  auto* options = new QHBoxLayout;
  options->addWidget(scopeGroup);
  options->addWidget(overwriteGroup);
  options->addWidget(detailsGroup);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(newFolder);
  buttons->addStretch(1);
  buttons->addWidget(help);
  buttons->addWidget(unzip);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Browse for UnZIP Destination..."), this));
  layout->addLayout(boxRow);
  layout->addWidget(m_tree, 1);
  layout->addLayout(options);
  layout->addLayout(buttons);
  m_tree->setMinimumHeight(220);

  connect(unzip, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] {
    if (m_frame) m_frame->OnHelpTopics();
  });
  connect(sync, &QPushButton::clicked, this, &CUnZipToPropertyPg::OnSyncTree);
  connect(newFolder, &QPushButton::clicked, this, &CUnZipToPropertyPg::OnNewFolder);
  // The two directions do not chase each other: setEditText does not emit activated, which Qt
  // sends when the user picks an entry.
  connect(m_tree, &CShellFolderTree::folderSelected, m_box, &QComboBox::setEditText);
  connect(m_box, &QComboBox::activated, this, [this] { m_tree->SelectPath(m_box->currentText()); });
  connect(m_overwrite, &QButtonGroup::idClicked, this, [this](int mode) { m_options.overwrite = mode; });
  connect(m_recurse, &QCheckBox::toggled, this, [this](bool on) { m_options.recurse = on ? 1 : 0; });
  connect(m_recreate, &QCheckBox::toggled, this, [this](bool on) { m_options.recreateFolders = on ? 1 : 0; });
  connect(m_open, &QCheckBox::toggled, this, [this](bool on) { m_options.openFolder = on ? 1 : 0; });
}

// Runs after the dialog has closed, whatever its result, so a caller can still read Options()
// before this. Code that reads the store while the object lives sees the earlier values.
CUnZipToPropertyPg::~CUnZipToPropertyPg() { m_options.Save(m_store); }

QAbstractButton* CUnZipToPropertyPg::ScopeButton(int which) const { return m_scope->button(which); }

void CUnZipToPropertyPg::OnInitDialog() {
  CParvelOstrelGradientDlg::OnInitDialog();
  parvel_ui::RestoreWindowPlacement(*this, m_store, kBatchProgramKeyPath, kPlacementName);
  // The folder is set from the event loop, 50 ms after this method. With this as the timer's
  // context, Qt drops the call if the dialog is destroyed first. An empty initial folder leaves
  // box and tree as they are.
  QTimer::singleShot(50, this, [this] {
    if (m_initialFolder.isEmpty()) return;
    m_box->setEditText(m_initialFolder);
    m_tree->SelectPath(m_initialFolder);
  });
}

// QDialog's accept() and reject() both end here, so the placement is kept for either. It is saved
// before the base class closes the window.
void CUnZipToPropertyPg::done(int result) {
  parvel_ui::SaveWindowPlacement(*this, m_store, kBatchProgramKeyPath, kPlacementName);
  CParvelOstrelGradientDlg::done(result);
}

// Blanks at both ends are dropped, so "  /tmp/out " gives "/tmp/out". The result can be empty,
// which the caller has to handle.
QString CUnZipToPropertyPg::Destination() const { return m_box->currentText().trimmed(); }

// At most 259 characters are looked up: a text of 300 is searched by its first 259, while the box
// keeps the whole text.
void CUnZipToPropertyPg::OnSyncTree() { m_tree->SelectPath(m_box->currentText().left(259)); }

// An empty path means "nothing made" throughout: a dialog left without IDOK and a runner that
// returns an empty string both leave box and tree alone.
void CUnZipToPropertyPg::OnNewFolder() {
  const QString location = m_tree->CurrentPath();
  if (location.isEmpty()) {
    CWarnMessageBoxOnOff box(batch_text::WarningHeadline, batch_text::SelectFolderFirst, "SelectFolder", this,
                             QString(), -1, true, 0);
    box.DoModal();
    return;
  }
  QString made;
  // A runner set by SetNewFolderRunner replaces the dialog altogether, so no nested modal loop
  // starts here.
  if (m_newFolder) {
    made = m_newFolder(location);
  } else {
    CNewFolderDlg dialog(location, true, nullptr, m_frame);
    if (dialog.DoModal() == IDOK) made = dialog.ResultPath();
  }
  if (made.isEmpty()) return;
  m_box->setEditText(made);
  m_tree->SelectPath(made);
}
