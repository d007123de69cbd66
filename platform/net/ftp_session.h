// An FTP session over libcurl: one login kept for every request that follows, the server's folder
// after login, the last reply line of the control channel, and requests by absolute remote paths
// ("/pub/a.zip"). Every text that would reach the control channel is checked first (no CR, LF or
// NUL; a plain host), path components are escaped into the URL, and the user name and password go
// to the library as options, never into a URL. The password stays in this object only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/curl_request.h"
#include "platform/net/ftp_listing.h"

namespace net {

struct FtpLogin {
  std::string host;
  std::string user;  // empty logs in anonymously
  std::string password;
  int port = 21;
  bool passive = true;  // false: the server connects back (active mode)
};

class FtpSession {
 public:
  FtpSession() = default;
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  // One login attempt. progress is asked while connecting, so a caller can stop a slow attempt.
  int Login(const FtpLogin& login, const TransferProgress& progress = {});
  bool LoggedIn() const { return m_loggedIn; }
  void Logout();
  // The server's folder right after login ("/" when it names none).
  const std::string& EntryPath() const { return m_entryPath; }

  // Enters an absolute folder; kNetRemoteRefused when the server cannot.
  int ChangeFolder(const std::string& folder);
  // Makes one folder level (its parent must exist).
  int MakeFolder(const std::string& folder);
  int List(const std::string& folder, std::vector<RemoteEntry>& entries);
  // Fetches an absolute file path into sink; total is the size the server announced (0 unknown).
  int Download(const std::string& path, const DataSink& sink, const TransferProgress& progress);
  int Upload(const std::string& path, std::uint64_t size, const DataSource& source, const TransferProgress& progress);

  // The last reply line of the control channel; never holds the password (servers do not echo it).
  const std::string& LastReply() const { return m_request.LastReply(); }
  const std::string& LastError() const { return m_lastError; }

 private:
  // The URL of an absolute path, each component escaped; folder adds the trailing "/".
  bool BuildUrl(const std::string& path, bool folder, std::string& url);
  void SetConnectionOptions();
  int Finish(int curlCode);

  CurlRequest m_request;
  FtpLogin m_login;
  bool m_loggedIn = false;
  std::string m_entryPath;
  std::string m_lastError;
};

}  // namespace net
