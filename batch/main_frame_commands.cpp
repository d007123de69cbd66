// The frame's command table, the actions made from it, and what each command does.
#include <QAction>
#include <QStatusBar>
#include <QToolBar>

#include "batch/batch_pane_manager.h"
#include "batch/main_frame.h"
#include "common/maker_links.h"
#include "common/ui/command_categories.h"
#include "platform/shell/launcher.h"
#include "platform/ui/theme_icons.h"

namespace {

using Frame = CMainFrame;
using C = BatchCommand;
constexpr auto kNoIcon = QStyle::SP_CustomBase;

}  // namespace

std::span<const BatchCommandRow> CMainFrame::CommandRows() {
  // The rules and handlers reach into the frame, so the table is the frame's own.
  static constexpr auto outsideBatch = [](const Frame& f, C) {
    return !f.m_operationPane || !f.m_operationPane->Running();
  };
  static constexpr auto operation = [](Frame& f, C c) {
    if (f.m_operationPane && f.m_operationPane->IsCreated()) f.m_operationPane->OnOperationsCommand(c);
  };
  static constexpr auto togglePane = [](Frame& f, C c) { f.m_panes->TogglePane(CommandId(c)); };
  static constexpr auto paneShown = [](const Frame& f, C c) { return f.m_panes && f.m_panes->IsShown(CommandId(c)); };
  static constexpr auto skin = [](Frame& f, C c) { f.ApplySkin(CommandId(c)); };
  static constexpr auto skinChosen = [](const Frame& f, C c) {
    return SkinToApply(f.m_settings.guiLooks) == CommandId(c);
  };
  // Open, Save As, Start and Stop bring the search pane up first.
  static constexpr auto search = [](Frame& f, C c) {
    if (!f.m_searchPane || !f.m_panes->IsShown(kPaneSearch)) f.m_panes->ShowPane(kPaneSearch);
    if (!f.m_searchPane) return;
    if (c == C::OpenSearch)
      f.m_searchPane->OnOpenSearchProject();
    else if (c == C::SaveSearchAs)
      f.m_searchPane->OnSaveSearchProjectAs();
    else
      f.m_searchPane->OnSearchNow();
  };
  static constexpr auto searching = [](const Frame& f, C) { return f.m_searchPane && f.m_searchPane->Running(); };
  static constexpr auto never = [](const Frame&, C) { return false; };
  static constexpr auto openPage = [](Frame&, C c) {
    shell::OpenTarget(c == C::HomePage        ? kMakerWebPage
                      : c == C::MoreDownloads ? kMakerDownloadsPage
                                              : kMakerSupportPage);
  };

  static const BatchCommandRow rows[] = {
      {C::NewSearch, "&New ZIP Search", "Ctrl+N", "document-new", QStyle::SP_FileIcon, nullptr,
       "Empties the search form for a new ZIP search",
       [](Frame& f, C) {
         if (f.m_searchPane) f.m_searchPane->OnClearForm();
       },
       nullptr, nullptr},
      {C::OpenSearch, "&Open ZIP Search...", "Ctrl+O", "document-open", QStyle::SP_DialogOpenButton, nullptr,
       "Opens a saved ZIP search", search, nullptr, nullptr},
      {C::SaveSearch, "&Save ZIP Search", "Ctrl+S", "document-save", QStyle::SP_DialogSaveButton, nullptr,
       "Saves the ZIP search under the name in the project box",
       [](Frame& f, C) {
         if (f.m_searchPane) f.m_searchPane->OnSaveSearchProject();
       },
       nullptr, nullptr},
      {C::SaveSearchAs, "Save ZIP Search &As...", nullptr, nullptr, kNoIcon, nullptr,
       "Saves the ZIP search under another name", search, nullptr, nullptr},
      {C::RecentFile, "Recent File", nullptr, nullptr, kNoIcon, nullptr, "Opens a ZIP search used lately", nullptr,
       never, nullptr},
      {C::Exit, "E&xit", nullptr, nullptr, kNoIcon, nullptr, "Quits the program", [](Frame& f, C) { f.close(); },
       nullptr, nullptr},

      {C::Toolbar, "&Toolbar", nullptr, nullptr, kNoIcon, nullptr, "Shows or hides the toolbar",
       [](Frame& f, C) { f.m_toolbar->setVisible(f.m_toolbar->isHidden()); }, nullptr,
       [](const Frame& f, C) { return f.m_toolbar && !f.m_toolbar->isHidden(); }},
      {C::StatusBar, "&Status Bar", nullptr, nullptr, kNoIcon, nullptr, "Shows or hides the status bar",
       [](Frame& f, C) { f.statusBar()->setVisible(!f.statusBar()->isVisible()); }, nullptr,
       [](const Frame& f, C) { return f.statusBar()->isVisible(); }},
      {C::ExplorerPane, "ZIP Explorer Tab", "Ctrl+1", nullptr, kNoIcon, nullptr,
       "Shows or hides the folders to list ZIP files from", togglePane, nullptr, paneShown},
      {C::SearchPane, "ZIP Search Tab", "Ctrl+2", nullptr, kNoIcon, nullptr, "Shows or hides the search form",
       togglePane, nullptr, paneShown},
      {C::OperationPane, "ZIP Operation Tab", "Ctrl+3", nullptr, kNoIcon, nullptr,
       "Shows or hides the log of the batch operations", togglePane, nullptr, paneShown},

      {C::SelectAll, "Select &All", nullptr, "edit-select-all", QStyle::SP_DialogYesButton, "SelectAll",
       "Selects every ZIP file of the list", operation, outsideBatch, nullptr},
      {C::DeselectAll, "&Deselect All", nullptr, "edit-clear", QStyle::SP_DialogNoButton, "Unselect",
       "Selects no ZIP file of the list", operation, outsideBatch, nullptr},
      {C::InvertSelection, "&Invert Selection", nullptr, "view-refresh", QStyle::SP_BrowserReload, "Invert",
       "Selects the ZIP files that are not selected, and only those", operation, outsideBatch, nullptr},
      {C::UnZip, "&UnZIP Selected Files...", nullptr, "document-save-as", QStyle::SP_DialogSaveButton, "UnZIP",
       "Extracts the selected ZIP files into a folder", operation, outsideBatch, nullptr},
      {C::Test, "&Test Selected Files", nullptr, "tools-check-spelling", QStyle::SP_DialogApplyButton, "Test",
       "Tests the selected ZIP files", operation, outsideBatch, nullptr},
      {C::Delete, "De&lete Selected Files", nullptr, "edit-delete", QStyle::SP_TrashIcon, "Delete",
       "Deletes the selected ZIP files", operation, outsideBatch, nullptr},
      {C::UuEncode, "UUE&ncode Selected Files...", nullptr, nullptr, kNoIcon, nullptr,
       "Writes each selected ZIP file UU-encoded beside it", operation, outsideBatch, nullptr},
      {C::XxEncode, "XXEncode Selected &Files...", nullptr, nullptr, kNoIcon, nullptr,
       "Writes each selected ZIP file XX-encoded beside it", operation, outsideBatch, nullptr},

      {C::StartSearch, "&Start Search", nullptr, "edit-find", QStyle::SP_FileDialogContentsView, nullptr,
       "Searches for the ZIP files the form describes", search, [](const Frame& f, C c) { return !searching(f, c); },
       nullptr},
      {C::StopSearch, "S&top Search", nullptr, "process-stop", QStyle::SP_BrowserStop, nullptr,
       "Stops the running search", search, searching, nullptr},

      {C::SkinDefault, "&Default Skin", nullptr, nullptr, kNoIcon, nullptr, "The default look", skin, nullptr,
       skinChosen},
      {C::SkinWindowsXP, "Windows XP Skin", nullptr, nullptr, kNoIcon, nullptr, "The Windows XP look", skin, nullptr,
       skinChosen},
      {C::SkinOfficeXP, "Office XP Skin", nullptr, nullptr, kNoIcon, nullptr, "The Office XP look", skin, nullptr,
       skinChosen},
      {C::SkinOffice2003, "Office 2003 Skin", nullptr, nullptr, kNoIcon, nullptr, "The Office 2003 look", skin, nullptr,
       skinChosen},
      {C::SkinCustomOffice, "Custom Office Style", nullptr, nullptr, kNoIcon, nullptr, "The custom Office look", skin,
       nullptr, skinChosen},
      {C::SkinIcy, "&Icy Skin", nullptr, nullptr, kNoIcon, nullptr, "The icy look", skin, nullptr, skinChosen},
      {C::SkinMacintosh, "&Macintosh Skin", nullptr, nullptr, kNoIcon, nullptr, "The Macintosh look", skin, nullptr,
       skinChosen},
      {C::SkinGray, "Gray &Skin", nullptr, nullptr, kNoIcon, nullptr, "The gray look", skin, nullptr, skinChosen},
      {C::SkinGradient, "&Gradient Skin", nullptr, nullptr, kNoIcon, nullptr, "The gradient look", skin, nullptr,
       skinChosen},
      {C::SkinBevel, "&Bevel Skin", nullptr, nullptr, kNoIcon, nullptr, "The bevelled look", skin, nullptr, skinChosen},
      {C::SkinFancy, "&Fancy Skin", nullptr, nullptr, kNoIcon, nullptr, "The fancy look", skin, nullptr, skinChosen},
      {C::VisioBars, "Visio Style Bars", nullptr, nullptr, kNoIcon, nullptr, "Draws the bars in the Visio style",
       [](Frame& f, C) {
         f.m_settings.visioStyleBars = f.m_settings.visioStyleBars ? 0 : 1;
         f.ReapplySkin();
       },
       nullptr, [](const Frame& f, C) { return f.m_settings.visioStyleBars != 0; }},

      {C::HelpTopics, "&Help Topics", nullptr, nullptr, kNoIcon, nullptr, "Opens the help",
       [](Frame& f, C) { f.OnHelpTopics(); }, nullptr, nullptr},
      {C::TipOfTheDay, "Tip Of The Day", nullptr, nullptr, kNoIcon, nullptr, "Shows a tip",
       [](Frame& f, C) { f.ShowTipOfTheDay(false); }, nullptr, nullptr},
      {C::HomePage, "Parvel Ostrel &Home Page", nullptr, nullptr, kNoIcon, nullptr, "Opens the maker's home page",
       openPage, nullptr, nullptr},
      {C::MoreDownloads, "&Show More Downloads", nullptr, nullptr, kNoIcon, nullptr, "Opens the maker's downloads",
       openPage, nullptr, nullptr},
      {C::SupportPage, "Su&pport Page", nullptr, nullptr, kNoIcon, nullptr, "Opens the maker's support page", openPage,
       nullptr, nullptr},
      {C::About, "&About Parvel Orlisks Ostrel...", nullptr, "help-about", QStyle::SP_MessageBoxInformation, nullptr,
       "Shows the program's edition", [](Frame& f, C) { f.OnAppAbout(); }, nullptr, nullptr},

      {C::Customize, "Customize...", nullptr, nullptr, kNoIcon, nullptr, "Gives the commands keys of your choice",
       [](Frame& f, C) { f.ShowCustomizeSheet(); }, nullptr, nullptr},
  };
  return rows;
}

const BatchCommandRow* CMainFrame::CommandRow(BatchCommand command) {
  for (const BatchCommandRow& row : CommandRows())
    if (row.command == command) return &row;
  return nullptr;
}

void CMainFrame::CreateCommands() {
  for (const BatchCommandRow& row : CommandRows()) {
    auto* action = new QAction(QString::fromLatin1(row.text), this);
    if (row.key) action->setShortcut(QKeySequence(QString::fromLatin1(row.key)));
    if (row.icon) action->setIcon(ThemeIcon(row.icon, row.fallback));
    if (row.buttonText) action->setIconText(QString::fromLatin1(row.buttonText));
    action->setToolTip(PlainCaption(action->text()));
    action->setStatusTip(QString::fromLatin1(row.tip));
    action->setCheckable(row.checked != nullptr);
    action->setObjectName(QStringLiteral("command%1").arg(CommandId(row.command)));
    connect(action, &QAction::triggered, this, [this, command = row.command] { OnCommand(command); });
    m_commands.insert(CommandId(row.command), action);
  }
}

void CMainFrame::UpdateCommands() {
  if (m_commands.isEmpty()) return;
  for (const BatchCommandRow& row : CommandRows()) {
    QAction* action = m_commands.value(CommandId(row.command));
    action->setEnabled(!row.enabled || row.enabled(*this, row.command));
    if (row.checked) action->setChecked(row.checked(*this, row.command));
  }
}

void CMainFrame::OnCommand(BatchCommand command) {
  const BatchCommandRow* row = CommandRow(command);
  if (row && row->run) row->run(*this, command);
  UpdateCommands();
}
