// The destination picker of Copy and Move ZIP: the folder picker with the shared recent folders and
// "&Move Archive File".
#pragma once

#include "common/ui/dialogs/folder_picker_dlg.h"

class QCheckBox;

class CXTendedBrowseForFolderDialog : public CFolderPickerDlg {
  Q_OBJECT
 public:
  CXTendedBrowseForFolderDialog(const QString& initialFolder, QWidget* parent = nullptr);

  void SetMoveFlag(bool move) { m_move = move; }
  bool MoveFlag() const { return m_move; }

 protected:
  void OnInitDialog() override;
  void OnFolderAccepted() override;

 private:
  bool m_move = false;
  QCheckBox* m_moveBox;
};
