/*
 * Runs one transfer at a time on a reused libcurl handle and turns the outcome into the net result
 * codes. Begin wipes the options and callbacks of the last request, so sink, source and progress
 * are set after it and before Perform. While Perform blocks, libcurl calls the static functions,
 * which get the object back from the self pointer and note local failures in two flags. Result
 * reads those flags, so it must be asked before the next Begin.
 */
#include "platform/net/curl_request.h"

#include <curl/curl.h>

#include <mutex>

#include "platform/net/net_result.h"

namespace net {

namespace {

// Global setup must happen once before any handle is made, and call_once keeps two threads
// constructing their first request from running it together.
void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

CurlRequest::CurlRequest() {
  GlobalInitOnce();
  // Null when the library cannot be loaded; the forwarders in curl_library.cpp answer a null
  // handle with CURLE_FAILED_INIT, which Perform then returns.
  m_handle = curl_easy_init();
}

CurlRequest::~CurlRequest() {
  if (m_handle) curl_easy_cleanup(m_handle);
}

CURL* CurlRequest::Begin(const std::string& url) {
  curl_easy_reset(m_handle);
  m_progress = nullptr;
  m_sink = nullptr;
  m_source = nullptr;
  m_sinkFailed = m_sourceFailed = false;
  m_lastReply.clear();
  // libcurl may fail without writing a detail, and ErrorText would then append the text of an
  // earlier request.
  m_errorBuffer[0] = '\0';
  curl_easy_setopt(m_handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(m_handle, CURLOPT_ERRORBUFFER, m_errorBuffer);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads. The L matters: ForwardOption reads this argument as a long.
  curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(m_handle, CURLOPT_HEADERFUNCTION, &CurlRequest::OnHeader);
  curl_easy_setopt(m_handle, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, &CurlRequest::OnWrite);
  curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, this);
  // Progress calls are off by default; without this line OnProgress would not run and a transfer
  // could not be cancelled through it.
  curl_easy_setopt(m_handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(m_handle, CURLOPT_XFERINFOFUNCTION, &CurlRequest::OnProgress);
  curl_easy_setopt(m_handle, CURLOPT_XFERINFODATA, this);
  return m_handle;
}

void CurlRequest::SetSink(DataSink sink) { m_sink = std::move(sink); }

void CurlRequest::SetSource(DataSource source, std::uint64_t size) {
  m_source = std::move(source);
  m_sourceSize = size;
  curl_easy_setopt(m_handle, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(m_handle, CURLOPT_READFUNCTION, &CurlRequest::OnRead);
  curl_easy_setopt(m_handle, CURLOPT_READDATA, this);
  curl_easy_setopt(m_handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_sourceSize));
}

int CurlRequest::Perform() { return curl_easy_perform(m_handle); }

std::string CurlRequest::ErrorText(int code) const {
  std::string text = curl_easy_strerror(static_cast<CURLcode>(code));
  if (m_errorBuffer[0]) text += std::string(": ") + m_errorBuffer;
  return text;
}

int CurlRequest::Result(int code) const {
  switch (code) {
    case CURLE_OK:
      return kNetOk;
    case CURLE_ABORTED_BY_CALLBACK:
      // A source that fails aborts through the library's callback too.
      return m_sourceFailed ? kNetLocalFailed : kNetCancelled;
    case CURLE_LOGIN_DENIED:
      return kNetLoginDenied;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_WEIRD_SERVER_REPLY:
      return kNetConnectFailed;
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_COULDNT_RETR_FILE:
      return kNetRemoteRefused;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return kNetTransferBroken;
    // A sink that refuses data ends up here: OnWrite returns 0, libcurl reports CURLE_WRITE_ERROR,
    // and m_sinkFailed makes it a local failure.
    default:
      return m_sinkFailed || m_sourceFailed ? kNetLocalFailed : kNetFailed;
  }
}

std::size_t CurlRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<CurlRequest*>(self);
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  // The empty line that closes HTTP headers is skipped, so the last real line stays: "226
  // Done\r\n" is kept as "226 Done".
  if (!line.empty()) request->m_lastReply = line.substr(0, 1024);
  return size * count;
}

std::size_t CurlRequest::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<CurlRequest*>(self);
  const std::size_t bytes = size * count;
  // Without a sink the body is dropped but reported as taken, since any other count would abort
  // the transfer.
  if (!request->m_sink) return bytes;
  if (!request->m_sink(data, bytes)) {
    request->m_sinkFailed = true;
    return 0;
  }
  return bytes;
}

std::size_t CurlRequest::OnRead(char* data, std::size_t size, std::size_t count, void* self) {
  auto* request = static_cast<CurlRequest*>(self);
  const std::int64_t got = request->m_source(data, size * count);
  if (got < 0) {
    request->m_sourceFailed = true;
    return CURL_READFUNC_ABORT;
  }
  return static_cast<std::size_t>(got);
}

int CurlRequest::OnProgress(void* self, std::int64_t downTotal, std::int64_t downNow, std::int64_t upTotal,
                            std::int64_t upNow) {
  auto* request = static_cast<CurlRequest*>(self);
  if (!request->m_progress) return 0;
  // A source marks the request as an upload, which decides the pair of counters to report. The
  // caller's true means go on, while libcurl expects 0 for that, hence the inversion below.
  const bool upload = request->m_source != nullptr;
  const std::int64_t done = upload ? upNow : downNow;
  const std::int64_t total = upload ? upTotal : downTotal;
  return request->m_progress(static_cast<std::uint64_t>(done < 0 ? 0 : done),
                             static_cast<std::uint64_t>(total < 0 ? 0 : total))
             ? 0
             : 1;
}

}  // namespace net
