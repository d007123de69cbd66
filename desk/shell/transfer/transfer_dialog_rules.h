// The decisions of the FTP and HTTP transfer dialogs, without widgets: where an HTTP download goes,
// what a URL history keeps, the start folders, and which box a transfer's result shows.
#pragma once

#include <QString>

#include <optional>

#include "desk/shell/transfer/transfer_progress.h"

namespace transfer_dialog {

// The history names of the dialogs' combo boxes.
constexpr const char* kServerHistory = "cmbBxServerName";
constexpr const char* kUserHistory = "cmbBxUsername";
constexpr const char* kLocalFolderHistory = "cmbBxLocalFolder";
constexpr const char* kUrlHistory = "cmbBxFileToDownload";

// The name a download gets when its URL names no file.
constexpr const char* kDefaultDownloadName = "download.zip";
constexpr const char* kDefaultRemoteFolder = "/uploaded ZIP files/";

// "My FTP Downloads" and "My HTTP Downloads" in the user's download folder, with a final "/".
QString DefaultFtpDownloadFolder();
QString DefaultHttpDownloadFolder();

// The folder joined with the file name of the URL's path (the default name when it has none).
QString HttpTargetPath(const QString& folder, const QString& url);
// The URL as a history keeps it: without a user name and password.
QString UrlForHistory(const QString& url);

// The box after an FTP download: success names the remote text; success with nothing written says
// that nothing matched; a failed connection names the server; a refused login names it with the
// server's reply; a failure other than the user's cancel says so.
std::optional<TransferBox> FtpDownloadResultBox(int result, bool cancelled, const QString& remoteFile,
                                                const QString& downloadedPath, const QString& server,
                                                const QString& refusal = QString());
std::optional<TransferBox> FtpUploadResultBox(int result, bool cancelled, const QString& archivePath,
                                              const QString& server, const QString& refusal = QString());
// HTTP failures were told by the download itself; only success gets a box here.
std::optional<TransferBox> HttpDownloadResultBox(int result, const QString& targetPath);

}  // namespace transfer_dialog
