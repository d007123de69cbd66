// The main frame's Options commands: the dialog on the page of the command, over the frame's store and
// its live toolbars, and the store saved after OK.
#include <QAction>
#include <QToolBar>

#include "common/utility/utility_kit_paths.h"
#include "desk/shell/start/file_associations.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/options/options_dialog.h"
#include "desk/shell/frame/toolbar_skins.h"

namespace {

// The skins page's preview on the frame's toolbars; it goes with the dialog.
class FrameToolbars : public QObject, public options_dialog::ToolbarPreview {
 public:
  explicit FrameToolbars(QToolBar* main, QToolBar* zip, QToolBar* security) : bars_{main, zip, security} {}
  void LoadSkin(int row) override { LoadToolbarSkin(bars_, row); }
  void ShowCaptions(bool on) override { ShowToolbarCaptions(bars_, on); }
  void AllowCustomization(bool on) override { AllowToolbarCustomization(bars_, on); }

 private:
  QToolBar* bars_[3];
};

}  // namespace

std::unique_ptr<COptionsDialog> CMainFrame::MakeOptionsDialog(int page) {
  auto* toolbars = new FrameToolbars(Toolbar(0), Toolbar(1), Toolbar(2));
  OptionsFrameLink link;
  link.associationsMissing = [this] { return m_associations.AreAssociationsMissing(); };
  link.registerAssociations = [this] { RegisterAssociations(0); };
  link.toolbars = toolbars;
  link.previewIcon = [this] {
    QAction* create = Command(DeskCommand::ToolbarNew);
    return create && Toolbar(0) && Toolbar(0)->actions().contains(create) ? create->icon() : QIcon();
  };
  link.programPath = CUtilityKit::GetModulePath(nullptr);
  // The suite's folder, unless the frame was told another (the shot program runs from the build tree).
  link.programFolder =
      m_programFolder.isEmpty() ? CUtilityKit::ExtractFolder(link.programPath) : m_programFolder.toStdString();
  if (!link.programFolder.empty() && link.programFolder.back() == '/') link.programFolder.pop_back();
  link.shortcutPath = [](int place) {
    std::string path;
    if (place == 0) CUtilityKit::BuildDesktopPath(options_dialog::kShortcutName, &path);
    if (place == 1) CUtilityKit::BuildStartMenuPath(options_dialog::kShortcutName, &path);
    return path;
  };
  auto dialog = std::make_unique<COptionsDialog>(&m_options, &m_store, std::move(link), page, this);
  toolbars->setParent(dialog.get());
  return dialog;
}

void CMainFrame::ShowOptions(int commandId) {
  std::unique_ptr<COptionsDialog> dialog = MakeOptionsDialog(OptionsPageForCommand(commandId));
  const bool accepted = dialog->DoModal() == IDOK;
  // Its folder boxes write their histories as they go: done before the options are saved, so the
  // settings are whole by the time anything the save brings about can be seen.
  dialog.reset();
  if (accepted) {
    m_options.Save();
    SyncServiceMenus();
  }
  UpdateCommands();
}
