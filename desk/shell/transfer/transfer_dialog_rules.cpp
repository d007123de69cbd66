/*
 * Turns the inputs and results of transfers into target paths and message boxes, without touching
 * a widget. The FTP result functions test their conditions in a fixed order, with cancel first,
 * and build the box through small helpers that set its texts, value name and lock. An empty
 * optional means that there is nothing to show. No state is kept between calls.
 */
#include "desk/shell/transfer/transfer_dialog_rules.h"

#include <QDir>
#include <QStandardPaths>

#include "desk/shell/transfer/ftp_client.h"
#include "desk/shell/transfer/http_downloader.h"
#include "desk/shell/transfer/transfer_texts.h"
#include "platform/net/net_texts.h"

namespace transfer_dialog {

namespace {

QString InDownloads(const char* name) {
  QString base = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
  // Falls back to the home folder when the system names no download folder.
  if (base.isEmpty()) base = QDir::homePath();
  return QDir(base).filePath(QString::fromLatin1(name)) + '/';
}

TransferBox Box(int headlineId, int messageId, const char* valueName, const QString& argument) {
  TransferBox box;
  box.headlineId = headlineId;
  box.messageId = messageId;
  box.valueName = QString::fromLatin1(valueName);
  box.messageArgument = argument;
  return box;
}

TransferBox ConnectionBox(const QString& server) {
  return Box(transfer_text::ConnectionErrorHeadline, transfer_text::ConnectionErrorMessage, "ftpConnection", server);
}

// Failures cannot be switched off: a transfer that did not happen must never pass unnoticed.
TransferBox FailureBox(int messageId, const QString& argument) {
  // Downloads, uploads and refused logins share this one value name for their failures.
  TransferBox box = Box(transfer_text::TransferFailedHeadline, messageId, "ftpTransferFailed", argument);
  box.locked = true;
  box.iconKind = 2;
  return box;
}

// A refused login is no connection fault: the server's own words say what it did not take.
TransferBox RefusedLoginBox(const QString& server, const QString& reply) {
  // Keeps the lock, icon and value name of a failure and replaces only the headline. Without a
  // reply the detail stays unset.
  TransferBox box = FailureBox(transfer_text::LoginRefusedMessage, server);
  box.headlineId = transfer_text::ConnectionErrorHeadline;
  if (!reply.isEmpty()) {
    box.detailId = transfer_text::LoginRefusedDetail;
    box.detailArgument = reply;
  }
  return box;
}

}  // namespace

QString DefaultFtpDownloadFolder() { return InDownloads("My FTP Downloads"); }
QString DefaultHttpDownloadFolder() { return InDownloads("My HTTP Downloads"); }

QString HttpTargetPath(const QString& folder, const QString& url) {
  QString name = QString::fromStdString(net::UrlFileName(url.trimmed().toStdString()));
  if (name.isEmpty()) name = QString::fromLatin1(kDefaultDownloadName);
  QString base = folder.trimmed();
  // An empty folder gets no slash, which would move the file to the root: a.zip stays a.zip and
  // does not become /a.zip.
  if (!base.isEmpty() && !base.endsWith('/')) base += '/';
  return base + name;
}

QString UrlForHistory(const QString& url) { return QString::fromStdString(net::UrlWithoutUserInfo(url.toStdString())); }

std::optional<TransferBox> FtpDownloadResultBox(int result, bool cancelled, const QString& remoteFile,
                                                const QString& downloadedPath, const QString& server,
                                                const QString& refusal) {
  // Tested before the result, so a cancel silences whatever code came with it, even a failed
  // login.
  if (cancelled) return std::nullopt;
  if (result == kFtpLoginRefused) return RefusedLoginBox(server, refusal);
  // Must come before the plain success below: a mask that fits no remote file ends as done, and
  // only the empty path tells the two apart.
  if (result == kFtpDone && downloadedPath.isEmpty())
    return FailureBox(transfer_text::NothingMatchedMessage, remoteFile);
  if (result == kFtpDone)
    return Box(transfer_text::FtpDownloadDoneHeadline, transfer_text::FtpDownloadDoneMessage, "ftpDownload",
               remoteFile);
  if (result == kFtpLoginFailed) return ConnectionBox(server);
  // Any code without a case above ends here, so a new result code shows as a failure until it gets
  // its own.
  return FailureBox(transfer_text::FtpDownloadFailedMessage, remoteFile);
}

std::optional<TransferBox> FtpUploadResultBox(int result, bool cancelled, const QString& archivePath,
                                              const QString& server, const QString& refusal) {
  // The same order as for a download, but without the nothing-matched step, since there is no
  // written path to test.
  if (cancelled) return std::nullopt;
  if (result == kFtpLoginRefused) return RefusedLoginBox(server, refusal);
  if (result == kFtpDone)
    return Box(transfer_text::FtpUploadDoneHeadline, transfer_text::FtpUploadDoneMessage, "ftpUpload", archivePath);
  if (result == kFtpLoginFailed) return ConnectionBox(server);
  return FailureBox(transfer_text::FtpUploadFailedMessage, archivePath);
}

std::optional<TransferBox> HttpDownloadResultBox(int result, const QString& targetPath) {
  if (result != kHttpDownloadDone) return std::nullopt;
  return Box(transfer_text::HttpDownloadDoneHeadline, transfer_text::HttpDownloadDoneMessage, "httpDownload",
             targetPath);
}

}  // namespace transfer_dialog
