// One HTTP or HTTPS download over libcurl: always from the server (no cache), redirects followed
// (to http and https only), certificates verified. The transfer ends only when the library reports
// its end: a status other than 2xx, a body shorter than its Content-Length or a connection that
// breaks are failures; a chunked body without Content-Length is fine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/curl_request.h"

namespace net {

class HttpFetch {
 public:
  struct Hooks {
    // A good reply has arrived (total 0 when the server gave no size); false stops before any byte
    // of the body is taken (kNetDeclined). Called once, before the first call of sink.
    std::function<bool(std::uint64_t total)> opened;
    DataSink sink;
    TransferProgress progress;
  };

  int Get(const std::string& url, const Hooks& hooks);

  // The HTTP status of the last reply (0 when none came).
  long Status() const { return m_status; }
  const std::string& LastError() const { return m_lastError; }

 private:
  CurlRequest m_request;
  long m_status = 0;
  std::string m_lastError;
};

}  // namespace net
