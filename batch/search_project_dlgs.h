// The two dialogs of the search projects: open one of the saved projects (its Delete removes the
// chosen project and leaves the dialog open; its placement is kept when a project is opened), and name
// the project to save.
#pragma once

#include "common/ui/widgets/gradient_dialog.h"
#include "platform/registry/registry_store.h"

class CMyHistoryComboBox;
class QListWidget;
class QPushButton;

class CDravikOpenZipSearchPrj : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  explicit CDravikOpenZipSearchPrj(QWidget* parent, registry::Store store = {});
  QString ChosenName() const { return m_chosen; }
  QListWidget* List() const { return m_list; }
  void OnDelete();
  void accept() override;

  // The name its placement is kept under, beside the batch tool's other settings.
  static constexpr const char* kPlacementName = "ParvelOpenSearchZIPlacement";

 protected:
  void OnInitDialog() override;

 private:
  void UpdateButtons();

  registry::Store m_store;
  QString m_chosen;
  QListWidget* m_list;
  QPushButton* m_open;
  QPushButton* m_delete;
};

class CDravikSaveZipSearchPrj : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  explicit CDravikSaveZipSearchPrj(QWidget* parent);
  QString Name() const { return m_name; }
  void accept() override;

 private:
  QString m_name;
  CMyHistoryComboBox* m_box;
  QPushButton* m_save;
};
