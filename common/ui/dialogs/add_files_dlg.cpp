/*
 * Lets the user choose files and folders to add to an archive, together with the options of the
 * add. The constructor builds and connects the widgets, OnInitDialog fills them from the options
 * and the starting folder, and accept turns the selection or the typed names into the result
 * members. The pieces share m_folder, which ChangeFolder alone sets and against which names are
 * resolved. What SetSelectedItem and SetRecentFoldersKey leave behind is read in OnInitDialog, so
 * they have to be called before it. The add-files settings are written back in accept only.
 */
#include "common/ui/dialogs/add_files_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/ui/widgets/dialog_buttons.h"
#include "common/settings/history_values.h"
#include "common/settings/options_store.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "platform/ui/settings_store.h"

namespace {

constexpr int kTemplateId = 3700;
constexpr int IDS_DOS_NAMES_HEADLINE = 673;
constexpr int IDS_DOS_NAMES_MESSAGE = 674;

// The row number is the combo's index, and the filter handler uses it to look up the patterns.
// Patterns are parted by exactly one space, as the split keeps empty parts.
const struct {
  const char* name;
  const char* patterns;
} kFileTypes[] = {
    {"All Files", "*"}, {"Text Files", "*.TXT *.txt"}, {"HTML Files", "*.htm*"}, {"Executable Files", "*.exe"}};

// Keeps the table's order, so a combo index is also a row number of the table. The indexes that
// accept reports rely on this.
void FillCombo(QComboBox* combo, std::span<const AddFilesOptionRow> table) {
  for (const AddFilesOptionRow& row : table) combo->addItem(QString::fromUtf8(row.text));
}

}  // namespace

CXTAddFilesDialog::CXTAddFilesDialog(const QString& caption, QWidget* parent)
    : CParvelOstrelGradientDlg(kTemplateId, parent), m_caption(caption) {
  CStringTable::Add({{IDS_DOS_NAMES_HEADLINE, "Feature Warning - Please be advised!"},
                     {IDS_DOS_NAMES_MESSAGE,
                      "This Feature will convert selected File Names to 8.3 Old MsDos Format! Press Yes to "
                      "acknowledge and continue, Press No to disable the Feature!"}});
  // Only read here; OnInitDialog applies it once the widgets exist.
  m_expanded = kAddFilesExpansion.Read(parvel_ui::ProfileKey()) != 0;
  SetResizable(true);

  m_model = new QFileSystemModel(this);
  m_model->setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  // Files that do not match the chosen type are left out of the list; by default the model would
  // show them greyed.
  m_model->setNameFilterDisables(false);

  m_lookIn = new QLineEdit(this);
  m_lookIn->setObjectName("lookIn");
  auto* up = new QPushButton(tr("&Up"), this);
  up->setObjectName("up");
  m_list = new QTreeView(this);
  m_list->setObjectName("files");
  m_list->setModel(m_model);
  m_list->setRootIsDecorated(false);
  // With no expanding and no root decoration the tree view works as a flat list of one folder.
  m_list->setItemsExpandable(false);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setSortingEnabled(true);
  m_list->sortByColumn(0, Qt::AscendingOrder);
  m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_list->setMinimumSize(520, 220);
  m_fileName = new QLineEdit(this);
  m_fileName->setObjectName("fileName");
  m_fileType = new QComboBox(this);
  m_fileType->setObjectName("fileType");
  for (const auto& type : kFileTypes) m_fileType->addItem(QString::fromUtf8(type.name));
  m_recent = new CMyHistoryComboBoxExtended(this);
  m_recent->setObjectName("recentFolders");
  // The default place of the history. SetRecentFoldersKey may replace it until LoadHistory runs in
  // OnInitDialog.
  m_recent->m_keyPath = ComboHistory::GroupKey(ComboHistory::kAddFilesGroup);

  auto* names = new QGridLayout;
  // The buddy makes the underlined letter of a label move the focus to its field, so Alt+N goes to
  // the file name.
  const auto addRow = [&](int row, const QString& label, QWidget* field) {
    auto* text = new QLabel(label, this);
    text->setBuddy(field);
    names->addWidget(text, row, 0);
    names->addWidget(field, row, 1);
  };
  addRow(0, tr("File &name:"), m_fileName);
  addRow(1, tr("Files of &type:"), m_fileType);
  addRow(2, tr("Recent &folders:"), m_recent);
  names->setColumnStretch(1, 1);

  m_optionsArea = new QGroupBox(tr("Options"), this);
  m_optionsArea->setObjectName("optionsArea");
  m_action = new QComboBox(m_optionsArea);
  m_action->setObjectName("action");
  FillCombo(m_action, kAddFilesActions);
  m_level = new QComboBox(m_optionsArea);
  m_level->setObjectName("level");
  FillCombo(m_level, kAddFilesLevels);
  m_subfolders = new QCheckBox(tr("Include &Subfolders"), m_optionsArea);
  m_subfolders->setObjectName("subfolders");
  m_fullPath = new QCheckBox(tr("&Save Full Path Info"), m_optionsArea);
  m_fullPath->setObjectName("fullPath");
  m_dosNames = new QCheckBox(tr("Force filenames in 8.3 format"), m_optionsArea);
  m_dosNames->setObjectName("dosNames");
  m_encryption = new QCheckBox(tr("Use Encryption when Adding Files"), m_optionsArea);
  m_encryption->setObjectName("encryption");
  m_encryptionHint = new QLabel(
      tr("A Dialog will Open to enter the password and the encryption type to use - ZIP or AES"), m_optionsArea);
  m_encryptionHint->setWordWrap(true);
  auto* options = new QGridLayout(m_optionsArea);
  options->addWidget(new QLabel(tr("Action:"), m_optionsArea), 0, 0);
  options->addWidget(m_action, 0, 1);
  options->addWidget(new QLabel(tr("Compression:"), m_optionsArea), 1, 0);
  options->addWidget(m_level, 1, 1);
  options->addWidget(m_subfolders, 0, 2);
  options->addWidget(m_fullPath, 1, 2);
  options->addWidget(m_dosNames, 2, 2);
  options->addWidget(m_encryption, 3, 0, 1, 2);
  options->addWidget(m_encryptionHint, 4, 0, 1, 3);
  options->setColumnStretch(1, 1);

  m_toggle = new QPushButton(this);
  m_toggle->setObjectName("toggle");
  // The options area hidden, the action it holds still decides what the add stores.
  m_actionInUse = new QLabel(this);
  m_actionInUse->setObjectName("actionInUse");
  // Text 191 of the string table, when there is one, replaces the default caption.
  m_ok = MakeDefaultOkButton(CStringTable::Load(191).isEmpty() ? tr("Add to ZIP") : CStringTable::Load(191), this);
  auto* cancel = MakeCancelButton(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(tr("Look in:"), this));
  top->addWidget(m_lookIn, 1);
  top->addWidget(up);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_toggle);
  buttons->addWidget(m_actionInUse);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_list, 1);
  layout->addLayout(names);
  layout->addWidget(m_optionsArea);
  layout->addLayout(buttons);

  connect(up, &QPushButton::clicked, this, [this] {
    // At the root cdUp fails and the folder stays as it is.
    QDir folder(m_folder);
    if (folder.cdUp()) ChangeFolder(folder.absolutePath());
  });
  connect(m_lookIn, &QLineEdit::returnPressed, this, [this] { ChangeFolder(m_lookIn->text()); });
  connect(m_list, &QTreeView::activated, this, &CXTAddFilesDialog::OnActivated);
  // The rows were added before this connection, so no filter is set at first and the model shows
  // everything, just as "*" would. Row -1 means that no entry is current.
  connect(m_fileType, &QComboBox::currentIndexChanged, this, [this](int row) {
    if (row >= 0) m_model->setNameFilters(QString::fromUtf8(kFileTypes[row].patterns).split(' '));
  });
  connect(m_recent, &QComboBox::activated, this, &CXTAddFilesDialog::OnRecentFolder);
  // Connected to clicked, not toggled, so the warning comes only when the user ticks the box and
  // not when code calls setChecked.
  connect(m_dosNames, &QCheckBox::clicked, this, &CXTAddFilesDialog::OnForceDosNames);
  connect(m_encryption, &QCheckBox::toggled, m_encryptionHint, &QLabel::setEnabled);
  connect(m_toggle, &QPushButton::clicked, this, &CXTAddFilesDialog::Toggle);
  connect(m_ok, &QPushButton::clicked, this, &CXTAddFilesDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &CXTAddFilesDialog::reject);
  // Must come after setModel, which gives the view a new selection model. One chosen name is shown
  // bare and several are quoted, as in "a.txt" "b.txt", the form that accept can read back.
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    QStringList quoted;
    for (const QString& name : SelectedNames()) quoted << '"' + name + '"';
    m_fileName->setText(quoted.size() == 1 ? SelectedNames().front() : quoted.join(' '));
  });
}

CXTAddFilesDialog::~CXTAddFilesDialog() = default;

void CXTAddFilesDialog::OnInitDialog() {
  // Without options the check boxes stay off and both combos stay on their first row.
  if (m_options) {
    m_subfolders->setChecked(m_options->ZipRecursive != 0);
    m_fullPath->setChecked(m_options->AddFilesIndexInCombo != 0);
    m_dosNames->setChecked(m_options->ForceDosNames != 0);
    m_action->setCurrentIndex(AddFilesOptionIndex(kAddFilesActions, m_options->AddFilesActionIndexInCombo));
    m_level->setCurrentIndex(AddFilesOptionIndex(kAddFilesLevels, m_options->CompressionIndexInCombo));
    m_encryption->setChecked(m_options->EncryptionUsed != 0);
  }
  // Needed besides the toggled connection: a box that was off and stays off sends no signal, and
  // the hint would remain enabled.
  m_encryptionHint->setEnabled(m_encryption->isChecked());
  setWindowTitle(m_caption);
  m_recent->LoadHistory();
  // Only puts the text into the box; it does not send activated, so the folder does not change.
  if (m_recent->count() > 0) m_recent->setEditText(m_recent->itemText(0));
  // The home folder is used when no initial folder is wanted or the given one no longer exists.
  ChangeFolder(m_useInitialFolder && QFileInfo(m_initialFolder).isDir() ? m_initialFolder : QDir::homePath());
  // Has to follow ChangeFolder, which clears the selection and sets the folder that the name is
  // looked up in.
  if (!m_selectedName.isEmpty()) SelectNames({m_selectedName});
  // The saved state is applied by toggling from its opposite, which also sets the button's text.
  m_expanded = !m_expanded;
  Toggle();
  m_list->setFocus();
  CParvelOstrelGradientDlg::OnInitDialog();
}

// A path that is not a folder is ignored and the current one kept. A relative path is resolved
// against the process's working directory, not against m_folder.
void CXTAddFilesDialog::ChangeFolder(const QString& folder) {
  const QString path = QDir(folder).absolutePath();
  if (!QFileInfo(path).isDir()) return;
  m_folder = path;
  m_lookIn->setText(QDir::toNativeSeparators(path));
  // setRootPath returns the model index of the folder, which the view needs as its root to list
  // what is inside.
  m_list->setRootIndex(m_model->setRootPath(path));
  m_list->clearSelection();
  // Cleared explicitly, since a typed name with no row selected would otherwise survive into the
  // new folder.
  m_fileName->clear();
}

void CXTAddFilesDialog::SetSelectedItem(const QString& path) {
  // Cleaning also drops a trailing slash, so "/d/sub/" gives folder "/d" and name "sub" rather
  // than an empty name.
  const QFileInfo item(QDir::cleanPath(path));
  SetInitialFolder(item.absolutePath(), true);
  m_selectedName = item.fileName();
}

// Replaces the selection. Names the model does not know in the current folder are skipped.
void CXTAddFilesDialog::SelectNames(const QStringList& names) {
  m_list->clearSelection();
  for (const QString& name : names) {
    const QModelIndex index = m_model->index(QDir(m_folder).filePath(name));
    if (index.isValid())
      m_list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

// Takes one index per row, so a file counts once although its row has several columns. Only rows
// selected in full are found, which is why SelectNames selects with the Rows flag.
QStringList CXTAddFilesDialog::SelectedNames() const {
  QStringList names;
  for (const QModelIndex& index : m_list->selectionModel()->selectedRows()) names << m_model->fileName(index);
  return names;
}

void CXTAddFilesDialog::OnActivated(const QModelIndex& index) {
  // Enter on several chosen rows adds them; only a folder chosen alone is entered.
  if (m_list->selectionModel()->selectedRows().size() > 1) {
    accept();
    return;
  }
  // A file activated alone is not acted on here.
  if (m_model->isDir(index)) ChangeFolder(m_model->filePath(index));
}

void CXTAddFilesDialog::SetRecentFoldersKey(const std::string& keyPath) { m_recent->m_keyPath = keyPath; }

// A remembered folder that is gone by now is ignored, and the list stays where it was.
void CXTAddFilesDialog::OnRecentFolder(int row) {
  const QString folder = m_recent->itemText(row).trimmed();
  if (!folder.isEmpty() && QFileInfo(folder).isDir()) ChangeFolder(folder);
}

void CXTAddFilesDialog::OnForceDosNames(bool checked) {
  if (!checked) return;
  CWarnMessageBoxOnOff box(IDS_DOS_NAMES_HEADLINE, IDS_DOS_NAMES_MESSAGE, "WarnOfDosFileNamesMode", this);
  // Any answer but OK unticks the box again. This setChecked sends no clicked signal, so the
  // question does not come back.
  if (box.DoModal() != IDOK) m_dosNames->setChecked(false);
}

// Flips the state before applying it, so a caller that wants a given state has to set the opposite
// first.
void CXTAddFilesDialog::Toggle() {
  m_expanded = !m_expanded;
  m_optionsArea->setVisible(m_expanded);
  // Read afresh at each switch. While this label shows, the action combo is hidden, so the user
  // cannot make the two differ.
  m_actionInUse->setText(tr("Action: %1").arg(m_action->currentText()));
  m_actionInUse->setVisible(!m_expanded);
  m_toggle->setText(m_expanded ? tr("<< Simple") : tr("Advanced >>"));
  // Before the dialog is on screen, as in the call from OnInitDialog, no resizing is done here.
  if (isVisible()) adjustSize();
}

void CXTAddFilesDialog::accept() {
  // Rows selected in the list win over whatever the name box holds.
  QStringList names = SelectedNames();
  if (names.isEmpty()) {
    // Names typed into the name box: one name, or several in double quotes.
    const QString typed = m_fileName->text().trimmed();
    if (typed.startsWith('"')) {
      // For "a.txt" "b c.txt" the split gives a.txt, a blank and b c.txt; the check below drops
      // the blank.
      for (const QString& part : typed.split('"', Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty()) names << part;
      }
    } else if (!typed.isEmpty()) {
      // filePath leaves an absolute path as it is, so a full path can be typed as well as a name.
      const QFileInfo info(QDir(m_folder).filePath(typed));
      // A typed folder is entered rather than added, as the list's double-click does.
      if (info.isDir() && !typed.contains('*')) {
        ChangeFolder(info.absoluteFilePath());
        // The dialog stays open, now showing the folder that was typed.
        return;
      }
      // Taken whole, without a check that it exists, so a pattern such as *.txt reaches
      // CollectAddFilesSelection as typed.
      names << typed;
    }
  }
  // With nothing chosen or typed, OK does nothing and the dialog stays open with no setting
  // written.
  if (names.isEmpty()) return;
  m_selection = CollectAddFilesSelection(m_folder, names);
  m_includeSubfolders = m_subfolders->isChecked();
  m_pathModeIndex = m_fullPath->isChecked() ? 1 : 0;
  m_forceDosNames = m_dosNames->isChecked();
  m_useEncryption = m_encryption->isChecked();
  m_actionIndex = m_action->currentIndex();
  m_levelIndex = m_level->currentIndex();
  m_recent->AddToHistory(QDir::toNativeSeparators(m_folder), true);
  const std::string key = parvel_ui::ProfileKey();
  kAddFilesEncryption.Write(key, m_useEncryption ? 1 : 0);
  kAddFilesExpansion.Write(key, m_expanded ? 1 : 0);
  kAddFilesFolder.Write(key, m_selection.folder.toStdString());
  // Comes last because it ends the dialog: the result members and the stored settings must be
  // complete by then.
  CParvelOstrelGradientDlg::accept();
}
