/*
 * Extends the folder picker with a check box for moving instead of copying, and carries its state
 * in a flag the caller can set before and read after the dialog.
 */
#include "common/ui/dialogs/browse_folder_dlg.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace {
constexpr int kTemplateId = 4088;
}

CXTendedBrowseForFolderDialog::CXTendedBrowseForFolderDialog(const QString& initialFolder, QWidget* parent)
    : CFolderPickerDlg(kTemplateId, initialFolder, tr("OK"), parent) {
  m_moveBox = new QCheckBox(tr("&Move Archive File"), this);
  m_moveBox->setObjectName("move");
  ExtraArea()->addWidget(m_moveBox);
}

void CXTendedBrowseForFolderDialog::OnInitDialog() {
  // Done here, not in the constructor, because SetMoveFlag can only be called once the object
  // exists.
  m_moveBox->setChecked(m_move);
  CFolderPickerDlg::OnInitDialog();
}

// Ticking the box alone does not change MoveFlag; the state is taken over only here.
void CXTendedBrowseForFolderDialog::OnFolderAccepted() { m_move = m_moveBox->isChecked(); }
