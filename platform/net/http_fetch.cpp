#include "platform/net/http_fetch.h"

#include <curl/curl.h>

#include <memory>

#include "platform/net/net_result.h"
#include "platform/net/net_texts.h"

namespace net {

namespace {

constexpr long kConnectTimeoutSeconds = 30;
constexpr long kMaximumRedirects = 10;

bool GoodStatus(long status) { return status >= 200 && status < 300; }

}  // namespace

int HttpFetch::Get(const std::string& url, const Hooks& hooks) {
  m_status = 0;
  if (!IsSafeCommandText(url)) {
    m_lastError = "The address holds a line break or a NUL character";
    return kNetBadText;
  }
  CURL* handle = m_request.Begin(url);
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kMaximumRedirects);
  curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
  headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
  headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());

  bool opened = false;
  bool declined = false;
  bool badStatus = false;
  auto open = [&]() {
    opened = true;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &m_status);
    if (!GoodStatus(m_status)) {
      badStatus = true;
      return false;
    }
    curl_off_t length = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (hooks.opened && !hooks.opened(length > 0 ? static_cast<std::uint64_t>(length) : 0)) {
      declined = true;
      return false;
    }
    return true;
  };
  m_request.SetSink([&](const char* data, std::size_t size) {
    if (!opened && !open()) return false;
    return !hooks.sink || hooks.sink(data, size);
  });
  m_request.SetProgress(hooks.progress);
  const int code = m_request.Perform();
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &m_status);
  // An empty body never reaches the sink.
  if (code == CURLE_OK && !opened) open();
  if (badStatus || (code == CURLE_OK && !GoodStatus(m_status))) {
    m_lastError = "The server answered with status " + std::to_string(m_status);
    return kNetHttpStatus;
  }
  if (declined) {
    m_lastError.clear();
    return kNetDeclined;
  }
  m_lastError = code == 0 ? std::string() : m_request.ErrorText(code);
  return m_request.Result(code);
}

}  // namespace net
