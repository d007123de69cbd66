// The base of the folder dialogs: a tree of folders, the folder box with the shared recent folders
// ("FolderHistory") and an OK button that takes an existing folder, or a missing one that can be made:
// made at once when the person agrees, or left to the operation when it makes its own destination.
// Derived dialogs put their options into ExtraArea() and record them in OnFolderAccepted.
#pragma once

#include <QString>

#include "common/ui/widgets/gradient_dialog.h"

class CProfileHistoryComboBox;
class QFileSystemModel;
class QPushButton;
class QTreeView;
class QVBoxLayout;

class CFolderPickerDlg : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  CFolderPickerDlg(int templateId, const QString& initialFolder, const QString& okText, QWidget* parent);
  ~CFolderPickerDlg() override;

  // Empty: "Select Folder".
  void SetTitle(const QString& title) { m_title = title; }
  QString ChosenFolder() const { return m_chosenFolder; }
  CProfileHistoryComboBox* FolderBox() const { return m_folderBox; }
  // Shows the folder in the tree and in the folder box.
  void ShowFolder(const QString& folder);
  void accept() override;

 protected:
  void OnInitDialog() override;
  QVBoxLayout* ExtraArea() const { return m_extra; }
  virtual void OnFolderAccepted() {}
  // True when the operation the folder is chosen for makes a missing one itself (and takes it back when
  // it gives nothing), so the dialog takes the name as typed and makes nothing.
  virtual bool OperationMakesTheFolder() const { return false; }

 private:
  QString m_title;
  QString m_initialFolder;
  QString m_chosenFolder;
  QFileSystemModel* m_model;
  QTreeView* m_tree;
  CProfileHistoryComboBox* m_folderBox;
  QVBoxLayout* m_extra;
  QPushButton* m_ok;
};
