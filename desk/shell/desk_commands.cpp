/*
 * Defines the constant table that ties each shell command to its caption and key text, and looks a
 * row up from a numeric id. A row opens with the command that identifies it, then holds a caption
 * with its key, a second caption with its key, and a closing flag; null stands where a row has no
 * such text. The table is fixed at build time and nothing here changes it, so callers share the
 * rows by pointer. Captions are not unique ("&Desktop" and "&Download ZIP File" each appear
 * twice), so only the command tells rows apart.
 */
#include "desk/shell/desk_commands.h"

// One key, one command: where two entries offered the same key, the less used one took another
// (deleting members has Ctrl+D everywhere, so Ctrl+L stays with Install; emptying the check-out queue
// is Ctrl+Alt+R beside Ctrl+Shift+R for the selected entries; Settings keeps Ctrl+S in the context menu,
// where Ctrl+F6 extracts to the desktop).
const DeskCommandRow kDeskCommands[] = {
    {DeskCommand::NewZip, "&New ZIP...", "Ctrl+N", nullptr, nullptr, false},
    {DeskCommand::OpenZip, "&Open ZIP...", "Ctrl+O", nullptr, nullptr, false},
    {DeskCommand::CloseZip, "&Close ZIP...", "Ctrl+Z", nullptr, nullptr, false},
    {DeskCommand::CopyZip, "&Copy ZIP", "Ctrl+C", nullptr, nullptr, false},
    {DeskCommand::MoveZip, "&Move ZIP", "Ctrl+M", nullptr, nullptr, false},
    {DeskCommand::RenameZip, "&Rename ZIP", "Ctrl+R", nullptr, nullptr, false},
    {DeskCommand::DeleteZip, "Delete &ZIP", "Ctrl+Alt+Z", nullptr, nullptr, false},
    {DeskCommand::EmailZip, "&Email ZIP...", "Shift+E", nullptr, nullptr, false},
    {DeskCommand::FtpUpload, "&Upload ZIP File", nullptr, nullptr, nullptr, false},
    {DeskCommand::FtpDownload, "&Download ZIP File", nullptr, nullptr, nullptr, false},
    {DeskCommand::HttpDownload, "&Download ZIP File", nullptr, nullptr, nullptr, false},
    {DeskCommand::Quit, "&Quit", "Ctrl+Q", nullptr, nullptr, false},

    {DeskCommand::AddFiles, "&Add File(s)", "Ctrl+Shift+A", "&Add Files", "Ctrl+F", false},
    {DeskCommand::ExtractFiles, "&Extract File(s)", "Ctrl+E", "&UnZIP Files to...", nullptr, false},
    {DeskCommand::TestZip, "&Test ZIP", "Ctrl+T", "&Test Files", nullptr, false},
    {DeskCommand::ViewFile, "&View File", "Ctrl+Shift+V", "&View File", "Ctrl+V", false},
    {DeskCommand::DeleteFiles, "&Delete File(s)", "Ctrl+D", "&Delete Files", nullptr, false},
    {DeskCommand::Information, "Information", "Ctrl+I", "ZIP File &Info", nullptr, false},
    {DeskCommand::NoEncryption, "Do Not Use Encryption", nullptr, nullptr, nullptr, true},
    {DeskCommand::ZipEncryption, "&Use ZIP Standard Encryption", nullptr, nullptr, nullptr, true},
    {DeskCommand::Aes128, "Use &AES 128bit Encryption", nullptr, nullptr, nullptr, true},
    {DeskCommand::Aes192, "Use A&ES 192bit Encryption", nullptr, nullptr, nullptr, true},
    {DeskCommand::Aes256, "Use AE&S 256bit Encryption", nullptr, nullptr, nullptr, true},
    {DeskCommand::EncryptionSettings, "All Encryption Settings", nullptr, nullptr, nullptr, false},

    {DeskCommand::AlwaysOnTop, "&Always On Top", nullptr, nullptr, nullptr, true},
    {DeskCommand::MainToolbar, "&ZIP Main Toolbar", "Ctrl+3", nullptr, nullptr, true},
    {DeskCommand::ZipToolbar, "ZI&P Operations Toolbar", "Ctrl+4", nullptr, nullptr, true},
    {DeskCommand::SecurityToolbar, "ZIP &Encryption And Security Toolbar", "Ctrl+5", nullptr, nullptr, true},
    {DeskCommand::FolderPane, "Toggle &Tree View Window", "Ctrl+6", nullptr, nullptr, false},
    {DeskCommand::HelpPane, "Help Window", "Ctrl+7", nullptr, nullptr, true},
    {DeskCommand::TipsPane, "Hints and Tips Window", "Ctrl+8", nullptr, nullptr, true},
    {DeskCommand::StatusBar, "Status &Bar", nullptr, nullptr, nullptr, true},

    {DeskCommand::ThemesSettings, "&Themes Settings", nullptr, nullptr, nullptr, false},
    {DeskCommand::AllSettings, "All &Settings", "Ctrl+S", "&Settings", nullptr, false},
    {DeskCommand::GeneralPage, "General", nullptr, nullptr, nullptr, false},
    {DeskCommand::DirectoriesPage, "Directories", nullptr, nullptr, nullptr, false},
    {DeskCommand::CompressionPage, "Compression", nullptr, nullptr, nullptr, false},
    {DeskCommand::StartUpPage, "Startup Settings", nullptr, nullptr, nullptr, false},
    {DeskCommand::ListViewPage, "ListView Settings", nullptr, nullptr, nullptr, false},
    {DeskCommand::DefaultSettings, "Set &Default Settings", "Ctrl+Shift+D", nullptr, nullptr, false},
    {DeskCommand::SaveSettingsOnExit, "Save Settings on &Exit", "Ctrl+Shift+E", nullptr, nullptr, true},

    {DeskCommand::Wizard, "&Parvel Wizard", nullptr, nullptr, nullptr, false},
    {DeskCommand::SearchZipFiles, "&Parvel Orlisk Files", nullptr, nullptr, nullptr, false},
    {DeskCommand::MarkForCheckOut, "&Mark File(s) for CheckOut", "Ctrl+Shift+M", "&Mark File(s) for CheckOut", nullptr,
     false},
    {DeskCommand::ClearCheckOutQueue, "Remove All files from Checkout queue", "Ctrl+Alt+R",
     "Remove All files from Checkout queue", nullptr, false},
    {DeskCommand::RemoveFromCheckOutQueue, "Remove All Selected files from Checkout Queue", "Ctrl+Shift+R",
     "Remove All Selected files from Checkout Queue", nullptr, false},
    {DeskCommand::CheckOut, "&CheckOut File(s)", "Ctrl+Shift+C", "&Check Out File(s)", nullptr, false},
    {DeskCommand::InstallFiles, "Insta&ll Files", "Ctrl+L", "Insta&ll Files", nullptr, false},

    {DeskCommand::HelpTopics, "&Help Topics", nullptr, nullptr, nullptr, false},
    {DeskCommand::QuickStart, "&Quick Start", nullptr, nullptr, nullptr, false},
    {DeskCommand::SupportPage, "&Support Page", nullptr, nullptr, nullptr, false},
    {DeskCommand::MoreDownloads, "Show &More Downloads", nullptr, nullptr, nullptr, false},
    {DeskCommand::FixAssociations, "Fi&x ZIP Associations", "Ctrl+X", nullptr, nullptr, false},
    {DeskCommand::TipOfTheDay, "Tip of the day", nullptr, nullptr, nullptr, false},
    {DeskCommand::HomePage, "&Parvel Quendar HomePage", nullptr, nullptr, nullptr, false},
    {DeskCommand::About, "&About Parvel Quendar...", nullptr, nullptr, nullptr, false},

    {DeskCommand::CloseAllWindows, "&Close All ZIP Windows", nullptr, nullptr, nullptr, false},
    {DeskCommand::RepositionTabs, "&Reposition ZIP Windows Tabs", nullptr, nullptr, nullptr, false},
    {DeskCommand::FullTabNames, "&Show Full ZIP File Name", nullptr, nullptr, nullptr, true},

    {DeskCommand::FastExtractAllHere, "&CurrentFolder", "Ctrl+F4", "&CurrentFolder", nullptr, false},
    {DeskCommand::FastExtractAllToDesktop, "&Desktop", "Ctrl+F6", "&Desktop", nullptr, false},
    {DeskCommand::FastExtractSelectedHere, "&CurrentFolder", "Ctrl+F5", "&CurrentFolder", nullptr, false},
    {DeskCommand::FastExtractSelectedToDesktop, "&Desktop", "Ctrl+F7", "&Desktop", nullptr, false},
    {DeskCommand::SelectAll, "Se&lect &All", nullptr, "Se&lect &All", nullptr, false},
    {DeskCommand::DeselectAll, "De&select All Files", nullptr, "De&select All Files", nullptr, false},
    {DeskCommand::InvertSelection, "Invert Selection", nullptr, "Invert Selection", nullptr, false},
    {DeskCommand::MakeSfx, "&Make OstrelSFX", nullptr, "&Make OstrelSFX", nullptr, false},
};

// Dividing the size of the whole array by the size of one row gives the number of rows, so the
// count follows when a row is added or removed. This works only where the array's bound is
// visible, as it is here; code that sees the table just as a pointer or an array of unknown bound
// has to use this constant. The value is a compile-time constant, so it is ready before dynamic
// initializers in other sources run.
const std::size_t kDeskCommandCount = sizeof(kDeskCommands) / sizeof(kDeskCommands[0]);

// Walks the table from the top and returns the first row whose command has the given id. Each
// command is listed once, so the order of rows does not affect the result; a second row for the
// same command would never be reached. The pointer leads into the constant table: it stays valid
// for the life of the program and the caller must not free it. For the id of Quit, for example,
// the result is the row with "&Quit" and "Ctrl+Q".
const DeskCommandRow* DeskCommandRowOf(int id) {
  // The loop variable has to stay a reference. The function returns its address, and with a copy
  // that address would belong to a local that is gone once the function returns.
  for (const DeskCommandRow& row : kDeskCommands)
    if (CommandId(row.command) == id) return &row;
  // An id that no row carries is an ordinary outcome, not an error, so callers have to test for
  // null before they read the caption or key.
  return nullptr;
}
