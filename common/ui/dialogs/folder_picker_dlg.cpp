/*
 * Runs a dialog in which a folder tree and an editable box of recent folders follow each other.
 * Choosing in the tree writes the path into the box, and choosing a usable recent folder moves the
 * tree. The box's text is what counts: accept() classifies it with CheckDestinationFolder, may
 * create the folder, and only then records the choice, saves the history and closes. Derived
 * dialogs step in through OperationMakesTheFolder and OnFolderAccepted.
 */
#include "common/ui/dialogs/folder_picker_dlg.h"

#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/ui/dialogs/extract_to_rules.h"
#include "common/ui/dialogs/profile_history.h"
#include "common/ui/dialogs/profile_history_combo_box.h"
#include "common/ui/widgets/dialog_buttons.h"

CFolderPickerDlg::CFolderPickerDlg(int templateId, const QString& initialFolder, const QString& okText, QWidget* parent)
    : CParvelOstrelGradientDlg(templateId, parent), m_initialFolder(initialFolder) {
  SetResizable(true);
  m_model = new QFileSystemModel(this);
  // AllDirs without a files flag keeps files out of the tree; hidden folders are listed too.
  m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  m_model->setRootPath(QDir::rootPath());
  m_tree = new QTreeView(this);
  m_tree->setObjectName("folders");
  m_tree->setModel(m_model);
  // Column 0 is the name; the model's other columns are hidden, so the header has nothing left to
  // tell.
  for (int column = 1; column < m_model->columnCount(); ++column) m_tree->hideColumn(column);
  m_tree->header()->hide();
  m_tree->setMinimumSize(420, 220);

  m_folderBox = new CProfileHistoryComboBox(this);
  m_folderBox->setObjectName("folderBox");
  m_folderBox->SetMaxEntries(CProfileHistory::kFolderMaximum);
  m_folderBox->SetVisibleRows(20);
  m_folderBox->SetExistingOnly(true);
  auto* label = new QLabel(tr("Folder &name:"), this);
  label->setBuddy(m_folderBox);
  m_ok = MakeDefaultOkButton(okText, this);
  auto* cancel = MakeCancelButton(this);

  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(label);
  folderRow->addWidget(m_folderBox, 1);
  m_extra = new QVBoxLayout;
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tree, 1);
  layout->addLayout(folderRow);
  layout->addLayout(m_extra);
  layout->addLayout(buttons);

  // This only sets the edit text, which does not emit activated, so the two handlers cannot call
  // each other in a circle.
  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
    if (index.isValid()) m_folderBox->setEditText(QDir::toNativeSeparators(m_model->filePath(index)));
  });
  connect(m_folderBox, &QComboBox::activated, this, [this](int row) {
    const QString folder = m_folderBox->itemText(row);
    // A recent folder may have become unusable since it was stored; then the tree stays where it
    // is and the text waits for accept() to judge it.
    if (CheckDestinationFolder(folder) == DestinationCheck::Usable) ShowFolder(folder);
  });
  connect(m_ok, &QPushButton::clicked, this, &CFolderPickerDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CFolderPickerDlg::reject);
}

CFolderPickerDlg::~CFolderPickerDlg() = default;

// The history must be loaded before the initial folder is shown. The tree opens at the initial
// folder, but the box keeps the most recent folder; the initial folder becomes the text only when
// the box would be empty.
void CFolderPickerDlg::OnInitDialog() {
  m_folderBox->LoadHistory(CProfileHistory::kFolderSection, CProfileHistory::kFolderPrefix, true);
  if (m_folderBox->count() > 0) m_folderBox->setEditText(m_folderBox->itemText(0));
  if (CheckDestinationFolder(m_initialFolder) == DestinationCheck::Usable) {
    // ShowFolder overwrites the edit text, so the text is taken before the call and put back after
    // it.
    const QString text = m_folderBox->currentText();
    ShowFolder(m_initialFolder);
    if (!text.isEmpty()) m_folderBox->setEditText(text);
  }
  setWindowTitle(m_title.isEmpty() ? tr("Select Folder") : m_title);
  m_folderBox->setFocus();
  CParvelOstrelGradientDlg::OnInitDialog();
}

void CFolderPickerDlg::ShowFolder(const QString& folder) {
  const QModelIndex index = m_model->index(QDir(folder).absolutePath());
  if (index.isValid()) {
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
  }
  // Needed even after the tree has moved: with an invalid index, or one that is already current,
  // currentChanged does not fire and the box would keep its old text.
  m_folderBox->setEditText(QDir::toNativeSeparators(QDir(folder).absolutePath()));
}

// Each refusal returns before anything is recorded or saved, so the dialog stays open with the
// typed text. Leaving the switch means that the folder exists or that the operation will make it.
void CFolderPickerDlg::accept() {
  const QString text = m_folderBox->currentText().trimmed();
  switch (CheckDestinationFolder(text)) {
    case DestinationCheck::Usable:
      break;
    case DestinationCheck::NotAFolder:
      QMessageBox::warning(this, windowTitle(), tr("'%1' is a file, not a folder.").arg(text));
      return;
    case DestinationCheck::Missing:
      // Skips both the question and the creation; the chosen path may then name a folder that does
      // not exist yet.
      if (OperationMakesTheFolder()) break;
      if (QMessageBox::question(this, windowTitle(),
                                tr("The folder '%1' does not exist. Do you want to create it?").arg(text)) !=
          QMessageBox::Yes)
        return;
      // mkpath also makes the missing parents, so "/a/b/c" works when only "/a" exists.
      if (!QDir().mkpath(text)) {
        QMessageBox::warning(this, windowTitle(), tr("The folder '%1' could not be created.").arg(text));
        return;
      }
      break;
    case DestinationCheck::Unreachable:
      QMessageBox::warning(this, windowTitle(),
                           tr("The folder '%1' cannot be created: '%2' is not a folder you can write to.")
                               .arg(text, QDir::toNativeSeparators(NearestExistingLevel(text))));
      return;
    case DestinationCheck::Empty:
      QMessageBox::warning(this, windowTitle(), tr("Type or choose a folder."));
      return;
  }
  // A relative text is resolved against the current directory here. The box gets the absolute form
  // before SaveHistory, so the history does not depend on where the program was started.
  m_chosenFolder = QDir(text).absolutePath();
  m_folderBox->setEditText(QDir::toNativeSeparators(m_chosenFolder));
  m_folderBox->SaveHistory(true);
  // Called after ChosenFolder() is set and before the dialog closes, so an override can read both
  // the folder and its own controls.
  OnFolderAccepted();
  CParvelOstrelGradientDlg::accept();
}
