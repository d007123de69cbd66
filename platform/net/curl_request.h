// One libcurl easy handle, reset for every request but kept for the life of its owner, so that the
// connection it holds is used again. Collects what every request needs: the control or header lines
// of the reply, a cancel check on the library's progress calls, and the readable text of a failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

typedef void CURL;

namespace net {

// done and total in bytes (total 0 when unknown); false asks the library to stop.
using TransferProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;
// Takes the next piece of the body; false stops the transfer as a local failure.
using DataSink = std::function<bool(const char* data, std::size_t size)>;
// Fills at most size bytes and says how many (0 at the end); -1 for a local read failure.
using DataSource = std::function<std::int64_t(char* buffer, std::size_t size)>;

class CurlRequest {
 public:
  CurlRequest();
  ~CurlRequest();
  CurlRequest(const CurlRequest&) = delete;
  CurlRequest& operator=(const CurlRequest&) = delete;

  // Starts a fresh set of options for the next request (the live connection stays).
  CURL* Begin(const std::string& url);
  void SetProgress(TransferProgress progress) { m_progress = std::move(progress); }
  void SetSink(DataSink sink);
  void SetSource(DataSource source, std::uint64_t size);
  // Runs the request; the library's own result code.
  int Perform();

  CURL* Handle() const { return m_handle; }
  // The last line the server sent on the control channel (FTP) or the header lines (HTTP).
  const std::string& LastReply() const { return m_lastReply; }
  // The library's text for the last failure, with its detail when it gave one.
  std::string ErrorText(int code) const;
  // The connection classes' result (net_result.h) for the library's code of the last request.
  int Result(int code) const;

 private:
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnRead(char* data, std::size_t size, std::size_t count, void* self);
  static int OnProgress(void* self, std::int64_t downTotal, std::int64_t downNow, std::int64_t upTotal,
                        std::int64_t upNow);

  CURL* m_handle = nullptr;
  TransferProgress m_progress;
  DataSink m_sink;
  DataSource m_source;
  std::uint64_t m_sourceSize = 0;
  bool m_sinkFailed = false;
  bool m_sourceFailed = false;
  std::string m_lastReply;
  char m_errorBuffer[256] = {};
};

}  // namespace net
