/*
 * Adds the extract options to the folder picker and moves them between the options store and the
 * widgets. The constructor only builds the widgets; OnInitDialog copies store to members to
 * widgets, and OnFolderAccepted copies widgets to members and back to the store. The getters read
 * the members, so until OnFolderAccepted has run they give the opening values. The selection mode
 * is the exception, as a click on a radio button changes it at once.
 */
#include "common/ui/dialogs/extract_to_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/settings/options_store.h"
#include "common/ui/dialogs/extract_to_rules.h"

namespace {
constexpr int kTemplateId = 4070;
}

CXTendedUnZipToDlg::CXTendedUnZipToDlg(const QString& initialFolder, COptionsStore* options, QWidget* parent)
    : CFolderPickerDlg(kTemplateId, initialFolder, tr("&UnZIP"), parent), m_options(options) {
  auto* extractGroup = new QGroupBox(tr("Extract Options"), this);
  m_recurseBox = new QCheckBox(tr("Recursive In Folders"), extractGroup);
  m_recurseBox->setObjectName("recurse");
  m_recreateBox = new QCheckBox(tr("Recreate Original Directories"), extractGroup);
  m_recreateBox->setObjectName("recreate");
  m_openBox = new QCheckBox(tr("&Open UnZIP Folder"), extractGroup);
  m_openBox->setObjectName("openFolder");
  m_overwrite = new QComboBox(extractGroup);
  m_overwrite->setObjectName("overwrite");
  // Only the row number is translated, so this order must match kOverwriteModes: row 0 is mode 3,
  // row 1 mode 0, row 2 mode 2.
  m_overwrite->addItems({tr("Always Overwrite"), tr("Always Prompt"), tr("Always Skip")});
  auto* extractLayout = new QVBoxLayout(extractGroup);
  extractLayout->addWidget(m_recurseBox);
  extractLayout->addWidget(m_recreateBox);
  extractLayout->addWidget(m_openBox);
  auto* overwriteRow = new QHBoxLayout;
  auto* overwriteLabel = new QLabel(tr("Existing files:"), extractGroup);
  overwriteLabel->setBuddy(m_overwrite);
  overwriteRow->addWidget(overwriteLabel);
  overwriteRow->addWidget(m_overwrite, 1);
  extractLayout->addLayout(overwriteRow);

  auto* whichGroup = new QGroupBox(tr("Files to Extract"), this);
  m_which = new QButtonGroup(this);
  m_which->setObjectName("UnZipRadioOptions");
  const struct {
    const char* text;
    const char* name;
    int mode;
  } kRadios[] = {{"Extract all files", "allFiles", 768},
                 {"Extract selected files", "selectedFiles", 769},
                 {"Extract using filter", "filterFiles", 770}};
  auto* whichLayout = new QVBoxLayout(whichGroup);
  for (const auto& radio : kRadios) {
    auto* button = new QRadioButton(tr(radio.text), whichGroup);
    button->setObjectName(radio.name);
    // The mode doubles as the button id: idClicked delivers it and button(mode) finds the radio
    // again. The numbers in the table must therefore equal the kExtract constants.
    m_which->addButton(button, radio.mode);
    whichLayout->addWidget(button);
  }
  m_filter = new QLineEdit(whichGroup);
  m_filter->setObjectName("filter");
  whichLayout->addWidget(m_filter);

  auto* row = new QHBoxLayout;
  row->addWidget(extractGroup, 1);
  row->addWidget(whichGroup, 1);
  ExtraArea()->addLayout(row);

  // idClicked answers clicks but not setChecked, so OnInitDialog has to set the filter box's state
  // and focus itself.
  connect(m_which, &QButtonGroup::idClicked, this, [this](int mode) {
    m_selectionMode = mode;
    m_filter->setEnabled(mode == kExtractFilteredFiles);
    if (mode == kExtractFilteredFiles) m_filter->setFocus();
  });
}

void CXTendedUnZipToDlg::OnInitDialog() {
  if (m_options) {
    m_overwriteMode = m_options->ExtractOverWriteFilesMode;
    m_selectionMode = m_options->ExtractFilesMode;
    m_recurse = m_options->ExtractRecurseFlag != 0;
    m_recreateFolders = m_options->ExtractRecreateFolders != 0;
    m_openFolder = m_options->ExtractOpenUnZipFolder != 0;
    m_filterText = QString::fromStdString(m_options->ExtractFilesFilterString);
  }
  m_which->button(kExtractSelectedFiles)->setEnabled(m_selectedOffered);
  m_selectedStandsIn = !m_selectedOffered && m_selectionMode == kExtractSelectedFiles;
  if (m_selectedStandsIn) m_selectionMode = kExtractAllFiles;
  m_recurseBox->setChecked(m_recurse);
  m_recreateBox->setChecked(m_recreateFolders);
  m_openBox->setChecked(m_openFolder);
  // A mode without a row, such as 1, gives -1 and leaves the combo without a selection;
  // OnFolderAccepted then keeps that mode unless the user picks a row.
  m_overwrite->setCurrentIndex(OverwriteRowOfMode(m_overwriteMode));
  m_filter->setText(m_filterText);
  m_filter->setEnabled(m_selectionMode == kExtractFilteredFiles);
  // A stored mode other than the three has no button, and then no radio gets checked here.
  if (QAbstractButton* radio = m_which->button(m_selectionMode)) radio->setChecked(true);
  CFolderPickerDlg::OnInitDialog();
  if (m_selectionMode == kExtractFilteredFiles) m_filter->setFocus();
}

QString CXTendedUnZipToDlg::FileSpecification() const {
  return ExtractFileSpecification(m_selectionMode, m_filterText);
}

void CXTendedUnZipToDlg::OnFolderAccepted() {
  if (m_overwrite->currentIndex() >= 0) m_overwriteMode = OverwriteModeOfRow(m_overwrite->currentIndex());
  m_recurse = m_recurseBox->isChecked();
  m_recreateFolders = m_recreateBox->isChecked();
  m_openFolder = m_openBox->isChecked();
  // Accepting with all files also replaces the remembered filter text with "*.*", which the next
  // dialog on the same store shows in its box. For the selected files the typed text is kept,
  // although FileSpecification then returns nothing.
  m_filterText = m_selectionMode == kExtractAllFiles ? QStringLiteral("*.*") : m_filter->text().trimmed();
  if (!m_options) return;
  m_options->ExtractOverWriteFilesMode = m_overwriteMode;
  m_options->ExtractFilesMode =
      m_selectedStandsIn && m_selectionMode == kExtractAllFiles ? kExtractSelectedFiles : m_selectionMode;
  m_options->ExtractRecurseFlag = m_recurse ? 1 : 0;
  m_options->ExtractRecreateFolders = m_recreateFolders ? 1 : 0;
  m_options->ExtractOpenUnZipFolder = m_openFolder ? 1 : 0;
  m_options->ExtractFilesFilterString = m_filterText.toStdString();
}
