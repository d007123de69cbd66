// The main frame's commands on the desktop's side: the association check and re-registration, and the
// starters of the sibling programs.
#include <QAction>

#include <cstdio>
#include <QFileInfo>
#include <QPointer>
#include <QString>

#include "common/engine/archive_dispatcher.h"
#include "common/records/replace_archive_text.h"
#include "common/ui/dialogs/browse_folder_dlg.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/dialogs/warn_message_box_rules.h"
#include "common/utility/utility_kit_paths.h"
#include "common/utility/maker_links.h"
#include "common/shell/utility_kit_shell.h"
#include "desk/shell/start/start_sequence.h"
#include "platform/ui/chm_help_source.h"
#include "desk/archive/window/rename_zip_dlg.h"
#include "desk/shell/start/archive_file_commands.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/commands/desk_texts.h"
#include "desk/shell/frame/favorites_dlg.h"
#include "desk/shell/start/file_associations.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/panes/help_pane_view.h"
#include "desk/shell/frame/new_zip_dialog.h"
#include "desk/shell/start/new_zip_rules.h"
#include "desk/shell/start/shell_menu_sync.h"
#include "desk/shell/frame/start_up_dialog.h"
#include "desk/shell/start/start_up_rules.h"
#include "desk/shell/start/tool_launcher.h"
#include "desk/shell/frame/tool_warning_dialog.h"

namespace {

// Links the frame to the free functions that launch tools, handle archive files and run the
// start-up choice. Small service classes answer those functions' calls with the frame's dialogs
// and methods; they hold the frame by reference and are made for a single call. Warning boxes go
// through the frame's Ask as a headline id and a function that shows the box and returns its
// answer. A new archive takes one road: PromptNewZipFileName settles path and type, the files to
// add are chosen if wanted, and only then does StartNewArchive open a window.
class FrameToolServices : public ToolLaunchServices {
 public:
  // The function is moved in and owned, but the frame is only referred to and must outlive this
  // object.
  FrameToolServices(CMainFrame& frame, std::function<int(int, const std::function<int()>&)> ask)
      : frame_(frame), ask_(std::move(ask)) {}
  // The dialog is built inside the function, so no window exists unless ask_ runs it. The answer
  // is dropped, as a warning decides nothing.
  void ShowToolWarning(const std::string& programFile) override {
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

// The file commands' questions and windows, each box through the frame's Ask so tests can answer it.
class FrameFileServices : public ArchiveFileServices {
 public:
  using AskFunction = std::function<int(int, const std::function<int()>&)>;
  FrameFileServices(CMainFrame& frame, AskFunction ask) : frame_(frame), ask_(std::move(ask)) {}

  // move goes in and out. It comes in as the operation asked for and picks the title; on IDOK the
  // dialog's flag can turn a copy into a move, but never a move into a copy. Coming in false with
  // the flag set gives true, and coming in true stays true. Any other answer leaves both outputs
  // as they were.
  bool ChooseDestination(std::string* folder, bool* move) override {
    const QString archiveFolder = QString::fromStdString(CUtilityKit::ExtractFolder(frame_.ActiveArchivePath()));
    CXTendedBrowseForFolderDialog dialog(archiveFolder, &frame_);
    dialog.SetTitle(CStringTable::Load(*move ? desk_text::MoveToTitle : desk_text::CopyToTitle));
    dialog.SetMoveFlag(*move);
    if (dialog.DoModal() != IDOK) return false;
    *move = *move || dialog.MoveFlag();
    *folder = dialog.ChosenFolder().toStdString();
    return true;
  }
  // Only IDOK permits the overwrite; every other answer counts as no.
  bool AskOverwrite(const std::string& target) override {
    return Box(desk_text::OverwriteHeadline, desk_text::OverwriteMessage, "WarnIfDuplicateFileWhenCopy",
               CUtilityKit::ExtractFileName(target, true), 0, 0, desk_text::InfoReason, desk_text::OverwriteDetail,
               "") == IDOK;
  }
  // Headline, message, detail and icon follow the outcome, with icon 0 for done and 2 for failed.
  // Both outcomes share one value name.
  void ShowCopyMoveResult(bool done, const std::string& target, const std::string& systemText) override {
    Box(done ? desk_text::CopyMoveDoneHeadline : desk_text::CopyMoveFailedHeadline,
        done ? desk_text::CopyMoveDoneMessage : desk_text::CopyMoveFailedMessage, "FileCopyMoveReturnedResult", target,
        1, done ? 0 : 2, 0, done ? desk_text::CopyMoveDoneDetail : desk_text::CopyMoveFailedDetail, systemText);
  }
  bool AskDelete(const std::string& path) override {
    return Box(desk_text::DeleteHeadline, desk_text::DeleteMessage, "AreYouSureOnZipDelete", path, 0, 2,
               desk_text::InfoReason, desk_text::DeleteDetail, "") == IDOK;
  }
  void ShowDeleteFailed(const std::string& path, const std::string& systemText) override {
    Box(desk_text::DeleteHeadline, desk_text::DeleteFailedMessage, "ZIPFileDeleteFailed", path, 1, 2, 0,
        desk_text::DeleteFailedDetail, systemText);
  }
  // An empty string means the dialog was not confirmed; the new path is read only after IDOK.
  std::string RenameWithDialog(const std::string& path) override {
    CRenameZipDlg dialog(QString::fromStdString(path), true, &frame_);
    return dialog.DoModal() == IDOK ? dialog.NewPath().toStdString() : std::string();
  }
  // Returns the error that SendFileByMail leaves behind, or 0 if it sets none. A failure that
  // comes later cannot be returned and goes through the callback instead.
  int SendByMail(const std::string& path) override {
    int mailProgramError = 0;
    // A mail program that fails after it was left running is told when it ends, while the frame is there.
    const auto lateFailure = [frame = QPointer<CMainFrame>(&frame_), ask = ask_](int) {
      if (frame) FrameFileServices(*frame, ask).ShowMailFailure(std::string());
    };
    // The text pointers come from temporaries that end with this statement, so they hold only
    // during the call.
    CUtilityKit::SendFileByMail(path.c_str(), CStringTable::Load(desk_text::MailSubject).toStdString().c_str(),
                                CStringTable::Load(desk_text::MailErrorText).toStdString().c_str(),
                                CStringTable::Load(desk_text::MailErrorCaption).toStdString().c_str(),
                                &mailProgramError, lateFailure);
    return mailProgramError;
  }
  // The late callback has no system text to give. The detail id is then 0, so no detail text is
  // shown with a gap where its argument belongs.
  void ShowMailFailure(const std::string& systemText) override {
    Box(desk_text::MailSeriousHeadline, desk_text::MailSeriousMessage, "SeriousMAPIErrorOccured", "", 1, 2, 0,
        systemText.empty() ? 0 : desk_text::MailSeriousDetail, systemText);
  }
  void CloseActiveArchive() override { frame_.CloseActiveArchive(); }
  void OpenArchive(const std::string& path) override {
    frame_.OpenArchive(QString::fromStdString(path), nullptr, true);
  }

 private:
  // The common road of this class's warning boxes. The questions pass buttonsKind 0 and use the
  // answer; the notices pass 1 and ignore it. A reason of 0 leaves the reason text unset, while
  // the detail is set even when it is 0. Capturing by reference works because ask_ has to return
  // the answer before Box can return.
  int Box(int headline, int message, const char* valueName, const std::string& argument, int buttonsKind, int icon,
          int reason, int detail, const std::string& detailArgument) {
    return ask_(headline, [&] {
      CWarnMessageBoxOnOff box(headline, message, valueName, &frame_, QString::fromStdString(argument), 0, true,
                               buttonsKind);
      box.SetIconKind(icon);
      if (reason) box.SetReasonText(reason);
      box.SetDetailText(detail, QString::fromStdString(detailArgument));
      return box.DoModal();
    });
  }

  CMainFrame& frame_;
  AskFunction ask_;
};

// Carries out the mode picked at start-up through the frame's own methods, so start-up needs no
// second version of them.
class FrameStartUpActions : public StartUpActions {
 public:
  explicit FrameStartUpActions(CMainFrame& frame) : frame_(frame) {}
  void NewArchive() override {
    // Goes through the command and not straight to a method, so the command's enabled state also
    // counts at start-up. A missing or disabled command is passed over silently.
    if (QAction* command = frame_.Command(DeskCommand::NewZip); command && command->isEnabled()) command->trigger();
  }
  void OpenArchiveWithDialog() override { frame_.OpenArchiveWithDialog(); }
  void ShowFavorites() override { frame_.ShowFavorites(QString()); }
  bool LaunchWizard() override {
    // Only a result of 1 counts as launched.
    return frame_.LaunchTool(kWizardProgram, nullptr, nullptr, tool_text::WizardStarted, tool_text::WizardMissing) == 1;
  }
  void RestorePlacementAndShow() override { frame_.RestorePlacementAndShow(); }

 private:
  CMainFrame& frame_;
};

// The items a listing of the file counts, or -1 when neither side can list it.
long ListedItemCount(IArchiveEngine* engine, const std::string& path) {
  // The dispatcher lives for this one listing. A result of 0 from OpenArchive is success, so an
  // empty archive gives 0 and one that cannot be listed gives -1; callers must keep the two apart.
  CArchiveDispatcher dispatcher(nullptr, nullptr, nullptr, engine);
  std::int32_t count = 0;
  std::int32_t type = 0;
  return dispatcher.OpenArchive(path.c_str(), &count, &type, nullptr) == 0 ? count : -1;
}

}  // namespace

// The action follows the mode found in m_options after the dialog has closed, not the mode
// argument. Returns 0 when the dialog is not confirmed, otherwise 1, whatever became of the
// action.
int CMainFrame::RunStartUpDialog(int mode) {
  CParvelOstrelStartUpDialog dialog(mode, m_options, this);
  if (dialog.DoModal() != IDOK) return 0;
  FrameStartUpActions actions(*this);
  RunStartUpAction(m_options.StartUpMode, actions);
  return 1;
}

// The start-up action passes an empty currentArchive. The dialog's answer is not used.
void CMainFrame::ShowFavorites(const QString& currentArchive) {
  CParvelArchiveFavoritesDlg dialog(currentArchive, this, this);
  dialog.DoModal();
}

// The question is handed over as a function, so m_associations decides whether it is asked at all.
// The result is 0 on every path and tells the caller nothing.
int CMainFrame::CheckFirstRun() {
  m_associations.CheckFirstRun(m_firstRun, m_options, [this] {
    return Ask(desk_text::AssociationsChangedHeadline, [this] {
      CWarnMessageBoxOnOff box(desk_text::AssociationsChangedHeadline, desk_text::AssociationsChangedMessage,
                               "ChangeRegKeysAssociation", this, QString(), 0, true, 0);
      box.SetDetailText(desk_text::AssociationsChangedDetail);
      return box.DoModal();
    });
  });
  // The file-manager menu reads its values at once; the options store keeps them at exit.
  if (m_firstRun) {
    // The order matters: SyncServiceMenus works from m_store, so the option values must have been
    // written there first.
    WriteShellMenuValues(m_options, m_store);
    SyncServiceMenus();
  }
  return 0;
}

// tell chooses how a failure is reported: a box for the user, or a line on stderr without
// interrupting. Success is silent either way. The leading :: calls the free function; the plain
// name would find this member.
void CMainFrame::SyncServiceMenus(bool tell) {
  std::string failure;
  if (::SyncServiceMenus(m_store, ProgramFile(shellmenu::kShellMenuProgram).toStdString(), &failure) == S_OK) return;
  if (!tell) {
    std::fprintf(stderr, "ParvelDesk: %s\n", failure.c_str());
    return;
  }
  Ask(desk_text::ShellMenuSyncHeadline, [&] {
    CWarnMessageBoxOnOff box(desk_text::ShellMenuSyncHeadline, desk_text::ShellMenuSyncMessage, "ShellMenuSyncFailed",
                             this, QString::fromStdString(failure), 0, true, 1);
    box.SetIconKind(2);
    return box.DoModal();
  });
}

int CMainFrame::RegisterAssociations(int iconIndex) {
  return m_associations.RegisterAssociations(iconIndex, m_options.CurrentToolbarId);
}

// Gives an empty string when no archive window is active, so callers can ask without checking
// first.
std::string CMainFrame::ActiveArchivePath() const {
  CChildFrame* frame = ActiveArchiveWindow();
  return frame ? frame->Controller().ArchivePath().toStdString() : std::string();
}

// Takes the folder from the module's path and not from the working directory, which depends on how
// the program was started. The free function's result is passed on unchanged.
int CMainFrame::LaunchTool(const char* programFile, const char* parameters, const std::string* extra, int startedId,
                           int missingId) {
  FrameToolServices services(*this, [this](int id, const std::function<int()>& show) { return Ask(id, show); });
  const std::string folder = CUtilityKit::ExtractFolder(CUtilityKit::GetModulePath(nullptr));
  return ::LaunchTool(folder, programFile, parameters, extra, startedId, missingId, services);
}

// Returns 1 when there is no archive window and 0 when a running operation makes it drop the
// request. The path is a copy taken before the work starts, so it stays good when the operation
// closes the window through CloseActiveArchive.
int CMainFrame::ArchiveFileOperation(int operation) {
  if (!ActiveArchiveWindow()) return 1;
  if (DroppedForRunningOperation(StopPolicy::kGoesOnWhenStopped)) return 0;
  FrameFileServices services(*this, [this](int id, const std::function<int()>& show) { return Ask(id, show); });
  return ::ArchiveFileOperation(operation, ActiveArchivePath(), services);
}

// Returns 0 only when the help file is missing and the question is not answered with OK. An empty
// helpFile gives 1 with nothing shown, and so does OK without an online page.
int CMainFrame::ShowHelpTopic(const QString& helpFile, const QString& topic, const QString& onlinePage) {
  if (helpFile.isEmpty()) return 1;
  // isFile is false for a folder, so a folder of that name counts as a missing help file.
  if (QFileInfo(helpFile).isFile()) {
    ShowHelpInPane(parvel_ui::MakeHelpAddress(helpFile, topic));
    return 1;
  }
  const int answer = Ask(desk_text::HelpFileMissingHeadline, [&] { return AskHelpFileMissing(this, helpFile); });
  if (answer != IDOK) return 0;
  if (!onlinePage.isEmpty()) ShowHelpInPane(onlinePage);
  return 1;
}

// Returns 1 with path and type filled in, or 0 with both untouched. continueWithAddFiles may
// already have changed when a later step gives 0, so it counts only after a 1. Nothing is written
// or deleted here, even when the user agrees to replace a file.
int CMainFrame::PromptNewZipFileName(std::string* path, std::uint32_t* type, bool* continueWithAddFiles,
                                     const std::string& proposal) {
  QString chosen;
  int filter = 1;
  // A chooser set here takes the dialog's place, and the proposal is then not used. The checks
  // below apply to both roads.
  if (m_chooseNewZip) {
    chosen = m_chooseNewZip(&filter, continueWithAddFiles);
  } else {
    CXTNewZIPFileDialog dialog(QStringLiteral("Create New ZIP File"), QString::fromLatin1(kNewZipFilter), this);
    dialog.SetProposedPath(QString::fromStdString(proposal));
    if (dialog.DoModal() != IDOK) return 0;
    chosen = dialog.ChosenPath();
    filter = dialog.ChosenFilter();
    *continueWithAddFiles = dialog.ContinueWithAddFiles();
  }
  const NewZipTarget target = MakeNewZipTarget(chosen.toStdString(), filter);
  if (target.path.empty()) return 0;
  // Comes before the question about an existing file, so nobody is asked to replace a file with a
  // kind that cannot be made. The box only informs: the result is 0 whatever the answer.
  if (!MakesNewArchiveOf(target.type)) {
    Ask(desk_text::NewTgzHeadline, [&] {
      CWarnMessageBoxOnOff box(desk_text::NewTgzHeadline, desk_text::NewTgzMessage, "NewTgzCannotBeMade", this,
                               QString::fromStdString(target.path), 0, true, 1);
      box.SetIconKind(2);
      return box.DoModal();
    });
    return 0;
  }
  // The existing file is opened just to count its items for the question: 3 items give 3, an empty
  // archive 0, and a file that cannot be listed -1.
  if (QFileInfo::exists(QString::fromStdString(target.path))) {
    const QString question = QString::fromStdString(
        ReplaceArchiveQuestion(NewArchiveKind(target.type), CUtilityKit::ExtractFileName(target.path, true),
                               ListedItemCount(m_engine, target.path)));
    if (Ask(desk_text::FileExistsHeadline, [&] {
          CWarnMessageBoxOnOff box(desk_text::FileExistsHeadline, desk_text::FileExistsMessage, "FileAlreadyExists",
                                   this, question, 0, true, 0);
          return box.DoModal();
        }) != IDOK)
      return 0;
  }
  *path = target.path;
  *type = target.type;
  return 1;
}

// A running operation is checked for first, so no dialog opens only to have its answer dropped.
// With the add wanted, a window appears only after files are chosen; without it, the empty
// archive's window opens at once.
void CMainFrame::OnFileNew() {
  if (DroppedForRunningOperation(StopPolicy::kGoesOnWhenStopped)) return;
  std::string path;
  std::uint32_t type = 0;
  bool continueWithAddFiles = true;
  if (PromptNewZipFileName(&path, &type, &continueWithAddFiles) != 1) return;
  if (continueWithAddFiles)
    AddIntoNewArchive(path, type, std::string());
  else
    StartNewArchive(path, type);
}

// Starts from an item already given: the proposed archive name comes from it, and it is
// preselected for the add. The window is brought forward before the dialog opens over it.
void CMainFrame::ZipIntoNewArchive(const std::string& item) {
  if (DroppedForRunningOperation(StopPolicy::kGoesOnWhenStopped)) return;
  BringMainWindowForward();
  std::string path;
  std::uint32_t type = 0;
  bool continueWithAddFiles = true;  // the add is what this road is for, whatever the dialog's box says
  if (PromptNewZipFileName(&path, &type, &continueWithAddFiles, ProposedNewZipFor(item)) != 1) return;
  AddIntoNewArchive(path, type, item);
}

void CMainFrame::AddIntoNewArchive(const std::string& path, std::uint32_t type, const std::string& selectedItem) {
  // The files are chosen before any window: a cancel leaves nothing behind.
  const QString archive = QString::fromStdString(path);
  AddFilesChoice choice;
  if (RunAddFilesDialog(this, this, archive, QString::fromStdString(selectedItem), &choice) != 1) return;
  // Without a window the choice is dropped and nothing is added. The type and path go along with
  // the files, because the archive need not exist on disk yet.
  if (CChildFrame* window = StartNewArchive(path, type))
    window->Controller().AddChosenFiles(choice, &archive, static_cast<std::int32_t>(type));
}

// CreateWindow's result is not used; the new window is picked up as the active one, so this relies
// on CreateWindow having activated it. Returns null when there is none, and the history then stays
// unchanged.
CChildFrame* CMainFrame::StartNewArchive(const std::string& path, std::uint32_t type) {
  CreateWindow(path);
  CChildFrame* made = ActiveArchiveWindow();
  if (!made) return nullptr;
  // Nothing is written here: a file at the path stays as it is until the first add has made the new one.
  made->Controller().StartNewArchive(QString::fromStdString(path), static_cast<std::int32_t>(type));
  // The path enters the history at once, even though the file may not exist until the first add.
  AddToHistory(path);
  return made;
}
