/*
 * Ties each desk command to its words, keys and behaviour in one constant table, and holds the
 * small functions the rows point to. A row's run does the work, enabled and checked decide whether
 * it is on and ticked, and whyOff gives the words for a command that is off. These functions take
 * the frame and the command, so one function can serve several rows and tell them apart by the
 * command. They keep no state: each call reads the frame, its options or the active archive window
 * afresh. Callers get at the rows through the two functions at the end.
 */
#include "desk/shell/frame/desk_command_table.h"

#include <functional>

#include <QDockWidget>
#include <QMdiArea>
#include <QStatusBar>
#include <QToolBar>

#include "common/ui/widgets/string_table.h"
#include "common/utility/maker_links.h"
#include "desk/archive/logic/archive_texts.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/shell/start/archive_file_commands.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/start/main_frame_rules.h"
#include "desk/shell/start/start_sequence.h"
#include "desk/shell/start/tool_launcher.h"

namespace {

using C = DeskCommand;

// The archive window's own commands run on the active archive window, and each needs of its list
// what its rule names.
void OnArchive(CMainFrame& frame, C command) {
  // Without an active archive window the command is dropped silently, whatever the row's rule said
  // before.
  if (CChildFrame* window = frame.ActiveArchiveWindow()) window->RunCommand(command);
}
// The list of the active archive window, whose states the rules read; null without one.
const CTabManagerListView* ActiveList(const CMainFrame& frame) {
  // The active window can change between two calls, so the rules ask for the list each time and do
  // not hold on to it.
  const CChildFrame* window = frame.ActiveArchiveWindow();
  return window ? window->ListView() : nullptr;
}
// Needs only a list, not a selection or a writable archive, which suits commands such as testing
// or selecting all.
bool ArchiveOpen(CMainFrame& frame, C) { return ActiveList(frame) != nullptr; }
// Turns a rule about an archive's state into the function shape a row wants. The rule is a
// template argument, so each one yields a plain function that a constant table can point to, with
// nothing captured.
template <bool (*Needs)(const archive_commands::CommandState&)>
bool ArchiveAllows(CMainFrame& frame, C) {
  const CTabManagerListView* view = ActiveList(frame);
  // No list means off, and the rule is not asked at all. With a list, the rule alone decides, on
  // the states as they are now.
  return view && Needs(view->CommandStates());
}
// Short names for the filled-in template, one for each rule. A new rule over CommandState needs
// only another line here before rows can use it.
constexpr auto kRowsSelected = ArchiveAllows<archive_commands::RowsSelected>;
constexpr auto kQueueNotEmpty = ArchiveAllows<archive_commands::QueueNotEmpty>;
constexpr auto kQueuedRowsSelected = ArchiveAllows<archive_commands::QueuedRowsSelected>;
constexpr auto kInstallerFound = ArchiveAllows<archive_commands::InstallerFound>;
constexpr auto kArchiveWritable = ArchiveAllows<archive_commands::ArchiveWritable>;
constexpr auto kWritableRowsSelected = ArchiveAllows<archive_commands::WritableRowsSelected>;
// The archive file's own moves are on without an archive (they ask for one), off on a read-only one.
bool NotReadOnlyArchive(CMainFrame& frame, C) {
  const CTabManagerListView* view = ActiveList(frame);
  // The opposite default to ArchiveAllows: there a missing archive turns the command off, here it
  // leaves it on.
  return !view || !view->CommandStates().readOnly;
}
// Gives words only when read-only is really the cause. Deleting files with nothing selected in a
// writable archive is off as well, but gets an empty text, and so does adding files with no
// archive open.
QString ReadOnlyReason(CMainFrame& frame, C) {
  const CTabManagerListView* view = ActiveList(frame);
  return view && view->CommandStates().readOnly ? CStringTable::Load(archive_text::ReadOnlyCommand) : QString();
}

// Serves both the menu's New entry and the toolbar's own button, which have separate command
// numbers; opening works the same way.
void NewArchive(CMainFrame& frame, C) { frame.OnFileNew(); }
void OpenWithDialog(CMainFrame& frame, C) { frame.OpenArchiveWithDialog(); }
void CloseArchive(CMainFrame& frame, C) {
  // A true answer means the close was dropped because of a running operation, so the window must
  // stay as it is. Asking has to come first, before anything is closed.
  if (!frame.DroppedForRunningOperation(StopPolicy::kGoesOnWhenStopped)) frame.CloseActiveArchive();
}
// Asks for the window and not its list, since closing needs nothing from the list.
bool HasArchiveWindow(CMainFrame& frame, C) { return frame.ActiveArchiveWindow() != nullptr; }
void FileOperation(CMainFrame& frame, C command) {
  using namespace archive_file_operation;
  // Delete is the remaining case and belongs to DeleteZip. A new row that runs this function
  // without a branch of its own here would delete the archive, so add the branch together with the
  // row.
  frame.ArchiveFileOperation(command == C::CopyZip     ? Copy
                             : command == C::MoveZip   ? Move
                             : command == C::RenameZip ? Rename
                             : command == C::EmailZip  ? Mail
                                                       : Delete);
}
// The upload and both downloads arrive here; the number passed on is what tells them apart.
void Transfer(CMainFrame& frame, C command) { frame.OnTransferCommand(CommandId(command)); }
// Goes through close() so that the window gets its close event and can still refuse, as when the
// user closes it by hand.
void Quit(CMainFrame& frame, C) { frame.close(); }

// The five encryption rows share this function and the option it writes. The option holds a value
// translated from the command's number, not the number itself.
void UseEncryption(CMainFrame& frame, C command) {
  frame.Options()->EncryptionUsed = EncryptionUsedForCommand(CommandId(command));
}
// The tick is worked out from the stored option, not from the last command run, so it also follows
// a change made elsewhere, such as in the settings.
bool EncryptionChosen(CMainFrame& frame, C command) {
  return EncryptionCommandChecked(CommandId(command), frame.Options()->EncryptionUsed);
}
void EncryptionSettings(CMainFrame& frame, C) { frame.ShowEncryptionSettings(); }

// Flips what the frame reports now, the same value StaysOnTop shows as the tick.
void AlwaysOnTop(CMainFrame& frame, C) { frame.SetAlwaysOnTop(!frame.AlwaysOnTop()); }
bool StaysOnTop(CMainFrame& frame, C) { return frame.AlwaysOnTop(); }
// The toolbar's index is the distance from MainToolbar's number: MainToolbar gives 0 and a command
// numbered two higher gives 2. The toolbar commands must therefore keep consecutive numbers in the
// order of the frame's toolbars.
QToolBar* ToolbarOf(CMainFrame& frame, C command) {
  return frame.Toolbar(CommandId(command) - CommandId(C::MainToolbar));
}
void ToggleToolbar(CMainFrame& frame, C command) {
  // A toolbar that was not made is passed over here, although ToolbarMade already turns its
  // command off.
  if (QToolBar* bar = ToolbarOf(frame, command)) bar->setVisible(!bar->isVisible());
}
bool ToolbarMade(CMainFrame& frame, C command) { return ToolbarOf(frame, command) != nullptr; }
bool ToolbarShown(CMainFrame& frame, C command) {
  QToolBar* bar = ToolbarOf(frame, command);
  // isVisible() is also false while the main window itself is hidden, so the tick means the
  // toolbar is really on screen.
  return bar && bar->isVisible();
}
void ToggleFolderPane(CMainFrame& frame, C) {
  // The folder pane belongs to the archive window, not to the frame, so there is nothing to toggle
  // without one.
  if (CChildFrame* window = frame.ActiveArchiveWindow()) window->ToggleFolderPane();
}
// The help and tips panes go by their commands' numbers.
void TogglePane(CMainFrame& frame, C command) {
  // isHidden() tells whether the pane itself was hidden and stays false when only its window is
  // out of sight. PaneShown uses the same test, so the tick and the toggle agree.
  if (QDockWidget* pane = frame.Pane(CommandId(command))) pane->setVisible(pane->isHidden());
}
bool PaneShown(CMainFrame& frame, C command) {
  QDockWidget* pane = frame.Pane(CommandId(command));
  return pane && !pane->isHidden();
}
// QMainWindow makes its status bar on the first call of statusBar(), so there is no null to check
// for.
void ToggleStatusBar(CMainFrame& frame, C) { frame.statusBar()->setVisible(!frame.statusBar()->isVisible()); }
bool StatusBarShown(CMainFrame& frame, C) { return frame.statusBar()->isVisible(); }

// The command's number goes along as the choice of page, so one function serves all the page
// entries.
void OptionsPage(CMainFrame& frame, C command) { frame.ShowOptions(CommandId(command)); }
// Passes -1 in place of a command's number, so no particular page is asked for.
void RememberedOptionsPage(CMainFrame& frame, C) { frame.ShowOptions(-1); }
// The option is a number and anything but 0 counts as on. The row ticked by this opens the options
// when chosen; the value is not flipped here.
bool SavesOnExit(CMainFrame& frame, C) { return frame.Options()->SaveSettingsOnExit != 0; }
void ResetSettings(CMainFrame& frame, C) { frame.ResetSettings(); }

void Wizard(CMainFrame& frame, C) {
  // The null stands for no archive at all, unlike the empty text that WizardWithArchive may pass.
  frame.LaunchTool(kWizardProgram, "-new", nullptr, tool_text::WizardStarted, tool_text::WizardMissing);
}
// The wizard's other roads take the active archive, or an empty text without one.
void WizardWithArchive(CMainFrame& frame, C command) {
  // LaunchTool gets a pointer to this local text, which is good only until the function returns.
  const std::string archive = frame.ActiveArchivePath();
  // Anything but WizardExtract gets "-update", so a third road through here would need a test of
  // its own.
  frame.LaunchTool(kWizardProgram, command == C::WizardExtract ? "-extract" : "-update", &archive,
                   tool_text::WizardStarted, tool_text::WizardMissing);
}
void BatchTool(CMainFrame& frame, C) {
  // Started with neither a switch nor an archive, for both the menu entry and the command without
  // one.
  frame.LaunchTool(kBatchProgram, nullptr, nullptr, tool_text::BatchStarted, tool_text::BatchMissing);
}
// The path is read as UTF-8 by fromStdString; with no active archive it comes from an empty text.
void Favorites(CMainFrame& frame, C) { frame.ShowFavorites(QString::fromStdString(frame.ActiveArchivePath())); }
void HelpIndex(CMainFrame& frame, C) {
  // The empty topic asks for the help without a certain page; HelpPage passes a page name in the
  // same place.
  frame.ShowHelpTopic(frame.ProgramFile(kHelpFileName), QString(), QString::fromLatin1(kMakerOnlineHelpBase));
}
void HelpPage(CMainFrame& frame, C command) {
  frame.ShowHelpTopic(frame.ProgramFile(kHelpFileName),
                      QString::fromLatin1(command == C::HowTo ? "ostrel howto.html" : "ostrel faq.html"),
                      QString::fromLatin1(kMakerOnlineHelpBase));
}
void QuickStart(CMainFrame& frame, C) { frame.RunStartUpDialog(1); }
void WebPage(CMainFrame& frame, C command) {
  // SupportPage is the case left over, so another web command needs a branch here or it would show
  // the support page.
  frame.ShowHelpInPane(QString::fromLatin1(command == C::HomePage        ? kMakerWebPage
                                           : command == C::MoreDownloads ? kMakerDownloadsPage
                                                                         : kMakerSupportPage));
}
void FixAssociations(CMainFrame& frame, C) { frame.RegisterAssociations(0); }
void TipOfTheDay(CMainFrame& frame, C) { frame.ShowTipOfTheDay(false); }
void About(CMainFrame& frame, C) { frame.ShowAbout(); }
void Customize(CMainFrame& frame, C) { frame.ShowCustomizeSheet(); }

// Each window is asked to close by its own close event and may refuse, so some can still be open
// afterwards.
void CloseAllWindows(CMainFrame& frame, C) { frame.Area()->closeAllSubWindows(); }
// Counts every window in the area, active or not, as closing all of them does not depend on which
// one is active.
bool HasWindows(CMainFrame& frame, C) { return !frame.Area()->subWindowList().isEmpty(); }
void RepositionTabs(CMainFrame& frame, C) {
  QMdiArea* area = frame.Area();
  // Two positions only: tabs on top go to the bottom, and from any other position they go to the
  // top.
  area->setTabPosition(area->tabPosition() == QTabWidget::North ? QTabWidget::South : QTabWidget::North);
}
// Reads and writes the frame's own setting, which the tick shows through FullTabNamesShown.
void FullTabNames(CMainFrame& frame, C) { frame.SetFullTabNames(!frame.FullTabNames()); }
bool FullTabNamesShown(CMainFrame& frame, C) { return frame.FullTabNames(); }

// One key, one command: where two entries offered the same key, the less used one took another
// (deleting members has Ctrl+D everywhere, so Ctrl+L stays with Install; emptying the check-out queue
// is Ctrl+Alt+R beside Ctrl+Shift+R for the selected entries; Settings keeps Ctrl+S in the context menu,
// where Ctrl+F6 extracts to the desktop).
const DeskCommandRow kRows[] = {
    {.command = DeskCommand::NewZip, .text = "&New ZIP...", .key = "Ctrl+N", .run = NewArchive},
    {.command = DeskCommand::OpenZip, .text = "&Open ZIP...", .key = "Ctrl+O", .run = OpenWithDialog},
    {.command = DeskCommand::CloseZip,
     .text = "&Close ZIP...",
     .key = "Ctrl+Z",
     .run = CloseArchive,
     .enabled = HasArchiveWindow},
    {.command = DeskCommand::CopyZip, .text = "Co&py ZIP", .key = "Ctrl+C", .run = FileOperation},
    {.command = DeskCommand::MoveZip,
     .text = "&Move ZIP",
     .key = "Ctrl+M",
     .run = FileOperation,
     .enabled = NotReadOnlyArchive,
     .whyOff = ReadOnlyReason},
    {.command = DeskCommand::RenameZip,
     .text = "&Rename ZIP",
     .key = "Ctrl+R",
     .run = FileOperation,
     .enabled = NotReadOnlyArchive,
     .whyOff = ReadOnlyReason},
    {.command = DeskCommand::DeleteZip,
     .text = "Delete &ZIP",
     .key = "Ctrl+Alt+Z",
     .run = FileOperation,
     .enabled = NotReadOnlyArchive,
     .whyOff = ReadOnlyReason},
    {.command = DeskCommand::EmailZip, .text = "&Email ZIP...", .key = "Shift+E", .run = FileOperation},
    {.command = DeskCommand::FtpUpload, .text = "&Upload ZIP File", .run = Transfer},
    {.command = DeskCommand::FtpDownload, .text = "&Download ZIP File", .run = Transfer},
    {.command = DeskCommand::HttpDownload, .text = "&Download ZIP File", .run = Transfer},
    {.command = DeskCommand::Quit, .text = "&Quit", .key = "Ctrl+Q", .run = Quit},

    {.command = DeskCommand::AddFiles,
     .text = "&Add File(s)",
     .key = "Ctrl+Shift+A",
     .contextText = "&Add Files",
     .contextKey = "Ctrl+F",
     .run = OnArchive,
     .enabled = kArchiveWritable,
     .whyOff = ReadOnlyReason},
    {.command = DeskCommand::ExtractFiles,
     .text = "&Extract File(s)",
     .key = "Ctrl+E",
     .contextText = "&UnZIP Files to...",
     .run = OnArchive,
     .enabled = ArchiveOpen},
    {.command = DeskCommand::TestZip,
     .text = "&Test ZIP",
     .key = "Ctrl+T",
     .contextText = "&Test Files",
     .run = OnArchive,
     .enabled = ArchiveOpen},
    {.command = DeskCommand::ViewFile,
     .text = "&View File",
     .key = "Ctrl+Shift+V",
     .contextText = "&View File",
     .contextKey = "Ctrl+V",
     .run = OnArchive,
     .enabled = kRowsSelected},
    {.command = DeskCommand::DeleteFiles,
     .text = "&Delete File(s)",
     .key = "Ctrl+D",
     .contextText = "&Delete Files",
     .run = OnArchive,
     .enabled = kWritableRowsSelected,
     .whyOff = ReadOnlyReason},
    {.command = DeskCommand::Information,
     .text = "&Information",
     .key = "Ctrl+I",
     .contextText = "ZIP File &Info",
     .run = OnArchive,
     .enabled = ArchiveOpen},
    {.command = DeskCommand::NoEncryption,
     .text = "Do &Not Use Encryption",
     .run = UseEncryption,
     .checked = EncryptionChosen},
    {.command = DeskCommand::ZipEncryption,
     .text = "&Use ZIP Standard Encryption",
     .run = UseEncryption,
     .checked = EncryptionChosen},
    {.command = DeskCommand::Aes128,
     .text = "Use &AES 128bit Encryption",
     .run = UseEncryption,
     .checked = EncryptionChosen},
    {.command = DeskCommand::Aes192,
     .text = "Use A&ES 192bit Encryption",
     .run = UseEncryption,
     .checked = EncryptionChosen},
    {.command = DeskCommand::Aes256,
     .text = "Use AE&S 256bit Encryption",
     .run = UseEncryption,
     .checked = EncryptionChosen},
    {.command = DeskCommand::EncryptionSettings, .text = "All Encryption Se&ttings", .run = EncryptionSettings},

    {.command = DeskCommand::AlwaysOnTop, .text = "&Always On Top", .run = AlwaysOnTop, .checked = StaysOnTop},
    {.command = DeskCommand::MainToolbar,
     .text = "&ZIP Main Toolbar",
     .key = "Ctrl+3",
     .run = ToggleToolbar,
     .enabled = ToolbarMade,
     .checked = ToolbarShown},
    {.command = DeskCommand::ZipToolbar,
     .text = "ZI&P Operations Toolbar",
     .key = "Ctrl+4",
     .run = ToggleToolbar,
     .enabled = ToolbarMade,
     .checked = ToolbarShown},
    {.command = DeskCommand::SecurityToolbar,
     .text = "ZIP &Encryption And Security Toolbar",
     .key = "Ctrl+5",
     .run = ToggleToolbar,
     .enabled = ToolbarMade,
     .checked = ToolbarShown},
    {.command = DeskCommand::FolderPane, .text = "Toggle &Tree View Window", .key = "Ctrl+6", .run = ToggleFolderPane},
    {.command = DeskCommand::HelpPane,
     .text = "&Help Window",
     .key = "Ctrl+7",
     .run = TogglePane,
     .checked = PaneShown},
    {.command = DeskCommand::TipsPane,
     .text = "H&ints and Tips Window",
     .key = "Ctrl+8",
     .run = TogglePane,
     .checked = PaneShown},
    {.command = DeskCommand::StatusBar, .text = "Status &Bar", .run = ToggleStatusBar, .checked = StatusBarShown},

    {.command = DeskCommand::ThemesSettings, .text = "Themes &Settings", .run = OptionsPage},
    {.command = DeskCommand::AllSettings,
     .text = "All &Settings",
     .key = "Ctrl+S",
     .contextText = "&Settings",
     .run = RememberedOptionsPage},
    {.command = DeskCommand::GeneralPage, .text = "&General", .run = OptionsPage},
    {.command = DeskCommand::DirectoriesPage, .text = "Di&rectories", .run = OptionsPage},
    {.command = DeskCommand::CompressionPage, .text = "&Compression", .run = OptionsPage},
    {.command = DeskCommand::StartUpPage, .text = "Start&up Settings", .run = OptionsPage},
    {.command = DeskCommand::ListViewPage, .text = "&ListView Settings", .run = OptionsPage},
    {.command = DeskCommand::DefaultSettings,
     .text = "Set &Default Settings",
     .key = "Ctrl+Shift+D",
     .run = ResetSettings},
    {.command = DeskCommand::SaveSettingsOnExit,
     .text = "Save Settings on &Exit",
     .key = "Ctrl+Shift+E",
     .run = RememberedOptionsPage,
     .checked = SavesOnExit},

    {.command = DeskCommand::Wizard, .text = "&Parvel Wizard", .run = Wizard},
    {.command = DeskCommand::SearchZipFiles, .text = "Parvel &Orlisk Files", .run = BatchTool},
    {.command = DeskCommand::MarkForCheckOut,
     .text = "&Mark File(s) for CheckOut",
     .key = "Ctrl+Shift+M",
     .contextText = "&Mark File(s) for CheckOut",
     .run = OnArchive,
     .enabled = kRowsSelected},
    {.command = DeskCommand::ClearCheckOutQueue,
     .text = "Remove &All files from Checkout queue",
     .key = "Ctrl+Alt+R",
     .contextText = "Remove All files from Checkout queue",
     .run = OnArchive,
     .enabled = kQueueNotEmpty},
    {.command = DeskCommand::RemoveFromCheckOutQueue,
     .text = "Remove All &Selected files from Checkout Queue",
     .key = "Ctrl+Shift+R",
     .contextText = "Remove All Selected files from Checkout Queue",
     .run = OnArchive,
     .enabled = kQueuedRowsSelected},
    {.command = DeskCommand::CheckOut,
     .text = "&CheckOut File(s)",
     .key = "Ctrl+Shift+C",
     .contextText = "&Check Out File(s)",
     .run = OnArchive,
     .enabled = kQueueNotEmpty},
    {.command = DeskCommand::InstallFiles,
     .text = "Insta&ll Files",
     .key = "Ctrl+L",
     .contextText = "Insta&ll Files",
     .run = OnArchive,
     .enabled = kInstallerFound},

    {.command = DeskCommand::HelpTopics, .text = "&Help Topics", .run = HelpIndex},
    {.command = DeskCommand::QuickStart, .text = "&Quick Start", .run = QuickStart},
    {.command = DeskCommand::SupportPage, .text = "&Support Page", .run = WebPage},
    {.command = DeskCommand::MoreDownloads, .text = "Show &More Downloads", .run = WebPage},
    {.command = DeskCommand::FixAssociations, .text = "Fi&x ZIP Associations", .key = "Ctrl+X", .run = FixAssociations},
    {.command = DeskCommand::TipOfTheDay, .text = "&Tip of the day", .run = TipOfTheDay},
    {.command = DeskCommand::HomePage, .text = "&Parvel Quendar HomePage", .run = WebPage},
    {.command = DeskCommand::About, .text = "&About Parvel Quendar...", .run = About},

    {.command = DeskCommand::CloseAllWindows,
     .text = "&Close All ZIP Windows",
     .run = CloseAllWindows,
     .enabled = HasWindows},
    {.command = DeskCommand::RepositionTabs, .text = "&Reposition ZIP Windows Tabs", .run = RepositionTabs},
    {.command = DeskCommand::FullTabNames,
     .text = "&Show Full ZIP File Name",
     .run = FullTabNames,
     .checked = FullTabNamesShown},

    {.command = DeskCommand::FastExtractAllHere,
     .text = "&CurrentFolder",
     .key = "Ctrl+F4",
     .contextText = "&CurrentFolder",
     .run = OnArchive,
     .enabled = ArchiveOpen},
    {.command = DeskCommand::FastExtractAllToDesktop,
     .text = "&Desktop",
     .key = "Ctrl+F6",
     .contextText = "&Desktop",
     .run = OnArchive,
     .enabled = ArchiveOpen},
    {.command = DeskCommand::FastExtractSelectedHere,
     .text = "&CurrentFolder",
     .key = "Ctrl+F5",
     .contextText = "&CurrentFolder",
     .run = OnArchive,
     .enabled = kRowsSelected},
    {.command = DeskCommand::FastExtractSelectedToDesktop,
     .text = "&Desktop",
     .key = "Ctrl+F7",
     .contextText = "&Desktop",
     .run = OnArchive,
     .enabled = kRowsSelected},
    {.command = DeskCommand::SelectAll,
     // One key, and one the list's context menu leaves free ("&Add Files", "Insta&ll Files").
     .text = "S&elect All",
     .contextText = "S&elect All",
     .run = OnArchive,
     .enabled = ArchiveOpen},
    {.command = DeskCommand::DeselectAll,
     .text = "De&select All Files",
     .contextText = "De&select All Files",
     .run = OnArchive,
     .enabled = ArchiveOpen},
    {.command = DeskCommand::InvertSelection,
     .text = "Invert Selection",
     .contextText = "Invert Selection",
     .run = OnArchive,
     .enabled = ArchiveOpen},
    {.command = DeskCommand::MakeSfx,
     .text = "&Make OstrelSFX",
     .contextText = "&Make OstrelSFX",
     .run = OnArchive,
     .enabled = ArchiveOpen},

    // The toolbars' own buttons, named by their captions.
    {.command = DeskCommand::ToolbarNew, .run = NewArchive},
    {.command = DeskCommand::ToolbarOpen, .run = OpenWithDialog},
    {.command = DeskCommand::Favorites, .run = Favorites},
    {.command = DeskCommand::ToolbarHelp, .run = HelpIndex},
    {.command = DeskCommand::Customize, .text = "&Customize...", .run = Customize},

    // Without a menu entry of their own: the task pane, the start pages and the help reach them by number.
    {.command = DeskCommand::WizardNew, .run = Wizard},
    {.command = DeskCommand::WizardExtract, .run = WizardWithArchive},
    {.command = DeskCommand::WizardUpdate, .run = WizardWithArchive},
    {.command = DeskCommand::BatchTool, .run = BatchTool},
    {.command = DeskCommand::HowTo, .run = HelpPage},
    {.command = DeskCommand::Faq, .run = HelpPage},
    {.command = DeskCommand::HelpIndex, .run = HelpIndex},
};

}  // namespace

// The span looks straight into the constant table, so it and pointers to its rows stay good for
// the life of the program. Fields a row leaves out take their defaults, so a row without a key or
// a rule simply does not name one. Designated initialisers must follow the order in which the
// fields are declared.
std::span<const DeskCommandRow> DeskCommandRows() { return kRows; }

// The cast does not check the number, so an id that belongs to no command still reaches the
// search, and FindCommandRow decides the answer for it. Callers that hold only a number, as an
// action or a saved toolbar does, come in this way.
const DeskCommandRow* DeskCommandRowOf(int id) {
  return FindCommandRow(DeskCommandRows(), static_cast<DeskCommand>(id));
}
