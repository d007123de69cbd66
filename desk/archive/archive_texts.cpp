/*
 * Registers the English wording that the archive window's code looks up by id: captions, menu
 * entries, property names, status lines, questions and error messages. One call to
 * AddArchiveWindowTexts hands the whole table to CStringTable, and from then on a caller fetches a
 * text with CStringTable::Load and the id from archive_text. Texts with placeholders are printf
 * formats that the caller fills in, so such an entry and the code that formats it have to change
 * together. The call has to come before the first lookup of one of these ids; the list view makes
 * it at the start of its constructor.
 */
#include "desk/archive/archive_texts.h"

#include "common/ui/string_table.h"

// May be called as often as convenient, since only the first call adds anything. Each list view
// calls it while being constructed, so with two windows open the second call finds the work done
// and returns at once. Code that needs one of these texts without a list view having been created
// must call this itself first. Because the table is handed over only once, a text is not loaded
// again later: whatever other code does to the string table afterwards, a further call here does
// not bring these entries back.
void AddArchiveWindowTexts() {
  // The initializer of a local static runs once, the first time control gets here, and the
  // language makes other threads arriving meanwhile wait until it has finished. That is why no
  // separate flag or lock is needed. If the initializer throws, the static counts as not yet
  // initialized and the next call tries again from the beginning. Nothing reached from inside the
  // lambda may call AddArchiveWindowTexts, because entering the same initialization again on the
  // same thread is undefined behaviour.
  static const bool added = [] {
    using namespace archive_text;
    // Order, number and type of the placeholders are a contract with the caller.
    // SelFilesFoldersRatio needs four %s and then one %d, and its %% prints one percent sign, so a
    // ratio of 40 ends in "Ratio: 40%]." In a printf call, %s takes a narrow C string, not a
    // QString. An & in a menu text marks the next letter as its shortcut key and is not shown.
    // Neighbouring literals are joined without a gap, so the space between two pieces must stand
    // inside one of them. Equal wording under two ids, such as Type and PropType, is separate:
    // changing one leaves the other.
    CStringTable::Add({
        {Name, "Name"},
        {Original, "Original"},
        {Compressed, "Compressed"},
        {Modified, "Modified"},
        {Type, "Type"},
        {Ratio, "Ratio"},
        {Crc, "CRC"},
        {Method, "Method"},
        {Encryption, "Encryption"},
        {Attribute, "Attribute"},
        {Path, "Path"},
        {Stored, "Stored"},
        {UpEntry, "<..UP>"},
        {InsertingItems, "Please wait, inserting %d ZIP items..."},
        {ItemsInList, "%d Items Currently in List!"},
        {NoFoldersInZip, "No Folders in ZIP"},
        {ClickToOpen, "Click to Open a ZIP File..."},
        {WarningCaption, "Parvel Ostrel v10 Warning!"},
        {StopQuestion, "A Current Operation is undergoing. Would you like to stop current operation ?"},
        {StopDetail, "It is generally not recommended to Cancel current ZIP operation, as already processed "
                     "files will not be removed..."},
        {ArrangeBy, "Arrange By"},
        {Columns, "Columns"},
        {AlignLeft, "Align Left"},
        {AlignRight, "Align Right"},
        {AlignCenter, "Center"},
        {Alignment, "A&lignment"},
        {SortAscending, "Sort &Ascending"},
        {SortDescending, "Sort Des&cending"},
        {ShowInGroups, "Show in groups"},
        {GroupByField, "&Group by this field"},
        {GroupByBox, "Group &by box"},
        {RemoveColumn, "&Remove column"},
        {FieldChooser, "Field &Chooser"},
        {BestFit, "Best &Fit"},
        {PropType, "Type"},
        {PropFile, "File"},
        {PropPath, "Path"},
        {PropOriginalSize, "Original Size"},
        {PropFiles, "Files"},
        {PropFolders, "Folders"},
        {PropCompressedSize, "Compressed Size"},
        {PropMinVer, "Min Ver"},
        {PropSize, "Size"},
        {PropZipFile, "ZIP File"},
        {PropInstallation, "Installation"},
        {PropInstallPath, "Install Path"},
        {NotPresent, "Not Present"},
        {Present, "Present"},
        {PropEncryptedFiles, "Encrypted Files"},
        {PropCommentary, "ZIP Commentary"},
        {PropComment, "Comment"},
        {PropContent, "Content"},
        {PropSelection, "Current Selection"},
        {PropFilesSelected, "Files Selected"},
        {PropFoldersSelected, "Folders Selected"},
        {PropSelectionOriginal, "Selection Original Size"},
        {PropSelectionCompressed, "Selection Compressed Size"},
        {PropSelectionRatio, "Selection Ratio"},
        {PropRatio, "Ratio"},
        {PropEncryption, "ZIP Encryption"},
        {PropInformation, "ZIP Information"},
        {SelFilesFoldersRatio,
         "%s file(s), %s folder(s) in selection [Original %s bytes, Compressed %s, Ratio: %d%%]."},
        {SelFoldersOnly, "%s folders selected."},
        {SelFilesFolders, "%s files, %s folders in selection."},
        {SelFilesRatio, "%s files selected [Original: %s bytes, Compressed: %s, Ratio: %d%%]."},
        {SelFiles, "%s files selected."},
        {NoItemsSelected, "No Items Selected"},
        {NoZipLoaded, "Ready. No ZIP File Loaded..."},
        {OpenZipFirst, "You Need to Open a ZIP File First... Press New or Open ZIP!"},
        {AddToZipTitle, "Add to ZIP"},
        {AddFilesToTitle, "Add Files to %s"},
        {AddSettingsStatus, "Retrieving User-Settings for AddFiles Dialog..."},
        {AddSettingsLastUsed, "Retrieving User-Settings for AddFiles dialog. Opening last used '%s'."},
        {AddSettingsFolder, "Retrieving User-Settings for AddFiles dialog. Opening '%s'."},
        {MultiVolumeHeadline, "Session Multi-Volume ZIP Files Present!"},
        {MultiVolumeQuestion, "Would you like to create Multi-Volumed ZIP Files in this Session? Click on the "
                              "checkbox if you would not like this message to repeat!"},
        {DosNamesHeadline, "File names will be truncated to MsDos 8.3! Press Yes to continue, No to stop the "
                           "operation and change current attributes"},
        {DosNamesMessage, "MsDos 8.3 File Name Truncation Warning!"},
        {AddedNoErrors, "No errors reported! All Selected Files Successfully Added to ZIP '%s'!"},
        {AddFailed, "Error encountered while adding files to current archive"},
        {FollowingError, "The Following Error has been reported: %s"},
        {SkipPasswordQuestion, "Are you sure you want to skip entering a password? Press Yes to retry or No to "
                               "cancel current operation! "},
        {PasswordCancelled, "User has cancelled the operation or wrong password!"},
        {ExtractSettingsStatus, "Retrieving User-Settings for UnZIP To Dialog..."},
        {ExtractSettingsLastUsed, "Retrieving User-Settings for UnZIP To dialog. Opening last used folder '%s'."},
        {ExtractSettingsFolder, "Retrieving User-Settings for UnZIP To dialog. Opening '%s'."},
        {RetrievingInfo, "Retrieving ZIP File Information..."},
        {InfoRetrieved, "ZIP properties has been successfuly retrieved!"},
        {InfoNotRetrieved, "ZIP properties could not be retrieved! Unknown Error..."},
        {ViewDone, "Operation has been successful!"},
        {ViewFailed, "File View Operation has failed! Please select a different file viewer from the Prompt View "
                     "Dialog and try again."},
        {TestOkHeadline, "Parvel Quendar Operation OK!"},
        {TestOkMessage, "Parvel Quendar Operation on ZIP has been successful!"},
        {InfoReason, "Info:"},
        {TestNoErrors, "No errors reported during testing '%s'! All files have reported CRC OK!"},
        {TestFailedMessage, "Parvel Quendar Operation on ZIP file '%s' has failed! See Status Text for more "
                            "information on this error!"},
        {TestFailed, "Error encountered while testing current archive"},
        {EncryptedDetail, "UnZipping, Testing or Viewing an Encrypted ZIP File will fail on the encrypted files if "
                          "password is not entered!"},
        {ReadyToDelete, "Ready to delete %d files from current ZIP!"},
        {DeleteQuestion, "Are you sure you would like to delete %d item(s) in ZIP?"},
        {DeleteDetail, "Please note that deleting files in ZIP cannot be reversed. It is highly recommended to safely "
                       "backup a copy of this ZIP file before deleting files. Click on File Menu, then select Copy"},
        {Deleting, "Please wait, deleting items in process..."},
        {DeletedNoErrors, "No errors reported! All Selected Files Successfully Deleted from ZIP '%s'!"},
        {DeleteFailed, "Error encountered while deleting selected files"},
        {OperationCanceled, "Operation Canceled!"},
        {UpdatingComment, "Please wait, updating ZIP commentary in process..."},
        {PropertiesUpdated, "ZIP properties has been successfuly updated!"},
        {PropertiesNotSaved, "ZIP properties could not be saved! Unknown Error..."},
        {CommentUpdatedHeadline, "ZIP File Commentary has been successfuly Updated"},
        {CommentFailedHeadline, "ZIP File Commentary has Failed!"},
        {CommentUpdatedMessage, "ZIP File Commentary data has been sussessfully updated. Click on Info/Comment to "
                                "review ZIP Comment data, modify or remove."},
        {CommentFailedMessage, "ZIP File Commentary Text. failed ..."},
        {RunsCodeQuestion, "'%s' is a program or a desktop launcher: opening it may run it. Open it all the same?"},
        {RunsCodeDetail, "It comes from the archive; open only what you trust."},
        {ModifiedHeadline, "One or More Checked Out Files have been modified"},
        {ModifiedQuestion, "If you are finished modifiying these files, press Yes to have them automatically checked in "
                           "for you! This operation will only check in modified files, so you can work on the rest!"},
        {ModifiedDetail, "You can always Select No and manually Check In files when finished. However, this window "
                         "can automatically do this for you!"},
        {CheckInFailedHeadline, "File Could not be Checked In!"},
        {CheckInFailedQuestion, "File %s could not be Checked In! If you are done working on it, close the working "
                                "application and release the file. Press Yes to Retry, No to cancel and CheckIn Later"},
        {CheckInFailedDetail, "Some applications like MsWord will keep the file Locked, even if saved and "
                              "modifications done. Closing the working application should remove the lock and allow "
                              "for the file to be saved back to the ZIP file"},
        {OpenZipFirstHeadline, "A ZIP File Must be opened first"},
        {OpenZipFirstQuestion, "A ZIP File Must be opened in order to convert to Parvel Quendar SFX! Please press YES "
                               "if you would like to open a ZIP File, or choose from History list to select any of the "
                               "previously opened ZIP files..."},
        {StubMissingHeadline, "SFX Stub Must Exist!"},
        {StubMissingMessage, "In order to create a SelfExtracting ZIP File, the stub portion that will be attached to "
                             "the ZIP file must exist!"},
        {StubMissingDetail, "This stub installer file is usually located in the installation folder of Parvel Quendar, "
                            "under subfolder Skins! If your folder is missing, you need to reinstall the application!"},
        {InstallerNotExtracted, "The installer '%s' was not extracted, so it is not started."},
        {InstallerNotStarted, "The installer '%s' could not be started."},
        {SfxNotWritten, "The self-extractor '%s' could not be written, so it is not started."},
        {NoDestination, "No folder to extract into is set. Choose one in the options or with UnZIP Files to..."},
        {PartialListingQuestion, "The listing of this archive was stopped, so the window shows only part of it. "
                                 "Change the archive all the same?"},
        {PartialListingDetail, "Reload the archive to see all of its members before changing it."},
    });
    // The value itself carries no meaning. The lambda has to return something so that its result
    // can initialize the static, and it is this initialization that limits the table to one
    // registration. The cast to void that follows merely marks the variable as used, which keeps
    // compilers from warning about it. Removing the variable and calling the lambda directly would
    // add the whole table again on every call, once for each list view created.
    return true;
  }();
  (void)added;
}
