// The extract-to dialog: where to extract (a folder picker with the shared recent folders) and how:
// recurse, recreate the stored folders, open the folder afterwards, which files, and what to do with
// existing files. Its options come from and go back to the options store.
#pragma once

#include "common/ui/dialogs/folder_picker_dlg.h"

class COptionsStore;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CXTendedUnZipToDlg : public CFolderPickerDlg {
  Q_OBJECT
 public:
  // options may be null: the dialog then opens on the defaults and stores nothing.
  CXTendedUnZipToDlg(const QString& initialFolder, COptionsStore* options, QWidget* parent = nullptr);

  // Without chosen members "Extract selected files" cannot be chosen: a remembered choice of it opens
  // on all files, and stays the remembered choice unless another one is made. Before DoModal.
  void OfferSelectedFiles(bool offered) { m_selectedOffered = offered; }

  int OverwriteMode() const { return m_overwriteMode; }
  bool Recurse() const { return m_recurse; }
  bool RecreateFolders() const { return m_recreateFolders; }
  bool OpenFolder() const { return m_openFolder; }
  // "*.*", the filter text, or empty for the selected files.
  QString FileSpecification() const;

 protected:
  void OnInitDialog() override;
  void OnFolderAccepted() override;
  // The extraction makes its destination and takes it back when it gives nothing.
  bool OperationMakesTheFolder() const override { return true; }

 private:
  COptionsStore* m_options;
  int m_overwriteMode = 0;
  int m_selectionMode = 768;
  bool m_selectedOffered = true;
  bool m_selectedStandsIn = false;  // all files shown in place of the remembered selected files
  bool m_recurse = true;
  bool m_recreateFolders = true;
  bool m_openFolder = true;
  QString m_filterText;

  QCheckBox* m_recurseBox;
  QCheckBox* m_recreateBox;
  QCheckBox* m_openBox;
  QComboBox* m_overwrite;
  QButtonGroup* m_which;
  QLineEdit* m_filter;
};
