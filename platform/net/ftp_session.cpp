#include "platform/net/ftp_session.h"

#include <curl/curl.h>

#include <memory>

#include "platform/net/net_result.h"
#include "platform/net/net_texts.h"

namespace net {

namespace {

constexpr long kTimeoutSeconds = 30;
constexpr std::size_t kListingLimit = 64u << 20;

std::string Escaped(CURL* handle, const std::string& text) {
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(handle, text.c_str(), static_cast<int>(text.size())), &curl_free);
  return escaped ? std::string(escaped.get()) : std::string();
}

}  // namespace

FtpSession::~FtpSession() { Logout(); }

void FtpSession::Logout() {
  m_loggedIn = false;
  m_entryPath.clear();
  // The password is not left behind in freed memory.
  for (char& c : m_login.password) c = '\0';
  m_login = FtpLogin();
}

bool FtpSession::BuildUrl(const std::string& path, bool folder, std::string& url) {
  if (!IsSafeCommandText(path)) {
    m_lastError = "The remote path holds a line break or a NUL character";
    return false;
  }
  // "%2F" as the first component makes the path absolute: the library changes to "/" first, then to
  // each component in turn, as a stateful client would.
  url = "ftp://" + m_login.host + ":" + std::to_string(m_login.port) + "/%2F";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) url += "/" + Escaped(m_request.Handle(), path.substr(start, end - start));
    start = end + 1;
  }
  if (folder) url += "/";
  return true;
}

void FtpSession::SetConnectionOptions() {
  CURL* handle = m_request.Handle();
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
  if (!m_login.user.empty()) {
    curl_easy_setopt(handle, CURLOPT_USERNAME, m_login.user.c_str());
    curl_easy_setopt(handle, CURLOPT_PASSWORD, m_login.password.c_str());
  }
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutSeconds);
  // A data channel that stalls this long is taken as broken.
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L);
  if (!m_login.passive) curl_easy_setopt(handle, CURLOPT_FTPPORT, "-");
}

int FtpSession::Finish(int code) {
  m_lastError = code == 0 ? std::string() : m_request.ErrorText(code);
  return m_request.Result(code);
}

int FtpSession::Login(const FtpLogin& login, const TransferProgress& progress) {
  m_loggedIn = false;
  if (!IsValidHostText(login.host)) {
    m_lastError = "The server name is not a valid host name";
    return kNetBadText;
  }
  if (!IsSafeCommandText(login.user) || !IsSafeCommandText(login.password)) {
    m_lastError = "The user name or password holds a line break or a NUL character";
    return kNetBadText;
  }
  if (login.port <= 0 || login.port > 65535) {
    m_lastError = "The port is out of range";
    return kNetBadText;
  }
  m_login = login;
  m_request.Begin("ftp://" + m_login.host + ":" + std::to_string(m_login.port) + "/");
  SetConnectionOptions();
  curl_easy_setopt(m_request.Handle(), CURLOPT_NOBODY, 1L);
  m_request.SetProgress(progress);
  const int result = Finish(m_request.Perform());
  if (result != kNetOk) return result;
  const char* entry = nullptr;
  curl_easy_getinfo(m_request.Handle(), CURLINFO_FTP_ENTRY_PATH, &entry);
  m_entryPath = entry && *entry ? entry : "/";
  m_loggedIn = true;
  return kNetOk;
}

int FtpSession::ChangeFolder(const std::string& folder) {
  if (!m_loggedIn) return kNetNotLoggedIn;
  std::string url;
  if (!BuildUrl(folder, true, url)) return kNetBadText;
  m_request.Begin(url);
  SetConnectionOptions();
  curl_easy_setopt(m_request.Handle(), CURLOPT_NOBODY, 1L);
  return Finish(m_request.Perform());
}

int FtpSession::MakeFolder(const std::string& folder) {
  if (!m_loggedIn) return kNetNotLoggedIn;
  std::string url;
  if (!BuildUrl("/", true, url)) return kNetBadText;
  if (!IsSafeCommandText(folder)) {
    m_lastError = "The remote path holds a line break or a NUL character";
    return kNetBadText;
  }
  m_request.Begin(url);
  SetConnectionOptions();
  curl_easy_setopt(m_request.Handle(), CURLOPT_NOBODY, 1L);
  const std::string command = "MKD " + folder;
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> quote(curl_slist_append(nullptr, command.c_str()),
                                                                    &curl_slist_free_all);
  curl_easy_setopt(m_request.Handle(), CURLOPT_QUOTE, quote.get());
  return Finish(m_request.Perform());
}

int FtpSession::List(const std::string& folder, std::vector<RemoteEntry>& entries) {
  if (!m_loggedIn) return kNetNotLoggedIn;
  std::string url;
  if (!BuildUrl(folder, true, url)) return kNetBadText;
  m_request.Begin(url);
  SetConnectionOptions();
  std::string text;
  m_request.SetSink([&text](const char* data, std::size_t size) {
    if (text.size() + size > kListingLimit) return false;
    text.append(data, size);
    return true;
  });
  const int result = Finish(m_request.Perform());
  if (result != kNetOk) return result;
  entries = ParseListing(text);
  return kNetOk;
}

int FtpSession::Download(const std::string& path, const DataSink& sink, const TransferProgress& progress) {
  if (!m_loggedIn) return kNetNotLoggedIn;
  std::string url;
  if (!BuildUrl(path, false, url)) return kNetBadText;
  m_request.Begin(url);
  SetConnectionOptions();
  m_request.SetSink(sink);
  m_request.SetProgress(progress);
  return Finish(m_request.Perform());
}

int FtpSession::Upload(const std::string& path, std::uint64_t size, const DataSource& source,
                       const TransferProgress& progress) {
  if (!m_loggedIn) return kNetNotLoggedIn;
  std::string url;
  if (!BuildUrl(path, false, url)) return kNetBadText;
  m_request.Begin(url);
  SetConnectionOptions();
  m_request.SetSource(source, size);
  m_request.SetProgress(progress);
  return Finish(m_request.Perform());
}

}  // namespace net
