/*
 * Runs a Python script as a child process and learns the server's port from the first line the
 * child prints. The constructor spawns the script with its standard output on a pipe and waits
 * there for a number; the destructor stops the child and reaps it. The FTP and HTTP classes only
 * choose the script and its arguments. A failed start does not throw: the port is 0 and the error
 * text says why.
 */
#include "platform/net/testing/local_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <poll.h>

extern char** environ;

namespace net_testing {

namespace {

constexpr int kStartTimeoutMs = 15000;
// Debian's own interpreter, which the python3 packages of .ci/packages extend.
constexpr const char* kPython = "/usr/bin/python3";

std::string ScriptPath(const std::string& script) { return std::string(PARVEL_NET_TESTING_DIR "/") + script; }

}  // namespace

LocalServer::LocalServer(const std::string& script, const std::vector<std::string>& arguments) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    m_error = "no pipe";
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<std::string> argv = {kPython, ScriptPath(script)};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // The pointers lead into the strings of argv, so argv must not change between this loop and the
  // spawn.
  for (std::string& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  const int spawned = posix_spawn(&m_pid, kPython, &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child holds its own copy of the write end. While the parent kept this one open, a child
  // that died early would never show as end of file below.
  close(pipeFds[1]);
  if (spawned != 0) {
    m_pid = -1;
    m_error = "python3 could not be started";
    close(pipeFds[0]);
    return;
  }
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd waiting{pipeFds[0], POLLIN, 0};
    // Waking every 200 ms lets the loop check the deadline even when the child prints nothing.
    if (poll(&waiting, 1, 200) <= 0) continue;
    char buffer[64];
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  try {
    // stoi stops at the line break, so "40213\n" gives 40213; it throws on an empty or non-numeric
    // line, which ends as port 0.
    m_port = std::stoi(line);
  } catch (...) {
    m_port = 0;
  }
  if (m_port <= 0) m_error = "the server " + script + " did not start (python3 and its libraries: .ci/packages)";
}

LocalServer::~LocalServer() {
  if (m_pid <= 0) return;
  kill(m_pid, SIGTERM);
  int status = 0;
  // Up to 50 pauses of 20 ms give the child about a second to obey SIGTERM. The successful waitpid
  // also reaps it, so no zombie stays behind.
  for (int i = 0; i < 50; ++i) {
    if (waitpid(m_pid, &status, WNOHANG) == m_pid) return;
    usleep(20000);
  }
  kill(m_pid, SIGKILL);
  waitpid(m_pid, &status, 0);
}

namespace {

std::vector<std::string> FtpArguments(const std::string& root, const std::string& user, const std::string& password,
                                      FtpServerOptions options) {
  std::vector<std::string> arguments = {root, user, password};
  if (options.slow) arguments.push_back("--slow");
  if (options.hostile) arguments.push_back("--hostile");
  return arguments;
}

}  // namespace

FtpTestServer::FtpTestServer(const std::string& root, const std::string& user, const std::string& password,
                             FtpServerOptions options)
    : LocalServer("ftp_server.py", FtpArguments(root, user, password, options)) {}

HttpTestServer::HttpTestServer(const std::string& root)
    : LocalServer("http_server.py", root.empty() ? std::vector<std::string>{} : std::vector<std::string>{root}) {}

std::string HttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(Port()) + path;
}

std::string TestPattern(std::size_t size) {
  std::string block;
  // The values repeat every 251 bytes (3, 10, 17, ...) and the block is 64 whole periods, so
  // blocks join without a break in the pattern.
  for (int i = 0; i < 251 * 64; ++i) block += static_cast<char>((i * 7 + 3) % 251);
  std::string bytes;
  bytes.reserve(size);
  while (bytes.size() + block.size() <= size) bytes += block;
  bytes += block.substr(0, size - bytes.size());
  return bytes;
}

}  // namespace net_testing
