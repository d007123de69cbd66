// The FTP client of the transfers: a login that retries, remote listings and folder trees, and the
// download and upload jobs, all reporting through the transfer progress window. One client lives
// inside one call of RunFtpDownload or RunFtpUpload. Failures travel inside as CFTPException and
// leave the entry functions as result numbers only.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "desk/shell/transfer/transfer_progress.h"
#include "platform/net/ftp_session.h"

class QWidget;

constexpr int kFtpPort = 21;
constexpr int kFtpLoginAttempts = 3;
constexpr int kFtpRetryDelaySeconds = 4;

// Results of the entry functions.
constexpr int kFtpDone = 0;
constexpr int kFtpLoginFailed = 17;
constexpr int kFtpLoginRefused = 18;
constexpr int kFtpUploadFailed = 33;
constexpr int kFtpDownloadFailed = 35;

// The exception code of the user's Cancel.
constexpr int kFtpCancelledCode = 16;

struct CFTPException {
  int code;
  std::string message;
};

// One line of a remote listing: a file (name set) or a folder (name empty). folder is the remote
// folder, ending in "/"; relative is the part of it below the listed folder, made from names the
// server gave and checked, so it can be put below a local folder.
struct FtpListingLine {
  std::string name;
  std::string folder;
  std::string relative;
  std::uint64_t size = 0;
};

class CFtpClient {
 public:
  CFtpClient(QWidget* owner, TransferServices services);

  // 0 when logged in; 17 with no attempts. Throws 2 (already connected), 16 (cancelled), 1 (all
  // attempts failed), 18 at once when the server refuses the user name or password (its reply as the
  // message; another attempt would be refused alike) or 0 (no progress window).
  int ConnectWithRetries(const std::string& server, const std::string& user, const std::string& password, bool passive,
                         int port, int attempts, int delaySeconds);
  // remotePath is relative to the start folder and may end in a mask ("pub/*.zip").
  int DownloadFiles(const std::string& remotePath, const std::string& localFolder, bool recursive);
  // A mask in the local path counts only when localPathIsPattern says the user typed one.
  int UploadFiles(const std::string& localPath, const std::string& remoteFolder, bool recursive,
                  bool localPathIsPattern);
  void ListRemoteFolder(const std::string& folder, bool absolute, std::vector<FtpListingLine>& lines, bool recursive);
  // Makes every missing level of a folder path relative to the start folder.
  void CreateRemoteFolderTree(const std::string& path);

  const std::string& StartFolder() const { return m_startFolder; }
  const std::string& LastLocalFile() const { return m_lastLocalFile; }
  void SetLastLocalFile(const std::string& path) { m_lastLocalFile = path; }
  net::FtpSession& Session() { return m_session; }
  const TransferServices& Services() const { return m_services; }
  // Throws 3 when there is no connection.
  void RequireConnection() const;

 private:
  void ListInto(const std::string& folder, const std::string& relative, std::vector<FtpListingLine>& lines,
                bool recursive);

  QWidget* m_owner;
  TransferServices m_services;
  net::FtpSession m_session;
  std::string m_startFolder;
  std::string m_lastLocalFile;
};

// 0 done (localFolder becomes the last file written, empty when none was), 17 login failed or
// cancelled, 18 login refused (*refusal: the server's reply), 35 download failed or cancelled.
// *cancelled tells whether the user stopped it.
int RunFtpDownload(QWidget* owner, const QString& server, const QString& user, const QString& password, bool passive,
                   const QString& remotePath, QString& localFolder, bool recursive,
                   const TransferServices& services = DefaultTransferServices(), bool* cancelled = nullptr,
                   QString* refusal = nullptr);
// 0 done, 17 login failed or cancelled, 18 login refused, 33 upload failed or cancelled.
int RunFtpUpload(QWidget* owner, const QString& server, const QString& user, const QString& password, bool passive,
                 const QString& localPath, const QString& remoteFolder, bool recursive,
                 const TransferServices& services = DefaultTransferServices(), bool localPathIsPattern = false,
                 bool* cancelled = nullptr, QString* refusal = nullptr);
