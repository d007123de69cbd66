#include "batch/batch_texts.h"

#include "common/ui/string_table.h"

namespace batch_text {

void AddBatchTexts() {
  CStringTable::Add({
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
       "Please select one or more files in order to process them.\nHold the CTRL Key and select multiple files and then "
       "click the associated operation button!"},
      {DeleteHeadline, "Are you sure you would like to delete the selected ZIP file"},
      {DeleteMessage,
       "Press Yes to delete the ZIP File, No to skip the delete\nPlease uncheck the box bellow if you would not like this "
       "message to repeat!"},
      {InfoNotRetrieved, "ZIP properties could not be retrieved! Unknown Error..."},
      {SelectFolderFirst, "Please select a folder to create a subdirectory"},
      {NewFolderTip, "Create a new folder within the currently selected folder"},
      {NewFolderNoLocation, "Please select the folder in which the new folder is to be created!"},
      {NewFolderBadName, "The folder name '%s' cannot be used! A name may not be empty, hold '/' or be '..'."},
      {NewFolderNotCreated, "The folder '%s' could not be created!"},
  });
}

}  // namespace batch_text
