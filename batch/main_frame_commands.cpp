// The frame's command table, the actions made from it, and what each command does.
#include <QAction>
#include <QStatusBar>
#include <QToolBar>

#include "batch/batch_pane_manager.h"
#include "batch/main_frame.h"
#include "common/utility/maker_links.h"
#include "common/ui/dialogs/command_categories.h"
#include "platform/shell/launcher.h"

namespace {

using Frame = CMainFrame;
using C = BatchCommand;

}  // namespace

// Builds the table on the first call and hands out a view of it. The rows live until the program
// ends, so a span or a row pointer taken from here stays valid. CreateCommands, UpdateCommands and
// CommandRow read this one table, so a new command is added here and gets its action, its rules
// and its handler together.
std::span<const BatchCommandRow> CMainFrame::CommandRows() {
  // The rules and handlers reach into the frame, so the table is the frame's own.
  static constexpr auto outsideBatch = [](Frame& f, C) { return !f.m_operation.Running(); };
  // One handler serves the eight commands of the operations pane. It passes the command on, and
  // the pane chooses what to do. Until the pane has been created there is no list to work on, and
  // the command does nothing.
  static constexpr auto operation = [](Frame& f, C c) {
    if (f.m_operationPane && f.m_operationPane->IsCreated()) f.m_operationPane->OnOperationsCommand(c);
  };
  // A pane command has the same number as the pane it toggles, so the command's id goes to the
  // pane manager as it is. Changing one of the two numbers alone would break the toggle and its
  // check mark.
  static constexpr auto togglePane = [](Frame& f, C c) { f.m_panes->TogglePane(CommandId(c)); };
  // The rules can be asked before there is a pane manager. The check mark is then simply off.
  static constexpr auto paneShown = [](Frame& f, C c) { return f.m_panes && f.m_panes->IsShown(CommandId(c)); };
  // Skin commands share their numbers with the skin ids too, so a single handler does for all the
  // skin rows.
  static constexpr auto skin = [](Frame& f, C c) { f.ApplySkin(CommandId(c)); };
  // Compares with the skin that would be applied, not with the raw setting. A stored value that is
  // no known skin still puts the mark on the look the frame falls back to.
  static constexpr auto skinChosen = [](Frame& f, C c) { return SkinToApply(f.m_settings.guiLooks) == CommandId(c); };
  // Open, Save As, Start and Stop bring the search pane up first.
  static constexpr auto search = [](Frame& f, C c) {
    // Shows the pane when it does not exist yet or is hidden. A pane already shown is left alone.
    if (!f.m_searchPane || !f.m_panes->IsShown(kPaneSearch)) f.m_panes->ShowPane(kPaneSearch);
    // Tested a second time because ShowPane may have made the pane in between. If there is still
    // none, the command ends here.
    if (!f.m_searchPane) return;
    // Start and Stop both end in OnSearchNow, and the pane is not told which of them was chosen.
    // Their enabled rules are opposites, so the menu offers one of them at a time.
    if (c == C::OpenSearch)
      f.m_searchPane->OnOpenSearchProject();
    else if (c == C::SaveSearchAs)
      f.m_searchPane->OnSaveSearchProjectAs();
    else
      f.m_searchPane->OnSearchNow();
  };
  // No search pane counts as no search running, which leaves Start enabled and Stop greyed.
  static constexpr auto searching = [](Frame& f, C) { return f.m_searchPane && f.m_searchPane->Running(); };
  // Keeps the Recent File entry greyed. Its row has no handler either.
  static constexpr auto never = [](Frame&, C) { return false; };
  // The command picks the page. Whatever is neither HomePage nor MoreDownloads opens the support
  // page, so another row using this handler needs a branch of its own.
  static constexpr auto openPage = [](Frame&, C c) {
    shell::OpenTarget(c == C::HomePage        ? kMakerWebPage
                      : c == C::MoreDownloads ? kMakerDownloadsPage
                                              : kMakerSupportPage);
  };

  // Designated initializers must follow the order in which BatchCommandRow declares its members,
  // so a field put in the wrong place does not compile. Fields left out have a meaning: without a
  // key the action has no shortcut, and without a checked rule it is not checkable. Exit, for
  // example, has neither.
  static const BatchCommandRow rows[] = {
      {.command = C::NewSearch,
       .text = "&New ZIP Search",
       .key = "Ctrl+N",
       .icon = "document-new",
       .fallback = QStyle::SP_FileIcon,
       .statusTip = "Empties the search form for a new ZIP search",
       .run =
           [](Frame& f, C) {
             // Unlike Open and Start, this does not bring the pane up. Without a pane there is no
             // form to empty.
             if (f.m_searchPane) f.m_searchPane->OnClearForm();
           }},
      {.command = C::OpenSearch,
       .text = "&Open ZIP Search...",
       .key = "Ctrl+O",
       .icon = "document-open",
       .fallback = QStyle::SP_DialogOpenButton,
       .statusTip = "Opens a saved ZIP search",
       .run = search},
      {.command = C::SaveSearch,
       .text = "&Save ZIP Search",
       .key = "Ctrl+S",
       .icon = "document-save",
       .fallback = QStyle::SP_DialogSaveButton,
       .statusTip = "Saves the ZIP search under the name in the project box",
       .run =
           [](Frame& f, C) {
             // Also leaves the pane as it is: the name to save under stands in the pane's own box,
             // so without a pane there is nothing to save.
             if (f.m_searchPane) f.m_searchPane->OnSaveSearchProject();
           }},
      {.command = C::SaveSearchAs,
       .text = "Save ZIP Search &As...",
       .statusTip = "Saves the ZIP search under another name",
       .run = search},
      {.command = C::RecentFile,
       .text = "Recent File",
       .statusTip = "Opens a ZIP search used lately",
       .enabled = never},
      {.command = C::Exit, .text = "E&xit", .statusTip = "Quits the program", .run = [](Frame& f, C) { f.close(); }},

      {.command = C::Toolbar,
       .text = "&Toolbar",
       .statusTip = "Shows or hides the toolbar",
       .run = [](Frame& f, C) { f.m_toolbar->setVisible(f.m_toolbar->isHidden()); },
       .checked = [](Frame& f, C) { return f.m_toolbar && !f.m_toolbar->isHidden(); }},
      {.command = C::StatusBar,
       .text = "&Status Bar",
       .statusTip = "Shows or hides the status bar",
       .run = [](Frame& f, C) { f.statusBar()->setVisible(!f.statusBar()->isVisible()); },
       .checked = [](Frame& f, C) { return f.statusBar()->isVisible(); }},
      {.command = C::ExplorerPane,
       .text = "ZIP Explorer Tab",
       .key = "Ctrl+1",
       .statusTip = "Shows or hides the folders to list ZIP files from",
       .run = togglePane,
       .checked = paneShown},
      {.command = C::SearchPane,
       .text = "ZIP Search Tab",
       .key = "Ctrl+2",
       .statusTip = "Shows or hides the search form",
       .run = togglePane,
       .checked = paneShown},
      {.command = C::OperationPane,
       .text = "ZIP Operation Tab",
       .key = "Ctrl+3",
       .statusTip = "Shows or hides the log of the batch operations",
       .run = togglePane,
       .checked = paneShown},

      {.command = C::SelectAll,
       .text = "Select &All",
       .icon = "edit-select-all",
       .fallback = QStyle::SP_DialogYesButton,
       .buttonText = "SelectAll",
       .statusTip = "Selects every ZIP file of the list",
       .run = operation,
       .enabled = outsideBatch},
      {.command = C::DeselectAll,
       .text = "&Deselect All",
       .icon = "edit-clear",
       .fallback = QStyle::SP_DialogNoButton,
       .buttonText = "Unselect",
       .statusTip = "Selects no ZIP file of the list",
       .run = operation,
       .enabled = outsideBatch},
      {.command = C::InvertSelection,
       .text = "&Invert Selection",
       .icon = "view-refresh",
       .fallback = QStyle::SP_BrowserReload,
       .buttonText = "Invert",
       .statusTip = "Selects the ZIP files that are not selected, and only those",
       .run = operation,
       .enabled = outsideBatch},
      {.command = C::UnZip,
       .text = "&UnZIP Selected Files...",
       .icon = "document-save-as",
       .fallback = QStyle::SP_DialogSaveButton,
       .buttonText = "UnZIP",
       .statusTip = "Extracts the selected ZIP files into a folder",
       .run = operation,
       .enabled = outsideBatch},
      {.command = C::Test,
       .text = "&Test Selected Files",
       .icon = "tools-check-spelling",
       .fallback = QStyle::SP_DialogApplyButton,
       .buttonText = "Test",
       .statusTip = "Tests the selected ZIP files",
       .run = operation,
       .enabled = outsideBatch},
      {.command = C::Delete,
       .text = "De&lete Selected Files",
       .icon = "edit-delete",
       .fallback = QStyle::SP_TrashIcon,
       .buttonText = "Delete",
       .statusTip = "Deletes the selected ZIP files",
       .run = operation,
       .enabled = outsideBatch},
      {.command = C::UuEncode,
       .text = "UUE&ncode Selected Files...",
       .statusTip = "Writes each selected ZIP file UU-encoded beside it",
       .run = operation,
       .enabled = outsideBatch},
      {.command = C::XxEncode,
       .text = "XXEncode Selected &Files...",
       .statusTip = "Writes each selected ZIP file XX-encoded beside it",
       .run = operation,
       .enabled = outsideBatch},

      {.command = C::StartSearch,
       .text = "&Start Search",
       .icon = "edit-find",
       .fallback = QStyle::SP_FileDialogContentsView,
       .statusTip = "Searches for the ZIP files the form describes",
       .run = search,
       .enabled = [](Frame& f, C c) { return !searching(f, c); }},
      {.command = C::StopSearch,
       .text = "S&top Search",
       .icon = "process-stop",
       .fallback = QStyle::SP_BrowserStop,
       .statusTip = "Stops the running search",
       .run = search,
       .enabled = searching},

      {.command = C::SkinDefault,
       .text = "&Default Skin",
       .statusTip = "The default look",
       .run = skin,
       .checked = skinChosen},
      {.command = C::SkinWindowsXP,
       .text = "Windows XP Skin",
       .statusTip = "The Windows XP look",
       .run = skin,
       .checked = skinChosen},
      {.command = C::SkinOfficeXP,
       .text = "Office XP Skin",
       .statusTip = "The Office XP look",
       .run = skin,
       .checked = skinChosen},
      {.command = C::SkinOffice2003,
       .text = "Office 2003 Skin",
       .statusTip = "The Office 2003 look",
       .run = skin,
       .checked = skinChosen},
      {.command = C::SkinCustomOffice,
       .text = "Custom Office Style",
       .statusTip = "The custom Office look",
       .run = skin,
       .checked = skinChosen},
      {.command = C::SkinIcy, .text = "&Icy Skin", .statusTip = "The icy look", .run = skin, .checked = skinChosen},
      {.command = C::SkinMacintosh,
       .text = "&Macintosh Skin",
       .statusTip = "The Macintosh look",
       .run = skin,
       .checked = skinChosen},
      {.command = C::SkinGray, .text = "Gray &Skin", .statusTip = "The gray look", .run = skin, .checked = skinChosen},
      {.command = C::SkinGradient,
       .text = "&Gradient Skin",
       .statusTip = "The gradient look",
       .run = skin,
       .checked = skinChosen},
      {.command = C::SkinBevel,
       .text = "&Bevel Skin",
       .statusTip = "The bevelled look",
       .run = skin,
       .checked = skinChosen},
      {.command = C::SkinFancy,
       .text = "&Fancy Skin",
       .statusTip = "The fancy look",
       .run = skin,
       .checked = skinChosen},
      {.command = C::VisioBars,
       .text = "Visio Style Bars",
       .statusTip = "Draws the bars in the Visio style",
       .run =
           [](Frame& f, C) {
             // The setting is a number and any value but 0 means on. A stored 5 becomes 0 and the
             // next click makes it 1. It has to change before ReapplySkin, which reads it to
             // choose the tab shapes.
             f.m_settings.visioStyleBars = f.m_settings.visioStyleBars ? 0 : 1;
             // Applies the current skin once more, so the bars change while the chosen skin keeps
             // its mark.
             f.ReapplySkin();
           },
       .checked = [](Frame& f, C) { return f.m_settings.visioStyleBars != 0; }},

      {.command = C::HelpTopics,
       .text = "&Help Topics",
       .statusTip = "Opens the help",
       .run = [](Frame& f, C) { f.OnHelpTopics(); }},
      {.command = C::TipOfTheDay,
       .text = "Tip Of The Day",
       .statusTip = "Shows a tip",
       .run = [](Frame& f, C) { f.ShowTipOfTheDay(false); }},
      {.command = C::HomePage,
       .text = "Parvel Ostrel &Home Page",
       .statusTip = "Opens the maker's home page",
       .run = openPage},
      {.command = C::MoreDownloads,
       .text = "&Show More Downloads",
       .statusTip = "Opens the maker's downloads",
       .run = openPage},
      {.command = C::SupportPage,
       .text = "Su&pport Page",
       .statusTip = "Opens the maker's support page",
       .run = openPage},
      {.command = C::About,
       .text = "&About Parvel Orlisks Ostrel...",
       .icon = "help-about",
       .fallback = QStyle::SP_MessageBoxInformation,
       .statusTip = "Shows the program's edition",
       .run = [](Frame& f, C) { f.OnAppAbout(); }},

      {.command = C::Customize,
       .text = "Customize...",
       .statusTip = "Gives the commands keys of your choice",
       .run = [](Frame& f, C) { f.ShowCustomizeSheet(); }},
  };
  // The span points at the static array, so nothing is copied.
  return rows;
}

// The result can be null for a command without a row, so callers test it as OnCommand does.
const BatchCommandRow* CMainFrame::CommandRow(BatchCommand command) { return FindCommandRow(CommandRows(), command); }

// Makes one action for each row and files it under the command's number. It has to run before the
// first useful UpdateCommands, which expects to find an action for each row of the table.
void CMainFrame::CreateCommands() {
  for (const BatchCommandRow& row : CommandRows()) {
    // The callback lets a triggered action refresh the marks and enabled states of all the others,
    // as OnCommand does for commands that are run directly.
    QAction* action = MakeCommandAction(*this, row, this, [this] { UpdateCommands(); });
    // Made from the menu text and not from the short button text. The button marked Unselect thus
    // still gives the full name, Deselect All, when the mouse rests on it.
    action->setToolTip(PlainCaption(action->text()));
    // The map is keyed by the plain number, the same one that panes and skins use as their id.
    m_commands.insert(CommandId(row.command), action);
  }
}

// Asks the rules of each row again and sets its action to match. Nothing here watches the state
// behind the rules, so code that changes a pane, a skin or a running operation has to call this
// afterwards.
void CMainFrame::UpdateCommands() {
  // ApplySkin ends with a call to this and may run before the actions exist. Without this return
  // the loop would dereference the null that value() gives for a missing key.
  if (m_commands.isEmpty()) return;
  // Relies on CreateCommands having walked the same table: a row without an entry in m_commands
  // would give a null action here.
  for (const BatchCommandRow& row : CommandRows())
    ApplyCommandRules(*this, row, *m_commands.value(CommandId(row.command)));
}

// Runs a command by its number, without going through its action. A number without a row runs
// nothing, but the states are still refreshed.
void CMainFrame::OnCommand(BatchCommand command) {
  if (const BatchCommandRow* row = CommandRow(command)) RunCommand(*this, *row);
  // Comes after the handler because the handler may have hidden a pane, changed the skin or
  // started a search, and the rules must see the result.
  UpdateCommands();
}
