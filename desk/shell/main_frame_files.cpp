// The main frame's commands on the desktop's side: the association check and re-registration, and the
// starters of the sibling programs.
#include <QAction>
#include <QString>

#include "common/ui/warn_message_box.h"
#include "common/ui/warn_message_box_rules.h"
#include "common/utility_kit_paths.h"
#include "desk/archive/archive_list_view.h"
#include "desk/archive/child_frame.h"
#include "desk/shell/desk_texts.h"
#include "desk/shell/favorites_dlg.h"
#include "desk/shell/file_associations.h"
#include "desk/shell/main_frame.h"
#include "desk/shell/start_up_dialog.h"
#include "desk/shell/start_up_rules.h"
#include "desk/shell/tool_launcher.h"
#include "desk/shell/tool_warning_dialog.h"

namespace {

// Lets the free LaunchTool report back through the frame: warnings go through ask_, status texts
// straight to the frame. It holds the frame by reference and must not outlive it;
// CMainFrame::LaunchTool makes one for each call.
class FrameToolServices : public ToolLaunchServices {
 public:
  FrameToolServices(CMainFrame& frame, std::function<int(int, const std::function<int()>&)> ask)
      : frame_(frame), ask_(std::move(ask)) {}
  void ShowToolWarning(const std::string& programFile) override {
    // The dialog is built inside the callback, so it exists only while ask_ runs it, and its
    // DoModal result is what the callback returns.
    ask_(desk_text::ToolWarningHeadline, [&] {
      CParvelToolWarningDialog dialog(QString::fromStdString(programFile), &frame_);
      return dialog.DoModal();
    });
  }
  void ShowStatusString(int textId) override { frame_.ShowStatusString(textId); }

 private:
  CMainFrame& frame_;
  std::function<int(int, const std::function<int()>&)> ask_;
};

// Passes the choices of RunStartUpAction on to the frame, which it must not outlive.
class FrameStartUpActions : public StartUpActions {
 public:
  explicit FrameStartUpActions(CMainFrame& frame) : frame_(frame) {}
  void NewArchive() override {
    // Goes through the frame's own command, so nothing happens while that command is absent or
    // disabled.
    if (QAction* command = frame_.Command(57600); command && command->isEnabled()) command->trigger();
  }
  void OpenArchiveWithDialog() override { frame_.OpenArchiveWithDialog(); }
  void ShowFavorites() override { frame_.ShowFavorites(QString()); }
  bool LaunchWizard() override {
    // Only a result of 1 counts as a launch.
    return frame_.LaunchTool(kWizardProgram, nullptr, nullptr, tool_text::WizardStarted, tool_text::WizardMissing) == 1;
  }
  void RestorePlacementAndShow() override { frame_.RestorePlacementAndShow(); }

 private:
  CMainFrame& frame_;
};

}  // namespace

int CMainFrame::RunStartUpDialog(int mode) {
  CParvelOstrelStartUpDialog dialog(mode, m_options, this);
  if (dialog.DoModal() != IDOK) return 0;
  FrameStartUpActions actions(*this);
  // The action follows StartUpMode as the options hold it once the dialog has closed, not the mode
  // argument, which goes to the dialog alone.
  RunStartUpAction(m_options.StartUpMode, actions);
  return 1;
}

void CMainFrame::ShowFavorites(const QString& currentArchive) {
  CParvelArchiveFavoritesDlg dialog(currentArchive, this, this);
  dialog.DoModal();
}

int CMainFrame::CheckFirstRun() {
  // The box is not built here: m_associations is given the outer function to call for an answer,
  // and Ask is given the inner one, which builds the box and runs it.
  m_associations.CheckFirstRun(m_firstRun, m_options, [this] {
    return Ask(desk_text::AssociationsChangedHeadline, [this] {
      CWarnMessageBoxOnOff box(desk_text::AssociationsChangedHeadline, desk_text::AssociationsChangedMessage,
                               "ChangeRegKeysAssociation", this, QString(), 0, true, 0);
      box.SetDetailText(desk_text::AssociationsChangedDetail);
      return box.DoModal();
    });
  });
  // The file-manager menu reads its values at once; the options store keeps them at exit.
  if (m_firstRun) WriteShellMenuValues(m_options, m_store);
  return 0;
}

int CMainFrame::RegisterAssociations(int iconIndex) {
  return m_associations.RegisterAssociations(iconIndex, m_options.CurrentToolbarId);
}

// Empty when no archive window is active or the window has no list view.
std::string CMainFrame::ActiveArchivePath() const {
  CChildFrame* frame = ActiveArchiveWindow();
  return frame && frame->ListView() ? frame->ListView()->ArchivePath().toStdString() : std::string();
}

int CMainFrame::LaunchTool(const char* programFile, const char* parameters, const std::string* extra, int startedId,
                           int missingId) {
  FrameToolServices services(*this, [this](int id, const std::function<int()>& show) { return Ask(id, show); });
  const std::string folder = CUtilityKit::ExtractFolder(CUtilityKit::GetModulePath(nullptr));
  // The :: is needed because the member of the same name hides the free function.
  return ::LaunchTool(folder, programFile, parameters, extra, startedId, missingId, services);
}

// True means that the id belongs here, even if the tool did not start, as the results of the
// launches are not looked at; false leaves the id to the caller.
bool CMainFrame::OnFileCommand(int id) {
  switch (id) {
    case 672:
      RegisterAssociations(0);
      return true;
    case 618: case 1694:
      LaunchTool(kWizardProgram, "-new", nullptr, tool_text::WizardStarted, tool_text::WizardMissing);
      return true;
    case 619: case 620: {
      // A named local, because LaunchTool takes its address; without an archive that is the
      // address of an empty string, not null. With one open, 620 passes "-update" and its path,
      // 619 "-extract" and its path.
      const std::string archive = ActiveArchivePath();
      LaunchTool(kWizardProgram, id == 620 ? "-update" : "-extract", &archive, tool_text::WizardStarted,
                 tool_text::WizardMissing);
      return true;
    }
    case 1693:
      ShowFavorites(QString::fromStdString(ActiveArchivePath()));
      return true;
    case 1752:
      RunStartUpDialog(1);
      return true;
    case 644: case 1703:
      LaunchTool(kBatchProgram, nullptr, nullptr, tool_text::BatchStarted, tool_text::BatchMissing);
      return true;
    default:
      return false;
  }
}
