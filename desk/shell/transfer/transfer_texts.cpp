/*
 * Fills the program's text table with the wording of the transfers, so that other code, such as
 * the folder question, names a text by its id alone.
 */
#include "desk/shell/transfer/transfer_texts.h"

#include "common/ui/widgets/string_table.h"

namespace transfer_text {

// Must run before a text is looked up by its id. Each row pairs an id of the enum in the header
// with its English words. A %s marks the place of a file, address, server or server reply, and no
// row has more than one, so a reworded text should keep the same number. Ids are written by name
// here, so a changed number in the enum needs no change in this list.
void AddTransferTexts() {
  CStringTable::Add({
      {OpenUrlErrorHeadline, "Open URL Error...."},
      {OpenUrlErrorMessage, "Open URL Error while accessing '%s'"},
      {OpenUrlErrorDetail, "Opening URL '%s' has failed! Please check the full path and retry!"},
      {FtpDownloadDoneHeadline, "FTP Download successful!"},
      {FtpDownloadDoneMessage, "File %s has been successfuly downloaded"},
      {ConnectionErrorHeadline, "Connection error to FTP server!"},
      {ConnectionErrorMessage, "Could not connect to FTP server '%s'!"},
      {FtpUploadDoneHeadline, "FTP Upload Successful!"},
      {FtpUploadDoneMessage, "File %s has been successfuly uploaded"},
      {BrowseTitle, "Browse for folder..."},
      {BrowseText, "Browse for default Start-Up folder"},
      {HttpDownloadDoneHeadline, "Download successful!"},
      {HttpDownloadDoneMessage, "File %s has been downloaded"},
      {TransferFailedHeadline, "The transfer has failed!"},
      {FtpDownloadFailedMessage, "Downloading '%s' from the FTP server has failed or was stopped."},
      {FtpUploadFailedMessage, "Uploading '%s' to the FTP server has failed or was stopped."},
      {HttpTargetFailedMessage, "The file '%s' could not be written. Please check the local folder and retry!"},
      {NothingMatchedMessage, "No file on the server matched '%s'. Nothing has been downloaded."},
      {LoginRefusedMessage, "The FTP server '%s' refused the login: check the user name and the password."},
      {LoginRefusedDetail, "The server answered: %s"},
      {StopTransferHeadline, "A transfer is running!"},
      {StopTransferQuestion, "Please stop the running transfer with its Cancel button before closing Parvel Quendar."},
  });
}

}  // namespace transfer_text
