// The texts of the transfers, by their ids in the program's text table.
#pragma once

namespace transfer_text {

enum : int {
  OpenUrlErrorHeadline = 3387,
  OpenUrlErrorMessage = 3388,
  OpenUrlErrorDetail = 3389,
  FtpDownloadDoneHeadline = 3390,
  FtpDownloadDoneMessage = 3391,
  ConnectionErrorHeadline = 3392,
  ConnectionErrorMessage = 3393,
  FtpUploadDoneHeadline = 3394,
  FtpUploadDoneMessage = 3395,
  BrowseTitle = 395,
  BrowseText = 614,
  // Our own: what the boxes above leave unsaid.
  HttpDownloadDoneHeadline = 3380,
  HttpDownloadDoneMessage = 3381,
  TransferFailedHeadline = 3382,
  FtpDownloadFailedMessage = 3383,
  FtpUploadFailedMessage = 3384,
  HttpTargetFailedMessage = 3385,
  NothingMatchedMessage = 3386,
  StopTransferHeadline = 3378,
  StopTransferQuestion = 3379,
  LoginRefusedMessage = 3377,
  LoginRefusedDetail = 3376,
};

// Adds the transfer texts to the program's table (once is enough; again does no harm).
void AddTransferTexts();

}  // namespace transfer_text
