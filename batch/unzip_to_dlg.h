// Asks where the batch extraction goes: a history box of destinations, the folder tree, "New Folder",
// and the options for existing files and folders, kept as settings for the next use (also after
// Cancel), and its placement with them. The destination is what the box shows when "UnZIP" is
// pressed; a folder that does not exist yet is made only when the extraction runs.
#pragma once

#include <functional>

#include "batch/extract_options.h"
#include "common/ui/widgets/gradient_dialog.h"

class CMyHistoryComboBoxExtended;
class CShellFolderTree;
class IBatchFrameServices;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;

class CUnZipToPropertyPg : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  // Help opens the frame's help (nothing without a frame).
  CUnZipToPropertyPg(const QString& initialFolder, QWidget* parent, IBatchFrameServices* frame = nullptr,
                     registry::Store store = {});
  ~CUnZipToPropertyPg() override;

  QString Destination() const;
  const ExtractOptions& Options() const { return m_options; }
  CShellFolderTree* FolderTree() const { return m_tree; }
  CMyHistoryComboBoxExtended* DestinationBox() const { return m_box; }
  QButtonGroup* OverwriteButtons() const { return m_overwrite; }
  QCheckBox* RecreateBox() const { return m_recreate; }
  QAbstractButton* ScopeButton(int which) const;

  // "New Folder": the new-folder dialog over the tree's folder, or a warning without one.
  void OnNewFolder();
  // The button beside the box: the typed path is looked up in the tree.
  void OnSyncTree();
  // Runs a nested dialog (tests answer it themselves).
  void SetNewFolderRunner(std::function<QString(const QString& location)> runner) { m_newFolder = std::move(runner); }

  // The name its placement is kept under, beside the batch tool's other settings.
  static constexpr const char* kPlacementName = "UnZIPFilesDlg";

  void done(int result) override;

 protected:
  void OnInitDialog() override;

 private:
  IBatchFrameServices* m_frame;
  registry::Store m_store;
  ExtractOptions m_options;
  QString m_initialFolder;
  std::function<QString(const QString&)> m_newFolder;
  CMyHistoryComboBoxExtended* m_box;
  CShellFolderTree* m_tree;
  QButtonGroup* m_scope;
  QButtonGroup* m_overwrite;
  QCheckBox* m_recurse;
  QCheckBox* m_recreate;
  QCheckBox* m_open;
  QLineEdit* m_filter;
};
