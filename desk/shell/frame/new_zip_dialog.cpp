/*
 * Asks where to save a new ZIP, with a Qt file dialog embedded beside a recent-folder list and a
 * check box that can be folded away. The constructor reads the remembered state and builds the
 * controls, and OnInitDialog fills them and sets the starting folder. Choosing a file in the
 * embedded dialog stores the result, the folder history and the settings, and then accepts the
 * outer dialog; cancelling the inner one rejects the outer one.
 */
#include "desk/shell/frame/new_zip_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/settings/history_values.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/settings_store.h"

namespace {
constexpr int kNewZipTemplate = 7100;
}  // namespace

CXTNewZIPFileDialog::CXTNewZIPFileDialog(const QString& title, const QString& filter, QWidget* parent)
    : CParvelOstrelGradientDlg(kNewZipTemplate, parent),
      m_expanded(kNewZipExpandedSetting.Read(parvel_ui::ProfileKey()) != 0),
      m_continue(kNewZipContinueSetting.Read(parvel_ui::ProfileKey()) != 0) {
  setWindowTitle(title);
  SetResizable(true);
  // Our own file dialog inside this one, so the extra controls sit beside it on every desktop.
  m_files = new QFileDialog(this, title, QString(), filter);
  m_files->setObjectName("files");
  // Makes the file dialog an ordinary child widget; with its usual window flags it would open as a
  // window of its own.
  m_files->setWindowFlags(Qt::Widget);
  // The platform's native dialog cannot be embedded in a layout, so Qt's own is needed.
  m_files->setOption(QFileDialog::DontUseNativeDialog, true);
  m_files->setAcceptMode(QFileDialog::AcceptSave);
  m_files->setFileMode(QFileDialog::AnyFile);
  m_files->setLabelText(QFileDialog::Accept, QStringLiteral("&Save ZIP"));
  // The embedded dialog asks about an existing file itself otherwise; the command asks its own question.
  m_files->setOption(QFileDialog::DontConfirmOverwrite, true);

  // The extra controls share one parent, so Toggle can show or hide them together.
  m_options = new QWidget;
  auto* recentLabel = new CTransparentStatic(QStringLiteral("Recent folders:"));
  m_recent = new CMyHistoryComboBoxExtended;
  m_recent->setObjectName("recentFolders");
  m_recent->m_keyPath = ComboHistory::GroupKey(ComboHistory::kNewArchiveGroup);
  recentLabel->setBuddy(m_recent);
  m_addFiles = new QCheckBox(QStringLiteral("Add Files Dialog"));
  m_addFiles->setObjectName("addFiles");
  auto* optionsLayout = new QHBoxLayout(m_options);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  optionsLayout->addWidget(recentLabel);
  optionsLayout->addWidget(m_recent, 1);
  optionsLayout->addWidget(m_addFiles);

  m_toggle = new CImageButton(QStringLiteral("<< Simple"));
  m_toggle->setObjectName("toggle");
  m_toggle->setMinimumWidth(110);
  auto* toggleRow = new QHBoxLayout;
  toggleRow->addWidget(m_toggle);
  toggleRow->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_files, 1);
  layout->addLayout(toggleRow);
  layout->addWidget(m_options);

  connect(m_toggle, &CImageButton::clicked, this, &CXTNewZIPFileDialog::Toggle);
  connect(m_recent, qOverload<int>(&QComboBox::activated), this, &CXTNewZIPFileDialog::OnRecentFolder);
  connect(m_files, &QFileDialog::fileSelected, this, &CXTNewZIPFileDialog::OnFileChosen);
  connect(m_files, &QFileDialog::rejected, this, &QDialog::reject);
}

void CXTNewZIPFileDialog::OnInitDialog() {
  m_addFiles->setChecked(m_continue);
  m_recent->LoadHistory();
  if (m_recent->count() > 0) {
    m_recent->setCurrentIndex(0);
    // setCurrentIndex does not send activated, which comes from the user's choice alone, so the
    // handler is called by hand.
    OnRecentFolder(0);
  }
  // Comes after the recent folder so that a proposed path overrides it.
  if (!m_proposed.isEmpty()) {
    const QFileInfo proposed(m_proposed);
    m_files->setDirectory(proposed.absolutePath());
    m_files->selectFile(proposed.fileName());
  }
  m_options->setVisible(m_expanded);
  m_toggle->setText(m_expanded ? QStringLiteral("<< Simple") : QStringLiteral("Advanced >>"));
  CParvelOstrelGradientDlg::OnInitDialog();
}

// The new state lives in the member for now; it is written when a file is chosen, so a cancelled
// dialog does not change the remembered one.
void CXTNewZIPFileDialog::Toggle() {
  m_expanded = !m_expanded;
  m_options->setVisible(m_expanded);
  m_toggle->setText(m_expanded ? QStringLiteral("<< Simple") : QStringLiteral("Advanced >>"));
  adjustSize();
}

void CXTNewZIPFileDialog::OnRecentFolder(int row) {
  const QString folder = m_recent->itemText(row);
  if (!QFileInfo(folder).isDir()) return;  // a folder that is gone changes nothing
  m_files->setDirectory(folder);
}

void CXTNewZIPFileDialog::OnFileChosen(const QString& path) {
  if (path.isEmpty()) return;
  m_chosenPath = path;
  // Counts from 1: the second filter gives 2, and a filter not found gives 0, since indexOf then
  // returns -1.
  m_chosenFilter = m_files->nameFilters().indexOf(m_files->selectedNameFilter()) + 1;
  QString folder = QFileInfo(path).absolutePath();
  // History entries end in a slash: /home/zips becomes /home/zips/, while the root stays a single
  // slash.
  if (!folder.endsWith('/')) folder += '/';
  m_recent->AddToHistory(folder, false);
  m_continue = m_addFiles->isChecked();
  const std::string key = parvel_ui::ProfileKey();
  kNewZipExpandedSetting.Write(key, m_expanded ? 1 : 0);
  kNewZipContinueSetting.Write(key, m_continue ? 1 : 0);
  // Comes last, so the path, the filter and the settings are in place when the caller resumes.
  accept();
}
