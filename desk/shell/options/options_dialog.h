// The Options dialog: a page tree beside the tabs of seven option pages and the companion program's
// page. The pages copy the values they edit when the dialog opens; OK writes every page back into the
// store (the caller saves it), Cancel writes nothing and undoes the live toolbar preview.
#pragma once

#include <QIcon>
#include <functional>
#include <string>

#include "common/ui/widgets/gradient_dialog.h"
#include "desk/shell/options/options_dialog_rules.h"

class CImageButton;
class CMyHistoryComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;
class QWidget;

// What the dialog needs of the main frame besides the store. Any member may be left empty.
struct OptionsFrameLink {
  std::function<bool()> associationsMissing;
  std::function<void()> registerAssociations;
  options_dialog::ToolbarPreview* toolbars = nullptr;
  // The icon the skins page previews: the new-archive button's as the toolbar shows it now.
  std::function<QIcon()> previewIcon;
  // The program the shortcuts start, and the folder the companion program is looked for in.
  std::string programPath;
  std::string programFolder;
  // The folder picker of the Directories page: the chosen folder, or empty when cancelled.
  std::function<std::string(QWidget* owner, int titleId, const std::string& initial)> chooseFolder;
  // The places of the shortcuts, by kShortcutPlaces; empty places are skipped.
  std::function<std::string(int place)> shortcutPath;
};

class COptionsDialog : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  // requestedPage: a tab index, or -1 for the page that showed at the last OK. settings: where
  // "SettingsCurPage" and the warning boxes' choices are kept.
  COptionsDialog(COptionsStore* options, registry::Store* settings, OptionsFrameLink link, int requestedPage,
                 QWidget* parent = nullptr);

  QTabWidget* Tabs() const { return m_tabs; }
  QTreeWidget* Tree() const { return m_tree; }

 protected:
  void accept() override;
  void reject() override;

 private:
  QWidget* BuildGeneral();
  QWidget* BuildStartUp();
  QWidget* BuildDirectories();
  QWidget* BuildCompression();
  QWidget* BuildMultiVolumes();
  QWidget* BuildExplorer();
  QWidget* BuildSkins();
  QWidget* BuildCompanion();
  void BuildTree();
  void SetNoStartUpDialog(bool on);
  void RefreshPreview();
  void ApplyShortcuts() const;

  COptionsStore* m_options;
  registry::Store* m_settings;
  OptionsFrameLink m_link;
  QTabWidget* m_tabs = nullptr;
  QTreeWidget* m_tree = nullptr;

  options_dialog::GeneralValues m_general;
  options_dialog::StartUpValues m_startUp;
  options_dialog::DirectoriesValues m_directories;
  options_dialog::CompressionValues m_compression;
  options_dialog::MultiVolumeValues m_multiVolume;
  options_dialog::ExplorerValues m_explorer;
  options_dialog::SkinsValues m_skins;

  CImageButton* m_noStartUpBoxes[2] = {nullptr, nullptr};
  CMyHistoryComboBox* m_folderCombos[3] = {nullptr, nullptr, nullptr};
  QLineEdit* m_password = nullptr;
  QComboBox* m_sizeCombo = nullptr;
  QComboBox* m_themeCombo = nullptr;
  QLabel* m_preview = nullptr;
  QLabel* m_previewCaption = nullptr;
};
