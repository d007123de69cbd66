/*
 * Logs in to an FTP server with retries, lists and creates remote folders, and hands downloads and
 * uploads to job objects that work through the client. RunFtpDownload and RunFtpUpload each build
 * one client, log in through LogIn and then run the transfer. A successful login sets
 * m_startFolder, which relative remote paths are put behind, so the other operations check for a
 * connection first. Inside, errors are thrown as CFTPException; the two entry functions turn them
 * into result numbers.
 */
#include "desk/shell/transfer/ftp_client.h"

#include "desk/shell/transfer/ftp_jobs.h"
#include "desk/shell/transfer/ftp_paths.h"
#include "platform/net/net_result.h"

namespace {

constexpr int kErrorPauseMs = 400;

}  // namespace

CFtpClient::CFtpClient(QWidget* owner, TransferServices services) : m_owner(owner), m_services(std::move(services)) {}

void CFtpClient::RequireConnection() const {
  if (!m_session.LoggedIn()) throw CFTPException{3, "Not connected to any FTP server!"};
}

int CFtpClient::ConnectWithRetries(const std::string& server, const std::string& user, const std::string& password,
                                   bool passive, int port, int attempts, int delaySeconds) {
  if (m_session.LoggedIn())
    throw CFTPException{2, "Another session is not disconnected yet. Logoff before trying to connect again!"};
  // One flag serves the window, the login callback and the pauses. It is declared before the
  // window that gets its address, so it is destroyed after it.
  bool cancel = false;
  std::unique_ptr<ITransferProgress> window =
      m_services.makeProgress(m_owner, TransferKind::Login, kAnimationConnection, &cancel);
  if (!window)
    throw CFTPException{0,
                        "Unable to create the progress dialog. Please contact the program vendor for more "
                        "information."};
  const QString host = QString::fromStdString(server);
  const net::FtpLogin login{server, user, password, port, passive};
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    window->SetStatusLine(QStringLiteral("Connecting to %1 (Attempt %2 of %3)").arg(host).arg(attempt).arg(attempts));
    // The callback keeps the window responding while Login blocks, so a click on Cancel can be
    // noticed; it returns false from then on.
    const int result = m_session.Login(login, [&](std::uint64_t, std::uint64_t) {
      window->Pump();
      return !cancel;
    });
    if (result == net::kNetOk) {
      m_startFolder = ftp_path::NormalisedRemoteFolder(m_session.EntryPath());
      return 0;
    }
    // Tested before the other results, because a cancelled login comes back as a failure too and
    // would otherwise be retried or reported as one.
    if (cancel) throw CFTPException{kFtpCancelledCode, "Login is aborted by the user"};
    if (result == net::kNetLoginDenied) throw CFTPException{kFtpLoginRefused, m_session.LastReply()};
    // A text that cannot be sent is refused the same way every time.
    if (result == net::kNetBadText || attempt == attempts) break;
    window->SetStatusLine(
        QStringLiteral("Failed to connect to %1 (Attempt %2 of %3)").arg(host).arg(attempt).arg(attempts));
    // Waiting in steps of one second lets the countdown move and Cancel take effect between them.
    // With 3 attempts and 4 seconds there are two waits, 8 seconds in all, as the last failure
    // leaves the loop before this point.
    for (int left = delaySeconds; left > 0; --left) {
      window->SetDetailLine(QStringLiteral("Retrying in %1 seconds...").arg(left));
      m_services.pause(1000, &cancel);
      window->Pump();
      if (cancel) throw CFTPException{kFtpCancelledCode, "Login is aborted by the user"};
    }
    window->SetDetailLine(QString());
  }
  // Reached with no attempts only when the loop never ran; attempts that were made and failed end
  // in the throw below.
  if (attempts <= 0) return kFtpLoginFailed;
  throw CFTPException{1, "Cannot login to the server " + server};
}

// Adds the folder itself, then its files, and goes into the subfolders last. folder and relative
// must both be extended by the same name and end in "/", since entry names are appended to them
// directly. A failure throws at once and leaves the lines gathered so far in the list.
void CFtpClient::ListInto(const std::string& folder, const std::string& relative, std::vector<FtpListingLine>& lines,
                          bool recursive) {
  if (m_session.ChangeFolder(folder) != net::kNetOk) throw CFTPException{7, m_session.LastReply().substr(0, 255)};
  // The line for the folder itself makes an empty folder show up in the listing as well.
  lines.push_back(FtpListingLine{std::string(), folder, relative, 0});
  std::vector<net::RemoteEntry> entries;
  if (m_session.List(folder, entries) != net::kNetOk) throw CFTPException{7, m_session.LastReply().substr(0, 255)};
  std::vector<std::string> subFolders;
  for (const net::RemoteEntry& entry : entries) {
    // A name that would climb out of the local folder, or name a path of its own, is never used.
    if (!ftp_path::IsSafeRemoteName(entry.name)) continue;
    if (entry.isFolder) {
      // A subfolder gets its line here only in a flat listing. In a recursive one its own ListInto
      // call adds that line, and adding it here too would list it twice. A flat listing of "/pub/"
      // with a folder "sub" gives folder "/pub/sub/" and relative "sub/".
      subFolders.push_back(entry.name);
      if (!recursive)
        lines.push_back(FtpListingLine{std::string(), folder + entry.name + "/", relative + entry.name + "/", 0});
    } else {
      lines.push_back(FtpListingLine{entry.name, folder, relative, entry.size});
    }
  }
  if (!recursive) return;
  for (const std::string& name : subFolders) ListInto(folder + name + "/", relative + name + "/", lines, true);
}

void CFtpClient::ListRemoteFolder(const std::string& folder, bool absolute, std::vector<FtpListingLine>& lines,
                                  bool recursive) {
  RequireConnection();
  // A relative folder may start with a slash and still means one below the start folder: with
  // "/home/" as start, "/pub" becomes "/home/pub".
  const std::string path = absolute ? folder : m_startFolder + ftp_path::StripLeadingSlash(folder);
  ListInto(ftp_path::NormalisedRemoteFolder(path), std::string(), lines, recursive);
}

void CFtpClient::CreateRemoteFolderTree(const std::string& path) {
  RequireConnection();
  const std::string relative = ftp_path::StripLeadingSlash(path);
  std::size_t end = 0;
  // Each round cuts the path at the next separator, so "a/b/c" is handled as "a", "a/b" and
  // "a/b/c", and a parent exists before its child is made.
  while (end < relative.size()) {
    end = relative.find_first_of("/\\", end);
    if (end == std::string::npos) end = relative.size();
    const std::string prefix = ftp_path::WithSlashes(relative.substr(0, end));
    ++end;
    // A leading or doubled separator yields a prefix that names no new level, such as "a/" from
    // "a//b".
    if (prefix.empty() || prefix.back() == '/') continue;
    const std::string folder = m_startFolder + prefix;
    // Entering the folder is the test for its existence; only a level that can't be entered is
    // created.
    if (m_session.ChangeFolder(folder) == net::kNetOk) continue;
    if (m_session.MakeFolder(folder) != net::kNetOk) throw CFTPException{10, "Cannot create folder " + folder};
  }
}

int CFtpClient::DownloadFiles(const std::string& remotePath, const std::string& localFolder, bool recursive) {
  RequireConnection();
  // Only the remote text loses its leading slash: the local folder is a full path of this system.
  CFtpDownloadJob job(*this, ftp_path::StripLeadingSlash(remotePath), localFolder, recursive);
  return job.Run();
}

int CFtpClient::UploadFiles(const std::string& localPath, const std::string& remoteFolder, bool recursive,
                            bool localPathIsPattern) {
  RequireConnection();
  CFtpUploadJob job(*this, localPath, ftp_path::StripLeadingSlash(remoteFolder), recursive, localPathIsPattern);
  return job.Run();
}

namespace {

// Logs in as the entries do: kFtpDone, or (after the pause of an error) why not.
int LogIn(CFtpClient& client, const QString& server, const QString& user, const QString& password, bool passive,
          bool* cancelled, QString* refusal) {
  // Stands for every failure but a refusal: a cancel, a lost connection, a missing progress window
  // or a nonzero return.
  int result = kFtpLoginFailed;
  try {
    if (client.ConnectWithRetries(server.toStdString(), user.toStdString(), password.toStdString(), passive,
                                  client.Services().ftpPort, kFtpLoginAttempts, kFtpRetryDelaySeconds) == 0)
      return kFtpDone;
  } catch (const CFTPException& failure) {
    if (cancelled) *cancelled = failure.code == kFtpCancelledCode;
    if (failure.code == kFtpLoginRefused) {
      result = kFtpLoginRefused;
      if (refusal) *refusal = QString::fromStdString(failure.message).trimmed();
    }
  }
  // Both a caught exception and a nonzero return pass through here, so callers need no pause of
  // their own after a failed login.
  client.Services().pause(kErrorPauseMs, nullptr);
  return result;
}

}  // namespace

int RunFtpDownload(QWidget* owner, const QString& server, const QString& user, const QString& password, bool passive,
                   const QString& remotePath, QString& localFolder, bool recursive, const TransferServices& services,
                   bool* cancelled, QString* refusal) {
  // Cleared first, because the flag is otherwise written only when something fails.
  if (cancelled) *cancelled = false;
  CFtpClient client(owner, services);
  if (const int login = LogIn(client, server, user, password, passive, cancelled, refusal); login != kFtpDone)
    return login;
  try {
    // Failure is told by the exception alone; the number DownloadFiles returns is not looked at.
    client.DownloadFiles(remotePath.toStdString(), localFolder.toStdString(), recursive);
  } catch (const CFTPException& failure) {
    // A cancel during the transfer also returns kFtpDownloadFailed, so this flag is the only way
    // to tell it from an error.
    if (cancelled) *cancelled = failure.code == kFtpCancelledCode;
    services.pause(kErrorPauseMs, nullptr);
    return kFtpDownloadFailed;
  }
  // localFolder is the target on the way in and is replaced only after success; on a failure the
  // caller's text is unchanged.
  localFolder = QString::fromStdString(client.LastLocalFile());
  return kFtpDone;
}

// Takes the same steps as RunFtpDownload, but the local path is only read and no file name is
// handed back.
int RunFtpUpload(QWidget* owner, const QString& server, const QString& user, const QString& password, bool passive,
                 const QString& localPath, const QString& remoteFolder, bool recursive,
                 const TransferServices& services, bool localPathIsPattern, bool* cancelled, QString* refusal) {
  if (cancelled) *cancelled = false;
  CFtpClient client(owner, services);
  if (const int login = LogIn(client, server, user, password, passive, cancelled, refusal); login != kFtpDone)
    return login;
  try {
    client.UploadFiles(localPath.toStdString(), remoteFolder.toStdString(), recursive, localPathIsPattern);
  } catch (const CFTPException& failure) {
    if (cancelled) *cancelled = failure.code == kFtpCancelledCode;
    services.pause(kErrorPauseMs, nullptr);
    return kFtpUploadFailed;
  }
  return kFtpDone;
}
