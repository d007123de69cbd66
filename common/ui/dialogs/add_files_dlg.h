// The add-files dialog: our own file chooser (files and folders together, several at once) with the
// options of the add: ZIP action, compression level, include subfolders, full paths, 8.3 names and
// encryption. The options area collapses ("<< Simple") and expands ("Advanced >>"); the state is kept
// in "AddFilesDlgExpansion"; collapsed, it still names the action the add will use. The caller writes the option
// results back into its options store.
#pragma once

#include <QString>

#include <string>

#include "common/ui/dialogs/add_files_rules.h"
#include "common/ui/widgets/gradient_dialog.h"

class COptionsStore;
class CMyHistoryComboBoxExtended;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

class CXTAddFilesDialog : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  CXTAddFilesDialog(const QString& caption, QWidget* parent = nullptr);
  ~CXTAddFilesDialog() override;

  // Set before DoModal.
  void SetInitialFolder(const QString& folder, bool use) {
    m_initialFolder = folder;
    m_useInitialFolder = use;
  }
  // Opens in the folder that holds the file or folder, with it selected; takes the initial folder's place.
  void SetSelectedItem(const QString& path);
  void SetOptionsStore(const COptionsStore* options) { m_options = options; }
  void SetCaption(const QString& caption) { m_caption = caption; }
  // The key of the recent-folders list (below HKEY_CURRENT_USER), for a program that keeps its own.
  void SetRecentFoldersKey(const std::string& keyPath);

  // Results after IDOK.
  const AddFilesSelection& Selection() const { return m_selection; }
  bool UseEncryption() const { return m_useEncryption; }
  bool IncludeSubfolders() const { return m_includeSubfolders; }
  bool ForceDosNames() const { return m_forceDosNames; }
  int PathModeIndex() const { return m_pathModeIndex; }
  int ActionIndex() const { return m_actionIndex; }
  int LevelIndex() const { return m_levelIndex; }
  bool IsExpanded() const { return m_expanded; }

  // Shows the folder in the file list.
  void ChangeFolder(const QString& folder);
  QString CurrentFolder() const { return m_folder; }
  // Selects these names of the current folder in the list (as a click would).
  void SelectNames(const QStringList& names);
  void Toggle();
  void accept() override;

 protected:
  void OnInitDialog() override;

 private:
  void OnForceDosNames(bool checked);
  void OnRecentFolder(int row);
  void OnActivated(const QModelIndex& index);
  QStringList SelectedNames() const;

  const COptionsStore* m_options = nullptr;
  QString m_caption;
  QString m_initialFolder;
  QString m_selectedName;
  QString m_folder;
  bool m_useInitialFolder = false;
  bool m_expanded = false;
  bool m_useEncryption = false;
  bool m_includeSubfolders = false;
  bool m_forceDosNames = false;
  int m_pathModeIndex = 0;
  int m_actionIndex = 0;
  int m_levelIndex = 0;
  AddFilesSelection m_selection;

  QFileSystemModel* m_model;
  QLineEdit* m_lookIn;
  QTreeView* m_list;
  QLineEdit* m_fileName;
  QComboBox* m_fileType;
  CMyHistoryComboBoxExtended* m_recent;
  QGroupBox* m_optionsArea;
  QComboBox* m_action;
  QComboBox* m_level;
  QCheckBox* m_subfolders;
  QCheckBox* m_fullPath;
  QCheckBox* m_dosNames;
  QCheckBox* m_encryption;
  QLabel* m_encryptionHint;
  QPushButton* m_toggle;
  QLabel* m_actionInUse;
  QPushButton* m_ok;
};
