/*
 * Carries out one download or one upload over the client's session and reports failures as
 * CFTPException. Run passes RunInside through Guarded, and RunInside chooses between a single file
 * and a mask. For a mask it first takes a listing, then creates folders and moves the files one
 * after another. Both directions share the base's progress window, its cancel flag and
 * m_currentSize, from which the progress lines and percentages are worked out.
 */
#include "desk/shell/transfer/ftp_jobs.h"

#include <QFile>

#include <filesystem>

#include "desk/shell/transfer/ftp_paths.h"
#include "desk/shell/transfer/local_file_list.h"
#include "platform/net/net_result.h"
#include "platform/winbase/wildcard.h"

namespace {

// The shift by 10 divides by 1024 and rounds down: 70000 bytes show as 68, and anything below 1024
// as 0.
QString KBytesLine(const QString& what, std::uint64_t count, std::uint64_t size) {
  return QStringLiteral("%1 (%2 of %3  KBytes transferred)").arg(what).arg(count >> 10).arg(size >> 10);
}

// An unknown size is 0 and gives 0 percent instead of a division by zero. Otherwise the result is
// rounded down, so 1023 of 1024 bytes is 99.
int PercentOf(std::uint64_t count, std::uint64_t size) { return size == 0 ? 0 : static_cast<int>(count * 100 / size); }

}  // namespace

// The window receives the address of m_cancel, so the job has to stay where it is while the window
// lives. m_cancel is declared before m_window and therefore outlives it on destruction.
CFtpJobBase::CFtpJobBase(CFtpClient& client, TransferKind kind)
    : m_client(client), m_startFolder(ftp_path::NormalisedRemoteFolder(client.StartFolder())) {
  m_window = client.Services().makeProgress(nullptr, kind, kAnimationFileTransfer, &m_cancel);
  if (!m_window)
    throw CFTPException{0,
                        "Unable to create the progress dialog. Please contact the program vendor for more "
                        "information."};
}

// Passed to the session as its progress callback. The window handles its events first, so that a
// click on cancel is seen in the same call; false asks the session to stop.
bool CFtpJobBase::Pumped() {
  m_window->Pump();
  return !m_cancel;
}

// Cancel is tested before success, so a user who cancels as the last bytes arrive still gets the
// abort and a mask does not go on to the next file. refusedCode and refusedMessage are used for
// whatever remains after cancel, success and a local failure.
void CFtpJobBase::CheckTransfer(int result, int refusedCode, const std::string& refusedMessage) {
  if (m_cancel || result == net::kNetCancelled)
    throw CFTPException{kFtpCancelledCode, "File transfer is aborted by the user"};
  if (result == net::kNetOk) return;
  if (result == net::kNetLocalFailed) throw CFTPException{6, "File Error - " + m_client.Session().LastError()};
  // A refusal, and a transfer that ended before the server's own end, both fail the job.
  throw CFTPException{refusedCode, refusedMessage + " (" + m_client.Session().LastError() + ")"};
}

// Download.

CFtpDownloadJob::CFtpDownloadJob(CFtpClient& client, std::string remotePath, std::string localFolder, bool recursive)
    : CFtpJobBase(client, TransferKind::FtpDownload),
      m_remotePath(std::move(remotePath)),
      m_localFolder(std::move(localFolder)),
      m_recursive(recursive) {}

// Returns 0 on success; every failure leaves as an exception, so no other value comes back.
int CFtpDownloadJob::Run() {
  return Guarded([this] { RunInside(); });
}

void CFtpDownloadJob::RunInside() {
  // The local folder keeps its leading "/" and its own separators.
  m_localFolder = ftp_path::EnsureTrailingSeparator(ftp_path::TrimLeadingSpace(m_localFolder), '/');
  m_remotePath = ftp_path::WithSlashes(ftp_path::TrimLeadingSpace(m_remotePath));
  auto [subFolder, mask] = ftp_path::SplitAtLastSeparator(m_remotePath, '/');
  if (mask.empty()) mask = "*";
  if (!HasWildcard(mask)) {
    // Without a listing m_currentSize stays 0, so this file shows no percentage.
    DownloadFile(m_startFolder + m_remotePath, m_localFolder);
    return;
  }
  m_window->SetTitle(QStringLiteral("Receiving remote directory listing..."));
  m_window->SetStatusLine(QStringLiteral("Receiving remote directory listing..."));
  m_window->SetDetailLine(QString());
  m_window->SetPos(0);
  std::vector<FtpListingLine> lines;
  m_client.ListRemoteFolder(m_startFolder + subFolder, true, lines, m_recursive);
  for (const FtpListingLine& line : lines) {
    const std::string target = m_localFolder + line.relative;
    // Set before DownloadFile, whose progress lines read it.
    m_currentSize = line.size;
    // A line without a name stands for a folder. It is created whatever the mask says, so empty
    // folders arrive as well.
    if (line.name.empty()) {
      std::filesystem::create_directories(target);
    } else if (MatchWildcard(line.name, mask)) {
      DownloadFile(line.folder + line.name, target);
    }
  }
}

// Fetches one file in a fixed order: check the name, enter the remote folder, create the local
// one, open the file, transfer. A failure at any step throws, which also ends the rest of a mask
// download.
void CFtpDownloadJob::DownloadFile(const std::string& remotePath, const std::string& localFolder) {
  m_window->SetTitle(QStringLiteral("Receiving ") + QString::fromStdString(remotePath));
  m_window->SetPos(0);
  m_window->SetDetailLine(QString());
  const auto [remoteFolder, fileName] = ftp_path::SplitAtLastSeparator(remotePath, '/');
  const std::string folder = localFolder.empty() ? localFolder : ftp_path::EnsureTrailingSeparator(localFolder, '/');
  // Must come before localPath is built, since the name may be the server's own text and a "/" or
  // ".." in it could lead out of the local folder.
  if (!ftp_path::IsSafeRemoteName(fileName)) throw CFTPException{8, "Unable to open remote file " + fileName};
  const std::string localPath = folder + fileName;
  net::FtpSession& session = m_client.Session();
  if (session.ChangeFolder(remoteFolder) != net::kNetOk) throw CFTPException{7, session.LastReply().substr(0, 255)};
  const QString name = QString::fromStdString(fileName);
  m_window->SetStatusLine(name);
  m_window->SetDetailLine(QStringLiteral("to: ") + QString::fromStdString(localPath));
  if (!folder.empty()) std::filesystem::create_directories(folder);
  // Each file replaces the one before, so after a mask the last one tried remains.
  m_client.SetLastLocalFile(localPath);
  QFile file(QString::fromStdString(localPath));
  // Truncate replaces an existing file of that name at once, before any data has arrived.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw CFTPException{4, "Unable to open file" + localPath};
  m_window->SetStatusLine(QStringLiteral("Opening ") + name);
  m_window->SetRange(100);
  std::uint64_t count = 0;
  const int result = session.Download(
      remotePath,
      [&](const char* data, std::size_t size) {
        // A short write, such as on a full disk, returns false to stop the transfer.
        if (file.write(data, static_cast<qint64>(size)) != static_cast<qint64>(size)) return false;
        count += size;
        m_window->SetStatusLine(
            KBytesLine(QStringLiteral("FTP Downloading file '%1'").arg(name), count, m_currentSize));
        m_window->SetPos(PercentOf(count, m_currentSize));
        return true;
      },
      [this](std::uint64_t, std::uint64_t) { return Pumped(); });
  // Closed before the result is checked, because CheckTransfer may throw. What has been written so
  // far stays on disk.
  file.close();
  CheckTransfer(result, 8, "Unable to open remote file " + fileName);
}

// Upload.

CFtpUploadJob::CFtpUploadJob(CFtpClient& client, std::string localPath, std::string remoteFolder, bool recursive,
                             bool localPathIsPattern)
    : CFtpJobBase(client, TransferKind::FtpUpload),
      m_localPath(std::move(localPath)),
      m_remoteFolder(std::move(remoteFolder)),
      m_recursive(recursive),
      m_localPathIsPattern(localPathIsPattern) {}

int CFtpUploadJob::Run() {
  return Guarded([this] { RunInside(); });
}

// The local path must contain a "/", or there is no folder to take relative paths from. "/tmp/"
// sends everything in the folder, and "/tmp/what?.zip" is one file unless m_localPathIsPattern is
// set.
void CFtpUploadJob::RunInside() {
  m_localPath = ftp_path::TrimLeadingSpace(m_localPath);
  m_remoteFolder = ftp_path::NormalisedRemoteFolder(m_remoteFolder);
  auto [localFolder, mask] = ftp_path::SplitAtLastSeparator(m_localPath, '/');
  if (localFolder.empty()) throw CFTPException{14, "Local folder name is empty!"};
  // "?" and "*" are ordinary in file names here: only a pattern the user typed is a mask.
  const bool isMask = mask.empty() || (m_localPathIsPattern && HasWildcard(mask));
  if (mask.empty()) mask = "*";
  if (!isMask) {
    UploadFile(m_localPath, m_startFolder + m_remoteFolder);
    return;
  }
  m_window->SetTitle(QStringLiteral("Receiving local directory listing..."));
  m_window->SetStatusLine(QStringLiteral("Receiving local directory listing..."));
  m_window->SetDetailLine(QString());
  m_window->SetPos(0);
  CLocalFileList list;
  // The final true asks for folders as well, which the first loop below depends on.
  list.FindFiles(localFolder, mask, m_recursive, kOrderAppend, true);
  m_client.CreateRemoteFolderTree(m_remoteFolder);
  const std::string remoteBase = m_startFolder + m_remoteFolder;
  m_window->SetTitle(QStringLiteral("Creating remote directories..."));
  m_window->SetStatusLine(QStringLiteral("Creating remote directories..."));
  // Folders go first and in a pass of their own, as UploadFile can add just one missing level and
  // empty folders would otherwise not be sent.
  for (const LocalFileEntry& entry : list.Entries())
    if (entry.attributes & kLocalFolderAttribute)
      m_client.CreateRemoteFolderTree(m_remoteFolder + entry.fullPath.substr(localFolder.size()));
  for (const LocalFileEntry& entry : list.Entries()) {
    if (entry.attributes & kLocalFolderAttribute) continue;
    // Keeps the part below localFolder: with "/tmp/" the file "/tmp/sub/z.zip" gives "sub/", and a
    // file directly in "/tmp/" gives an empty text.
    const std::string entryFolder = ftp_path::SplitAtLastSeparator(entry.fullPath, '/').first;
    UploadFile(entry.fullPath, remoteBase + entryFolder.substr(localFolder.size()));
  }
}

// Sends one file. The remote folder is entered or created before the local file is opened, so a
// missing local file can still leave a new folder on the server.
void CFtpUploadJob::UploadFile(const std::string& localPath, const std::string& remoteFolder) {
  const QString local = QString::fromStdString(localPath);
  m_window->SetTitle(QStringLiteral("Sending ") + local);
  m_window->SetPos(0);
  m_window->SetDetailLine(QString());
  net::FtpSession& session = m_client.Session();
  const std::string folder = ftp_path::EnsureTrailingSeparator(remoteFolder, '/');
  // A folder that cannot be entered is taken as missing: create it, then try again. The name loses
  // its final "/" for this, "/a/b/" becoming "/a/b", but the root "/" is kept whole.
  if (session.ChangeFolder(folder) != net::kNetOk) {
    const std::string level = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    if (session.MakeFolder(level) != net::kNetOk || session.ChangeFolder(folder) != net::kNetOk)
      throw CFTPException{7, session.LastReply().substr(0, 255)};
  }
  m_window->SetStatusLine(local);
  m_window->SetDetailLine(QStringLiteral("to: ") + QString::fromStdString(folder));
  QFile file(local);
  if (!file.open(QIODevice::ReadOnly)) throw CFTPException{5, "Unable to open file" + localPath};
  const std::string fileName = ftp_path::SplitAtLastSeparator(localPath, '/').second;
  m_window->SetStatusLine(QStringLiteral("Opening ") + QString::fromStdString(folder + fileName));
  m_window->SetRange(100);
  // Taken from the open file, so unlike a single download an upload shows a real percentage.
  m_currentSize = static_cast<std::uint64_t>(file.size());
  std::uint64_t count = 0;
  const int result = session.Upload(
      folder + fileName, m_currentSize,
      [&](char* buffer, std::size_t size) -> std::int64_t {
        const qint64 got = file.read(buffer, static_cast<qint64>(size));
        // -1 reports a read error to the session, while 0 means there is nothing left to read.
        if (got < 0) return -1;
        count += static_cast<std::uint64_t>(got);
        m_window->SetStatusLine(KBytesLine(local, count, m_currentSize));
        m_window->SetPos(PercentOf(count, m_currentSize));
        return got;
      },
      [this](std::uint64_t, std::uint64_t) { return Pumped(); });
  file.close();
  CheckTransfer(result, 9, "Unable to open remote file " + folder + fileName + " for writing");
}
