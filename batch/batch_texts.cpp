/*
 * Hands the batch tool's English messages to CStringTable, keyed by the ids of batch_texts.h. Code
 * that shows one loads it by id and fills it in itself, as the folder scan in
 * explorer_list_view.cpp does with SearchingFound and SearchingNone. AddBatchTexts therefore has
 * to run before these ids are loaded. Search results have one text with a count and another for
 * none found, and the caller picks between them.
 */
#include "batch/batch_texts.h"

#include "common/ui/widgets/string_table.h"

namespace batch_text {

// Each entry names its id, so the order of the list carries no meaning. A new text needs both an
// enumerator in batch_texts.h and an entry here.
void AddBatchTexts() {
  // The markers must stay as spelled, because the folder scan replaces the exact characters %s and
  // %ld: folder /data/in and 3 finds turn SearchingFound into "Searching /data/in, 3 files
  // found!". ProjectLoaded and ProjectOpened hold the same wording under ids 159 and 448, so a
  // change to one leaves the other as it was.
  CStringTable::Add({
      {DeleteProjectHeadline, "Delete current project?"},
      {DeleteProjectMessage, "Delete current project file and associated registry key information? "},
      {ProjectLoadedTitle, "Project Loaded Successfully!"},
      {ProjectLoadedText, "Project '%s' has been loaded successfully..."},
      {ProjectLoaded, "ZIP Search Project '%s' loaded successfully!"},
      {LookInNotValidHeadline, "Look In Folder not Valid!"},
      {LookInNotValidMessage, "Look In Folder '%s' not Valid! Clear the list?"},
      {StopSearch, "Stop Search"},
      {ProjectOpened, "ZIP Search Project '%s' loaded successfully!"},
      {SearchComplete, "Search complete, %ld files found!"},
      {SearchCompleteNone, "Search complete, no files found!"},
      {SearchStopped, "Searching stopped, %ld files found!"},
      {SearchStoppedNone, "Searching stopped, no files found!"},
      {StopAndExitHeadline, "Stop current operation and exit?"},
      {StopAndExitMessage, "There is a ZIP Search operation undergoing. Stop the current operation first then exit?"},
      {WarningHeadline, "Warning!"},
      {ExtractionErrorMessage, "The Following Error has been reported - %s!"},
      {EmptyFileName, "Empty File Name for Operation !?"},
      {SkipPassword, "Skip entering a password!?"},
      {TestedOk, "No errors reported testing '%s'! All files have reported CRC OK!"},
      {RetrievingInfo, "Retrieving ZIP File Information..."},
      {TestFailed, "Error encountered while testing current archive"},
      {PasswordCancelled, "Cancel or User Password"},
      {SearchingFound, "Searching %s, %ld files found!"},
      {SearchingNone, "Searching %s, no files found!"},
      {InfoRetrieved, "ZIP properties has been successfuly retrieved!"},
      {NoFilesSelectedHeadline, "No files selected"},
      {NoFilesSelectedMessage,
       "Please select one or more files in order to process them.\nHold the CTRL Key and select multiple files and "
       "then "
       "click the associated operation button!"},
      {DeleteHeadline, "Are you sure you would like to delete the selected ZIP file"},
      {DeleteMessage,
       "Press Yes to delete the ZIP File, No to skip the delete\nPlease uncheck the box bellow if you would not like "
       "this "
       "message to repeat!"},
      {InfoNotRetrieved, "ZIP properties could not be retrieved! Unknown Error..."},
      {SelectFolderFirst, "Please select a folder to create a subdirectory"},
      {NewFolderTip, "Create a new folder within the currently selected folder"},
      {NewFolderNoLocation, "Please select the folder in which the new folder is to be created!"},
      {NewFolderBadName, "The folder name '%s' cannot be used! A name may not be empty, hold '/' or be '..'."},
      {NewFolderNotCreated, "The folder '%s' could not be created!"},
      {ProjectSaved, "ZIP Search Project '%s' saved successfully!"},
  });
}

}  // namespace batch_text
