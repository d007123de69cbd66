/*
 * Supplies what each ParvelDesk command does and when it can be chosen, and joins both to its menu
 * text and keys in one constant table. A row holds plain function pointers that take the frame and
 * the command, so one small function can serve several rows and tell them apart by the command it
 * is given. Control passes from the row to its function and from there to the frame, its options
 * or the active archive's list. The rules read the live state of those objects at each call and
 * nothing is remembered here, so a mark or an enabling is only as fresh as the last time its rule
 * was asked.
 */
#include "desk/shell/frame/desk_commands.h"

#include <QDockWidget>
#include <QMdiArea>
#include <QStatusBar>
#include <QTabBar>
#include <QToolBar>

#include "common/maker_links.h"
#include "desk/archive/archive_list_view.h"
#include "desk/archive/child_frame.h"
#include "desk/shell/start/archive_file_commands.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/start/main_frame_rules.h"
#include "desk/shell/start/start_sequence.h"
#include "desk/shell/start/tool_launcher.h"

namespace {

using C = DeskCommand;

// The member list's own commands: its RunArchiveCommand carries them out and its rules enable them.
void ForwardToArchive(CMainFrame& frame, C command) {
  // Without an active archive view the command is dropped, so a call that comes after the last
  // archive closed does no harm.
  if (CTabManagerListView* view = frame.GetActiveArchiveView()) view->RunArchiveCommand(command);
}
// The view is tested first, so every row with this rule is off while no archive is active. With
// one active, the view answers for each command separately.
bool ArchiveReady(CMainFrame& frame, C command) {
  CTabManagerListView* view = frame.GetActiveArchiveView();
  return view && view->IsCommandEnabled(command);
}

// Serves NewZip and ToolbarNew alike. The command is left unnamed because both numbers do the
// same, as with OpenWithDialog for OpenZip and ToolbarOpen.
void NewArchive(CMainFrame& frame, C) { frame.OnFileNew(); }
void OpenWithDialog(CMainFrame& frame, C) { frame.OpenArchiveWithDialog(); }
// The question comes before the close because nothing here could bring a closed archive back. When
// KeepsRunningOperation answers true, the archive stays open and the command ends there.
void CloseArchive(CMainFrame& frame, C) {
  if (!frame.KeepsRunningOperation()) frame.CloseActiveArchive();
}
// Asks for the archive's window, where ArchiveReady asks for its list view and then the view's own
// rules. Closing needs no more than a window.
bool HasArchiveWindow(CMainFrame& frame, C) { return frame.ActiveArchiveWindow() != nullptr; }
// Five rows share this handler, and the command alone picks the operation: CopyZip (601) gives
// Copy, EmailZip (604) gives Mail.
void FileOperation(CMainFrame& frame, C command) {
  using namespace archive_file_operation;
  // Delete is what remains when no earlier comparison matches, which is how DeleteZip (605)
  // reaches it. A further row given this handler needs its own comparison above that last branch,
  // or choosing it would delete the archive.
  frame.ArchiveFileOperation(command == C::CopyZip     ? Copy
                             : command == C::MoveZip   ? Move
                             : command == C::RenameZip ? Rename
                             : command == C::EmailZip  ? Mail
                                                       : Delete);
}
// The frame receives the bare number, so 718, 719 and 778 are what tells the upload and the two
// downloads apart. The menu texts cannot do it, since both download rows read the same.
void Transfer(CMainFrame& frame, C command) { frame.OnTransferCommand(CommandId(command)); }
// Goes through the window's ordinary close, which sends a close event that the window may ignore,
// so choosing Quit does not by itself guarantee that the frame goes away.
void Quit(CMainFrame& frame, C) { frame.close(); }

// Writes the choice into the frame's options, the same field that EncryptionChosen reads back.
// EncryptionUsedForCommand turns the command number into the stored value, so the two helpers must
// agree on that mapping for the marks to follow the choice.
void UseEncryption(CMainFrame& frame, C command) {
  frame.Options()->EncryptionUsed = EncryptionUsedForCommand(CommandId(command));
}
// The mark is worked out from the stored option and not from the last click, so a change made
// elsewhere in the options shows here too. After Aes256 is chosen, all five encryption rows answer
// from that one value.
bool EncryptionChosen(CMainFrame& frame, C command) {
  return EncryptionCommandChecked(CommandId(command), frame.Options()->EncryptionUsed);
}
void EncryptionSettings(CMainFrame& frame, C) { frame.ShowEncryptionSettings(); }

// Reads the present state and sets its opposite. StaysOnTop reads the same state for the check
// mark, so the two cannot drift apart.
void AlwaysOnTop(CMainFrame& frame, C) { frame.SetAlwaysOnTop(!frame.AlwaysOnTop()); }
bool StaysOnTop(CMainFrame& frame, C) { return frame.AlwaysOnTop(); }
// Turns a toolbar command into an index by its distance from MainToolbar: 59548 gives 0, 59549
// gives 1 and 59550 gives 2. The three numbers must therefore stay consecutive and in the order of
// the frame's toolbars. The result can be null, and each caller here tests for it.
QToolBar* ToolbarOf(CMainFrame& frame, C command) {
  return frame.Toolbar(CommandId(command) - CommandId(C::MainToolbar));
}
void ToggleToolbar(CMainFrame& frame, C command) {
  if (QToolBar* bar = ToolbarOf(frame, command)) bar->setVisible(!bar->isVisible());
}
// Enables the row only when the frame has a toolbar at that index, so the command cannot be chosen
// where ToggleToolbar would find nothing to switch.
bool ToolbarMade(CMainFrame& frame, C command) { return ToolbarOf(frame, command) != nullptr; }
bool ToolbarShown(CMainFrame& frame, C command) {
  QToolBar* bar = ToolbarOf(frame, command);
  // In Qt a widget is visible only when its parents are too, so a toolbar reads as not shown while
  // the frame itself is hidden.
  return bar && bar->isVisible();
}
// The folder pane belongs to the archive window and not to the frame, so each window switches its
// own. The row has no enabling rule, which makes the null test here the only guard when no archive
// is open.
void ToggleFolderPane(CMainFrame& frame, C) {
  if (CChildFrame* window = frame.ActiveArchiveWindow()) window->ToggleFolderPane();
}
// The help and tips panes go by their commands' numbers.
void TogglePane(CMainFrame& frame, C command) {
  // A hidden pane yields true and is shown; a shown one yields false and is hidden.
  if (QDockWidget* pane = frame.Pane(CommandId(command))) pane->setVisible(pane->isHidden());
}
bool PaneShown(CMainFrame& frame, C command) {
  QDockWidget* pane = frame.Pane(CommandId(command));
  // Uses isHidden where the toolbars use isVisible: it tells whether the pane itself was hidden,
  // whatever its parents do. A pane that is switched on keeps its mark even while the frame is not
  // on screen. TogglePane tests the same thing, so the mark and the next click agree.
  return pane && !pane->isHidden();
}
// No null test is needed, because a Qt main window creates its status bar when it is first asked
// for one.
void ToggleStatusBar(CMainFrame& frame, C) { frame.statusBar()->setVisible(!frame.statusBar()->isVisible()); }
bool StatusBarShown(CMainFrame& frame, C) { return frame.statusBar()->isVisible(); }

// The command number itself names the page, for example 1762 for GeneralPage, so a new page row
// needs no new handler as long as ShowOptions knows its number.
void OptionsPage(CMainFrame& frame, C command) { frame.ShowOptions(CommandId(command)); }
// No command has the number -1, so the frame can tell this call from a request for a particular
// page.
void RememberedOptionsPage(CMainFrame& frame, C) { frame.ShowOptions(-1); }
// The option is kept as a number, and any value but zero counts as checked.
bool SavesOnExit(CMainFrame& frame, C) { return frame.Options()->SaveSettingsOnExit != 0; }
void ResetSettings(CMainFrame& frame, C) { frame.ResetSettings(); }

void Wizard(CMainFrame& frame, C) {
  frame.LaunchTool(kWizardProgram, "-new", nullptr, tool_text::WizardStarted, tool_text::WizardMissing);
}
// Run by the SearchZipFiles row (1703). The command that shares this function's name, 644, has no
// row, so looking that number up gives null.
void BatchTool(CMainFrame& frame, C) {
  frame.LaunchTool(kBatchProgram, nullptr, nullptr, tool_text::BatchStarted, tool_text::BatchMissing);
}
// The path is held as a standard string and is read as UTF-8 here, which keeps names outside ASCII
// whole.
void Favorites(CMainFrame& frame, C) { frame.ShowFavorites(QString::fromStdString(frame.ActiveArchivePath())); }
// Serves HelpTopics and ToolbarHelp. It hands over both the local help file and the online base
// address, and leaves the use of either to ShowHelpTopic.
void HelpIndex(CMainFrame& frame, C) {
  frame.ShowHelpTopic(frame.ProgramFile(kHelpFileName), QString(), QString::fromLatin1(kMakerOnlineHelpBase));
}
void QuickStart(CMainFrame& frame, C) { frame.RunStartUpDialog(1); }
void WebPage(CMainFrame& frame, C command) {
  // The support page is the last branch, so any command other than HomePage and MoreDownloads
  // lands there. Another page needs its own comparison before it.
  frame.ShowHelpInPane(QString::fromLatin1(command == C::HomePage        ? kMakerWebPage
                                           : command == C::MoreDownloads ? kMakerDownloadsPage
                                                                         : kMakerSupportPage));
}
void FixAssociations(CMainFrame& frame, C) { frame.RegisterAssociations(0); }
void TipOfTheDay(CMainFrame& frame, C) { frame.ShowTipOfTheDay(false); }
void About(CMainFrame& frame, C) { frame.ShowAbout(); }
void Customize(CMainFrame& frame, C) { frame.ShowCustomizeSheet(); }

// Each window gets an ordinary close event and may refuse it, so some can still be open
// afterwards. HasWindows then keeps the command enabled.
void CloseAllWindows(CMainFrame& frame, C) { frame.Area()->closeAllSubWindows(); }
bool HasWindows(CMainFrame& frame, C) { return !frame.Area()->subWindowList().isEmpty(); }
void RepositionTabs(CMainFrame& frame, C) {
  QMdiArea* area = frame.Area();
  // Tabs at the top go to the bottom; from any other position they return to the top, so repeated
  // use alternates between these two.
  area->setTabPosition(area->tabPosition() == QTabWidget::North ? QTabWidget::South : QTabWidget::North);
}
void FullTabNames(CMainFrame& frame, C) {
  // The area makes its tab bar itself and offers no getter for it, so it is looked up among the
  // area's children. It exists only while the area shows its windows as tabs; otherwise the
  // command does nothing.
  if (QTabBar* tabs = frame.Area()->findChild<QTabBar*>()) {
    // The flip must come first, because the next line reads the new value. From not expanding, the
    // tabs become expanding and names are no longer cut; the next use turns expanding off and long
    // names lose their middle. In the other order each state would get the other's way of cutting
    // names.
    tabs->setExpanding(!tabs->expanding());
    tabs->setElideMode(tabs->expanding() ? Qt::ElideNone : Qt::ElideMiddle);
  }
}
// Reads the tab bar's expanding flag, the one FullTabNames flips, so no separate setting has to be
// kept in step. Without a tab bar the row shows unchecked.
bool FullTabNamesShown(CMainFrame& frame, C) {
  QTabBar* tabs = frame.Area()->findChild<QTabBar*>();
  return tabs && tabs->expanding();
}

}  // namespace

// One key, one command: where two entries offered the same key, the less used one took another
// (deleting members has Ctrl+D everywhere, so Ctrl+L stays with Install; emptying the check-out queue
// is Ctrl+Alt+R beside Ctrl+Shift+R for the selected entries; Settings keeps Ctrl+S in the context menu,
// where Ctrl+F6 extracts to the desktop).
const DeskCommandRow kDeskCommands[] = {
    {DeskCommand::NewZip, "&New ZIP...", "Ctrl+N", nullptr, nullptr, false, "document-new", nullptr, NewArchive,
     nullptr, nullptr},
    {DeskCommand::OpenZip, "&Open ZIP...", "Ctrl+O", nullptr, nullptr, false, "document-open", nullptr, OpenWithDialog,
     nullptr, nullptr},
    {DeskCommand::CloseZip, "&Close ZIP...", "Ctrl+Z", nullptr, nullptr, false, nullptr, nullptr, CloseArchive,
     HasArchiveWindow, nullptr},
    {DeskCommand::CopyZip, "&Copy ZIP", "Ctrl+C", nullptr, nullptr, false, nullptr, nullptr, FileOperation, nullptr,
     nullptr},
    {DeskCommand::MoveZip, "&Move ZIP", "Ctrl+M", nullptr, nullptr, false, nullptr, nullptr, FileOperation, nullptr,
     nullptr},
    {DeskCommand::RenameZip, "&Rename ZIP", "Ctrl+R", nullptr, nullptr, false, nullptr, nullptr, FileOperation, nullptr,
     nullptr},
    {DeskCommand::DeleteZip, "Delete &ZIP", "Ctrl+Alt+Z", nullptr, nullptr, false, nullptr, nullptr, FileOperation,
     nullptr, nullptr},
    {DeskCommand::EmailZip, "&Email ZIP...", "Shift+E", nullptr, nullptr, false, nullptr, nullptr, FileOperation,
     nullptr, nullptr},
    {DeskCommand::FtpUpload, "&Upload ZIP File", nullptr, nullptr, nullptr, false, nullptr, nullptr, Transfer, nullptr,
     nullptr},
    {DeskCommand::FtpDownload, "&Download ZIP File", nullptr, nullptr, nullptr, false, nullptr, nullptr, Transfer,
     nullptr, nullptr},
    {DeskCommand::HttpDownload, "&Download ZIP File", nullptr, nullptr, nullptr, false, nullptr, nullptr, Transfer,
     nullptr, nullptr},
    {DeskCommand::Quit, "&Quit", "Ctrl+Q", nullptr, nullptr, false, "application-exit", nullptr, Quit, nullptr,
     nullptr},

    {DeskCommand::AddFiles, "&Add File(s)", "Ctrl+Shift+A", "&Add Files", "Ctrl+F", false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::ExtractFiles, "&Extract File(s)", "Ctrl+E", "&UnZIP Files to...", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::TestZip, "&Test ZIP", "Ctrl+T", "&Test Files", nullptr, false, nullptr, nullptr, ForwardToArchive,
     ArchiveReady, nullptr},
    {DeskCommand::ViewFile, "&View File", "Ctrl+Shift+V", "&View File", "Ctrl+V", false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::DeleteFiles, "&Delete File(s)", "Ctrl+D", "&Delete Files", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::Information, "Information", "Ctrl+I", "ZIP File &Info", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::NoEncryption, "Do Not Use Encryption", nullptr, nullptr, nullptr, true, nullptr, nullptr,
     UseEncryption, nullptr, EncryptionChosen},
    {DeskCommand::ZipEncryption, "&Use ZIP Standard Encryption", nullptr, nullptr, nullptr, true, nullptr, nullptr,
     UseEncryption, nullptr, EncryptionChosen},
    {DeskCommand::Aes128, "Use &AES 128bit Encryption", nullptr, nullptr, nullptr, true, nullptr, nullptr,
     UseEncryption, nullptr, EncryptionChosen},
    {DeskCommand::Aes192, "Use A&ES 192bit Encryption", nullptr, nullptr, nullptr, true, nullptr, nullptr,
     UseEncryption, nullptr, EncryptionChosen},
    {DeskCommand::Aes256, "Use AE&S 256bit Encryption", nullptr, nullptr, nullptr, true, nullptr, nullptr,
     UseEncryption, nullptr, EncryptionChosen},
    {DeskCommand::EncryptionSettings, "All Encryption Settings", nullptr, nullptr, nullptr, false, nullptr, nullptr,
     EncryptionSettings, nullptr, nullptr},

    {DeskCommand::AlwaysOnTop, "&Always On Top", nullptr, nullptr, nullptr, true, nullptr, nullptr, AlwaysOnTop,
     nullptr, StaysOnTop},
    {DeskCommand::MainToolbar, "&ZIP Main Toolbar", "Ctrl+3", nullptr, nullptr, true, nullptr, nullptr, ToggleToolbar,
     ToolbarMade, ToolbarShown},
    {DeskCommand::ZipToolbar, "ZI&P Operations Toolbar", "Ctrl+4", nullptr, nullptr, true, nullptr, nullptr,
     ToggleToolbar, ToolbarMade, ToolbarShown},
    {DeskCommand::SecurityToolbar, "ZIP &Encryption And Security Toolbar", "Ctrl+5", nullptr, nullptr, true, nullptr,
     nullptr, ToggleToolbar, ToolbarMade, ToolbarShown},
    {DeskCommand::FolderPane, "Toggle &Tree View Window", "Ctrl+6", nullptr, nullptr, false, nullptr, nullptr,
     ToggleFolderPane, nullptr, nullptr},
    {DeskCommand::HelpPane, "Help Window", "Ctrl+7", nullptr, nullptr, true, nullptr, nullptr, TogglePane, nullptr,
     PaneShown},
    {DeskCommand::TipsPane, "Hints and Tips Window", "Ctrl+8", nullptr, nullptr, true, nullptr, nullptr, TogglePane,
     nullptr, PaneShown},
    {DeskCommand::StatusBar, "Status &Bar", nullptr, nullptr, nullptr, true, nullptr, nullptr, ToggleStatusBar, nullptr,
     StatusBarShown},

    {DeskCommand::ThemesSettings, "&Themes Settings", nullptr, nullptr, nullptr, false, nullptr, nullptr, OptionsPage,
     nullptr, nullptr},
    {DeskCommand::AllSettings, "All &Settings", "Ctrl+S", "&Settings", nullptr, false, nullptr, nullptr,
     RememberedOptionsPage, nullptr, nullptr},
    {DeskCommand::GeneralPage, "General", nullptr, nullptr, nullptr, false, nullptr, nullptr, OptionsPage, nullptr,
     nullptr},
    {DeskCommand::DirectoriesPage, "Directories", nullptr, nullptr, nullptr, false, nullptr, nullptr, OptionsPage,
     nullptr, nullptr},
    {DeskCommand::CompressionPage, "Compression", nullptr, nullptr, nullptr, false, nullptr, nullptr, OptionsPage,
     nullptr, nullptr},
    {DeskCommand::StartUpPage, "Startup Settings", nullptr, nullptr, nullptr, false, nullptr, nullptr, OptionsPage,
     nullptr, nullptr},
    {DeskCommand::ListViewPage, "ListView Settings", nullptr, nullptr, nullptr, false, nullptr, nullptr, OptionsPage,
     nullptr, nullptr},
    {DeskCommand::DefaultSettings, "Set &Default Settings", "Ctrl+Shift+D", nullptr, nullptr, false, nullptr, nullptr,
     ResetSettings, nullptr, nullptr},
    {DeskCommand::SaveSettingsOnExit, "Save Settings on &Exit", "Ctrl+Shift+E", nullptr, nullptr, true, nullptr,
     nullptr, RememberedOptionsPage, nullptr, SavesOnExit},

    {DeskCommand::Wizard, "&Parvel Wizard", nullptr, nullptr, nullptr, false, nullptr, nullptr, Wizard, nullptr,
     nullptr},
    {DeskCommand::SearchZipFiles, "&Parvel Orlisk Files", nullptr, nullptr, nullptr, false, nullptr, nullptr, BatchTool,
     nullptr, nullptr},
    {DeskCommand::MarkForCheckOut, "&Mark File(s) for CheckOut", "Ctrl+Shift+M", "&Mark File(s) for CheckOut", nullptr,
     false, nullptr, nullptr, ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::ClearCheckOutQueue, "Remove All files from Checkout queue", "Ctrl+Alt+R",
     "Remove All files from Checkout queue", nullptr, false, nullptr, nullptr, ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::RemoveFromCheckOutQueue, "Remove All Selected files from Checkout Queue", "Ctrl+Shift+R",
     "Remove All Selected files from Checkout Queue", nullptr, false, nullptr, nullptr, ForwardToArchive, ArchiveReady,
     nullptr},
    {DeskCommand::CheckOut, "&CheckOut File(s)", "Ctrl+Shift+C", "&Check Out File(s)", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::InstallFiles, "Insta&ll Files", "Ctrl+L", "Insta&ll Files", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},

    {DeskCommand::HelpTopics, "&Help Topics", nullptr, nullptr, nullptr, false, "help-contents", nullptr, HelpIndex,
     nullptr, nullptr},
    {DeskCommand::QuickStart, "&Quick Start", nullptr, nullptr, nullptr, false, nullptr, nullptr, QuickStart, nullptr,
     nullptr},
    {DeskCommand::SupportPage, "&Support Page", nullptr, nullptr, nullptr, false, nullptr, nullptr, WebPage, nullptr,
     nullptr},
    {DeskCommand::MoreDownloads, "Show &More Downloads", nullptr, nullptr, nullptr, false, nullptr, nullptr, WebPage,
     nullptr, nullptr},
    {DeskCommand::FixAssociations, "Fi&x ZIP Associations", "Ctrl+X", nullptr, nullptr, false, nullptr, nullptr,
     FixAssociations, nullptr, nullptr},
    {DeskCommand::TipOfTheDay, "Tip of the day", nullptr, nullptr, nullptr, false, nullptr, nullptr, TipOfTheDay,
     nullptr, nullptr},
    {DeskCommand::HomePage, "&Parvel Quendar HomePage", nullptr, nullptr, nullptr, false, nullptr, nullptr, WebPage,
     nullptr, nullptr},
    {DeskCommand::About, "&About Parvel Quendar...", nullptr, nullptr, nullptr, false, nullptr, nullptr, About, nullptr,
     nullptr},

    {DeskCommand::CloseAllWindows, "&Close All ZIP Windows", nullptr, nullptr, nullptr, false, nullptr, nullptr,
     CloseAllWindows, HasWindows, nullptr},
    {DeskCommand::RepositionTabs, "&Reposition ZIP Windows Tabs", nullptr, nullptr, nullptr, false, nullptr, nullptr,
     RepositionTabs, nullptr, nullptr},
    {DeskCommand::FullTabNames, "&Show Full ZIP File Name", nullptr, nullptr, nullptr, true, nullptr, nullptr,
     FullTabNames, nullptr, FullTabNamesShown},

    {DeskCommand::FastExtractAllHere, "&CurrentFolder", "Ctrl+F4", "&CurrentFolder", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::FastExtractAllToDesktop, "&Desktop", "Ctrl+F6", "&Desktop", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::FastExtractSelectedHere, "&CurrentFolder", "Ctrl+F5", "&CurrentFolder", nullptr, false, nullptr,
     nullptr, ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::FastExtractSelectedToDesktop, "&Desktop", "Ctrl+F7", "&Desktop", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::SelectAll, "Se&lect &All", nullptr, "Se&lect &All", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::DeselectAll, "De&select All Files", nullptr, "De&select All Files", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::InvertSelection, "Invert Selection", nullptr, "Invert Selection", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},
    {DeskCommand::MakeSfx, "&Make OstrelSFX", nullptr, "&Make OstrelSFX", nullptr, false, nullptr, nullptr,
     ForwardToArchive, ArchiveReady, nullptr},

    // The toolbars' own buttons; the main toolbar and the Customize sheet show them under their captions.
    {DeskCommand::ToolbarNew, "New", nullptr, nullptr, nullptr, false, nullptr, nullptr, NewArchive, nullptr, nullptr},
    {DeskCommand::ToolbarOpen, "Open", nullptr, nullptr, nullptr, false, nullptr, nullptr, OpenWithDialog, nullptr,
     nullptr},
    {DeskCommand::Favorites, "Favorites", nullptr, nullptr, nullptr, false, nullptr, nullptr, Favorites, nullptr,
     nullptr},
    {DeskCommand::ToolbarHelp, "Help", nullptr, nullptr, nullptr, false, nullptr, nullptr, HelpIndex, nullptr, nullptr},
    {DeskCommand::Customize, "&Customize...", nullptr, nullptr, nullptr, false, nullptr, nullptr, Customize, nullptr,
     nullptr},
};

// Has to stand in this file after the table: the header declares the array without a length, so
// sizeof works only where the rows are seen. It follows the table by itself when rows are added or
// removed.
const std::size_t kDeskCommandCount = sizeof(kDeskCommands) / sizeof(kDeskCommands[0]);

// Searches the rows in order, so if two rows ever held the same number, the later one would never
// be found. The pointer leads into the constant table, stays valid for the whole run and must not
// be freed.
const DeskCommandRow* DeskCommandRowOf(int id) {
  for (const DeskCommandRow& row : kDeskCommands)
    if (CommandId(row.command) == id) return &row;
  // Not every named command has a row: 840, History, matches none and ends here. Callers must test
  // for null before they use the row, also when they pass a DeskCommand and not a number.
  return nullptr;
}
