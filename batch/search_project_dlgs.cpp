/*
 * Builds the dialog that opens or deletes a saved project and the one that asks for a name to save
 * under. Each accept keeps its result in a member before the base class closes the dialog, and
 * refuses to close without a result. The loading or saving of the form is left to the caller. The
 * open dialog uses one store for its list, its deletions and its placement.
 */
#include "batch/search_project_dlgs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "batch/batch_frame_rules.h"
#include "batch/search_projects.h"
#include "common/settings/history_values.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/dialog_buttons.h"
#include "platform/ui/window_state.h"

CDravikOpenZipSearchPrj::CDravikOpenZipSearchPrj(QWidget* parent, registry::Store store)
    : CParvelOstrelGradientDlg(304, parent), m_store(std::move(store)) {
  setWindowTitle(QStringLiteral("Open ZIP Files Search Project"));
  SetResizable(true);
  // The placement is handled in this class instead: OnInitDialog restores it and accept saves it
  // under kPlacementName.
  SetKeepsPlacement(false);
  auto* group = new QGroupBox(QStringLiteral("Open Project..."), this);
  m_list = new QListWidget(group);
  auto* label = new QLabel(QStringLiteral("&Projects Saved:"), group);
  label->setBuddy(m_list);
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(label);
  inner->addWidget(m_list, 1);
  for (const std::string& name : search_projects::Names(m_store)) m_list->addItem(QString::fromStdString(name));
  m_open = MakeDefaultOkButton(QStringLiteral("&Open ZIP Project"), this);
  m_delete = new QPushButton(QStringLiteral("&Delete"), this);
  QPushButton* close = MakeCancelButton(this);
  close->setText(QStringLiteral("Close"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_delete);
  buttons->addStretch(1);
  buttons->addWidget(m_open);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(buttons);
  resize(380, 320);
  connect(m_open, &QPushButton::clicked, this, &CDravikOpenZipSearchPrj::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_delete, &QPushButton::clicked, this, &CDravikOpenZipSearchPrj::OnDelete);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &CDravikOpenZipSearchPrj::accept);
  connect(m_list, &QListWidget::currentRowChanged, this, &CDravikOpenZipSearchPrj::UpdateButtons);
  // Sets the first state by hand, since currentRowChanged comes only with a change.
  UpdateButtons();
}

void CDravikOpenZipSearchPrj::OnInitDialog() {
  CParvelOstrelGradientDlg::OnInitDialog();
  parvel_ui::RestoreWindowPlacement(*this, m_store, kBatchProgramKeyPath, kPlacementName);
}

void CDravikOpenZipSearchPrj::UpdateButtons() {
  const bool chosen = m_list->currentItem() != nullptr;
  m_open->setEnabled(chosen);
  m_delete->setEnabled(chosen);
}

void CDravikOpenZipSearchPrj::OnDelete() {
  QListWidgetItem* item = m_list->currentItem();
  if (!item) return;
  search_projects::Delete(m_store, item->text().toStdString());
  // takeItem hands the item over to the caller, so it must be deleted here.
  delete m_list->takeItem(m_list->row(item));
  // Qt may make a neighbour current when a row goes. Clearing the choice keeps a second press of
  // Delete from removing a project the user did not pick.
  m_list->setCurrentRow(-1);
  UpdateButtons();
}

// A double click and the Open button both end here. The placement is saved before the base class
// closes the dialog, while the window still has its place on the screen.
void CDravikOpenZipSearchPrj::accept() {
  if (!m_list->currentItem()) return;
  m_chosen = m_list->currentItem()->text();
  parvel_ui::SaveWindowPlacement(*this, m_store, kBatchProgramKeyPath, kPlacementName);
  CParvelOstrelGradientDlg::accept();
}

CDravikSaveZipSearchPrj::CDravikSaveZipSearchPrj(QWidget* parent) : CParvelOstrelGradientDlg(170, parent) {
  setWindowTitle(QStringLiteral("Save ZIP Files Search Project"));
  SetResizable(true);
  auto* group = new QGroupBox(QStringLiteral("Save Project As..."), this);
  m_box = new CMyHistoryComboBox(group);
  m_box->m_keyPath = ComboHistory::GroupKey("ZIPSearchPrjName");
  m_box->setMinimumWidth(240);
  auto* label = new QLabel(QStringLiteral("&Project Name:"), group);
  label->setBuddy(m_box);
  auto* inner = new QHBoxLayout(group);
  inner->addWidget(label);
  inner->addWidget(m_box, 1);
  m_save = MakeDefaultOkButton(QStringLiteral("&Save"), this);
  QPushButton* cancel = MakeCancelButton(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_save);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  // The box must hold text before Save can be pressed; editTextChanged then switches the button
  // with each edit.
  m_save->setEnabled(false);
  connect(m_box, &QComboBox::editTextChanged, this,
          [this](const QString& text) { m_save->setEnabled(!text.isEmpty()); });
  connect(m_save, &QPushButton::clicked, this, &CDravikSaveZipSearchPrj::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDravikSaveZipSearchPrj::accept() {
  m_name = m_box->currentText();
  // Checked again here because accept can be called without the button. Only an accepted name
  // reaches the history.
  if (m_name.isEmpty()) return;
  m_box->AddToHistory(m_name, false);
  CParvelOstrelGradientDlg::accept();
}
