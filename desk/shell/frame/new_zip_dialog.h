// The New ZIP file dialog: a save dialog for the new archive's name and type, with the recent folders
// of new archives, a collapsible options area and the choice to go on to the add-files dialog. The
// collapsed state and that choice are kept in the program's settings.
#pragma once

#include <QString>

#include "common/settings/settings_binding.h"
#include "common/ui/widgets/gradient_dialog.h"

inline constexpr NumberSetting kNewZipExpandedSetting{"Settings", "bSimplDlgButExp", 1};
inline constexpr NumberSetting kNewZipContinueSetting{"Settings", "ContinueWithAddFilesDialog", 1};

class CImageButton;
class CMyHistoryComboBoxExtended;
class QCheckBox;
class QFileDialog;
class QWidget;

class CXTNewZIPFileDialog : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  CXTNewZIPFileDialog(const QString& title, const QString& filter, QWidget* parent = nullptr);
  // Opens on this file's folder with its name filled in, instead of the last recent folder.
  void SetProposedPath(const QString& path) { m_proposed = path; }

  // After IDOK: the chosen file, its filter entry (1-based) and whether the add-files dialog follows.
  QString ChosenPath() const { return m_chosenPath; }
  int ChosenFilter() const { return m_chosenFilter; }
  bool ContinueWithAddFiles() const { return m_continue; }
  bool IsExpanded() const { return m_expanded; }
  QFileDialog* FileDialog() const { return m_files; }

 protected:
  void OnInitDialog() override;

 private:
  void Toggle();
  void OnRecentFolder(int row);
  void OnFileChosen(const QString& path);

  bool m_expanded;
  bool m_continue;
  QString m_proposed;
  QString m_chosenPath;
  int m_chosenFilter = 1;
  QFileDialog* m_files;
  QWidget* m_options;
  CMyHistoryComboBoxExtended* m_recent;
  QCheckBox* m_addFiles;
  CImageButton* m_toggle;
};
