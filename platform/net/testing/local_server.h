// The test servers of the connection classes, started as child processes on loopback: a real FTP
// server (pyftpdlib) serving a folder to one user, and a small web server with the replies the
// downloads meet (see http_server.py). Each is stopped when its object goes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace net_testing {

class LocalServer {
 public:
  // Runs python3 with the script of the testing folder and its arguments; Port() is 0 when the
  // server did not come up (python3 or its FTP library missing): the test must fail then.
  LocalServer(const std::string& script, const std::vector<std::string>& arguments);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  int Port() const { return m_port; }
  const std::string& StartError() const { return m_error; }

 private:
  pid_t m_pid = -1;
  int m_port = 0;
  std::string m_error;
};

struct FtpServerOptions {
  bool slow = false;
  bool hostile = false;
};

class FtpTestServer : public LocalServer {
 public:
  FtpTestServer(const std::string& root, const std::string& user, const std::string& password,
                FtpServerOptions options = {});
};

class HttpTestServer : public LocalServer {
 public:
  // root, when given, is served under /static/.
  explicit HttpTestServer(const std::string& root = std::string());
  std::string Url(const std::string& path) const;
};

// The bytes the web server sends for a size (the same pattern on both sides).
std::string TestPattern(std::size_t size);

}  // namespace net_testing
