/*
 * Supplies the shell's user-visible texts to the shared string table, from message headlines,
 * questions and details to pane titles and the captions of navigation and theme commands. The code
 * that shows a text asks for it by number, so wording can change here without touching the
 * commands. AddDeskShellTexts has to run before such a lookup, since the table holds nothing from
 * here until then. Some texts are templates whose "%s" is filled in by the code that shows them,
 * and the navigation and theme texts carry two parts in one string.
 */
#include "desk/commands/desk_texts.h"

#include "common/ui/widgets/string_table.h"

namespace desk_text {

// Registers everything in one call, as pairs of a number and a text. Named constants and bare
// numbers such as 518 or 4379 are keys of the same table, so a new entry needs a number that no
// other text uses. The keys have gaps, 4131 being followed by 4133, and the order of the rows
// carries no meaning. Where a text has a "%s" it has exactly one, and the code that formats it
// must pass exactly one string; adding or removing a placeholder means changing that code as well.
// A literal percent sign in such a template would have to be doubled.
void AddDeskShellTexts() {
  // Long texts are split into adjacent literals that the compiler joins without adding anything,
  // so the blank before a closing quote is part of the sentence: "wrong " and "files" would
  // otherwise run together. In the entries from 1730 on, a newline separates two parts, as in 1733
  // with "Refresh Page" and "Refresh". Keep exactly one newline there, and edit both parts,
  // because neither is derived from the other; in 1730 they merely happen to be equal. Headline,
  // message and detail of one event are separate entries, so a change of wording usually touches
  // two or three rows.
  CStringTable::Add({
      {InstallFilesMissingHeadline, "Parvel Quendar Warning :: Some Required Files Are Missing!"},
      {InstallFilesMissingMessage,
       "Some required installation files are missing from its current location [%s] or you may have wrong "
       "files version(s)!"},
      {FatalErrorCaption, "Fatal Error."},
      {EngineExportsMissing, "Parvel Engine Exported Functions are missing. Wrong version or bad DLL!"},
      {ResetHeadline, "Please confirm the options reset!"},
      {ResetQuestion, "Are you sure you would like to reset the options to the initial values?"},
      {ResetDone,
       "User settings successfully reset! Some settings will only be available after restarting Parvel Quendar..."},
      {CouldNotLoadHeadline, "ZIP File Could not be recognized as a valid ZIP File"},
      {CouldNotLoadMessage,
       "ZIP File '%s' could not be opened! If you have downloaded this ZIP file, please re-download to fix this "
       "problem!"},
      {OpenDialogTitle, "Open New ZIP"},
      {RetrievingOpenSettings, "Retrieving User-Settings for OpenZIP Dialog..."},
      {OpeningLastUsed, "Retrieving User-Settings for OpenZip Folder dialog. Opening last used '%s'."},
      {OpeningFolder, "Retrieving User-Settings for OpenZip Folder dialog. Opening '%s'."},
      {SessionPasswordTitle, "Session Password Set!"},
      {SessionPasswordText, "The new session password has been set and it is ready to use!"},
      {HelpPaneTitle, "Parvel Quendar Help v10"},
      {TipsPaneTitle, "Parvel Quendar Hints and Tips"},
      {TaskPaneTitle, "Parvel Tasks Pane"},
      {AssociationsChangedHeadline, "Files Registry Associations has changed!"},
      {AssociationsChangedMessage, "It is recommended to retake the files associations for further "},
      {AssociationsChangedDetail,
       "Associating ZIP files with Parvel Quendar instructs Windows to launch Parvel Quendar when you open any of "
       "these supported files!"},
      {ToolWarningHeadline, "Parvel QuendarTools Information!"},
      {NewTgzHeadline, "New TGZ archives cannot be made!"},
      {NewTgzMessage,
       "'%s' was not made: TAR archives are written uncompressed, so a new .tgz could never be filled. Choose "
       "TAR Files (*.tar) for a new TAR archive."},
      {FileExistsHeadline, "File about to create already exists!"},
      // The shared question of common/records/replace_archive_text.h, formatted by the command.
      {FileExistsMessage, "%s"},
      {CopyToTitle, "Copy ZIP File to:"},
      {MoveToTitle, "Move ZIP File to:"},
      {OverwriteHeadline, "Overwrite?"},
      {OverwriteMessage,
       "File '%s' already exists at new location. If a file already exists at the new location it may be an older "
       "copy! Press 'YES' to Overwrite this ZIP File!"},
      {OverwriteDetail,
       "Overwriting a File Cannot be Reverted! You should NOT Overwrite the ZIP file unless absolutely sure!"},
      {InfoReason, "Info:"},
      {CopyMoveDoneHeadline, "Parvel Quendar File Copy/Move Operation Successful!"},
      {CopyMoveFailedHeadline, "Parvel Quendar File Copy/Move Operation Failed!"},
      {CopyMoveDoneMessage,
       "Parvel Quendar has successfuly performed the Copy/Move operation and opened the ZIP file at its new "
       "location, at %s!"},
      {CopyMoveFailedMessage, "Parvel Quendar file Copy/Move operation failed!"},
      {CopyMoveDoneDetail, "Copy/Move Operation returned message - %s"},
      {CopyMoveFailedDetail, "Copy/Move Operation has failed with the following error - %s"},
      {DeleteHeadline, "Parvel Ostrel v10 Warning!"},
      {DeleteMessage, "Are you sure you would like to delete current ZIP file '%s'?"},
      {DeleteDetail,
       "A deleted ZIP file cannot be brought back by Parvel Quendar. Make a backup copy first if you may still "
       "need its contents."},
      {DeleteFailedMessage, "ZIP file '%s' could not be deleted!"},
      {DeleteFailedDetail, "Deleting the file has failed with the following error - %s"},
      {MailSubject, "Please see attached ZIP File"},
      {MailErrorCaption, "Emailing File - Error"},
      {MailErrorText, "Unexpected Error! Check Your MAPI Client"},
      {MailSeriousHeadline, "Parvel Quendar Has Detected an Error"},
      {MailSeriousMessage,
       "Parvel Quendar has detected that a serious error occured while trying to launch your current MAPI client. "
       "You may not have a current Mail Client Installed!"},
      {MailSeriousDetail, "While launching currently installed MAPI Client, the following message was generated - %s"},
      {FavoritesHeadline, "Parvel Quendar Favorites"},
      {FavoritesEmpty, "No Favorite Items in list!"},
      {FavoritesNoneSelected,
       "No ZIP File has been selected for opening. Please select a ZIP file in order to continue!"},
      {518, "Parvel Quendar Wizard found! Executing..."},
      {519, "Could not find Parvel Quendar Wizard! Aborting..."},
      {4379, "Parvel Ostrel Search ZIP Files Tool found! Executing..."},
      {4380, "Parvel Ostrel Search ZIP Files Tool not found! Aborting..."},
      {HelpFileMissingHeadline, "Parvel Quendar Help File Error"},
      {HelpFileMissingMessage,
       "Parvel Quendar Help File '%s' could not be located in the installation folder. Press YES to contine "
       "retrieving the associated Online Resource!"},
      {HelpFileMissingDetail,
       "Parvel Quendar CHM Help file must be located in the installation folder. You have either launched Parvel "
       "Quendar from a different location or your installation did not successfuly ended!"},
      {TipsWelcome,
       "Welcome to %s! This pane gives you quick access to hints and tips, the online help and the "
       "documentation."},
      {ShellMenuSyncHeadline, "The file manager's context menu was not brought up to date"},
      {ShellMenuSyncMessage,
       "The context menu of the file manager could not follow the settings: %s. The settings themselves are "
       "kept."},
      {1730, "Navigate Back\nNavigate Back"},
      {1731, "Navigate Forward\nNavigate Forward"},
      {1732, "Stop Navigation\nStop Navigation"},
      {1733, "Refresh Page\nRefresh"},
      {1734, "Parvel Quendar Home Page\nParvel Ostrel Home Page"},
      {1737, "Search\nSearch"},
      {1745, "View the Online Help Documentation\nView Online Help"},
      {4131, "Switch to Windows XP Theme\nWindows XP"},
      {4133, "Switch to WindowsXP 2005 Theme\nWindowsXP 2005"},
      {4134, "Switch to WindowsXP Theme\nWindowsXP"},
      {4135, "Switch to Office XP Theme\nOffice XP"},
      {4136, "Switch to Office 2003 Theme\nOffice 2003"},
      {4137, "Switch to Custom Office 2000 Theme\nCustom Office 2000"},
      {4138, "Switch to Icy Theme\nIcy"},
      {4139, "Switch to Mac Theme\nMac"},
      {4140, "Switch to Gray Theme\nGray"},
      {4141, "Switch to Gradient Theme\nGradient"},
      {4142, "Switch to Bevel Theme\nBevel"},
      {4143, "Switch to Fancy Theme\nFancy"},
  });
}

}  // namespace desk_text
