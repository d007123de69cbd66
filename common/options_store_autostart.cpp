// The "start at login" entry of the options store: a desktop entry in the user's XDG autostart folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/options_store.h"
#include "common/utility_kit_paths.h"

namespace {

// The program path as one argument of an Exec key: quoted when it holds a reserved character, with the
// quoting escapes of the desktop entry format, then the string escapes of the file, and "%" doubled.
std::string ExecArgument(const std::string& path) {
  const bool quote = path.find_first_of(" \t\"'\\><~|&;$*?#()`") != std::string::npos;
  std::string argument = quote ? "\"" : "";
  for (char c : path) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) argument += '\\';
    argument += c;
  }
  if (quote) argument += '"';
  std::string value;
  for (char c : argument) {
    if (c == '\\') value += '\\';
    if (c == '%') value += '%';
    value += c;
  }
  return value;
}

std::string AutostartFolder() {
  const char* config = getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return std::string(config) + "/autostart";
  const char* home = getenv("HOME");
  return std::string(home ? home : "") + "/.config/autostart";
}

}  // namespace

std::string AutostartEntryPath() { return AutostartFolder() + "/" + COptionsStore::kAutostartFile; }

bool WriteAutostartEntry(const std::string& program, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error) *error = "autostart entry " + AutostartEntryPath() + ": " + why;
    return false;
  };
  if (program.empty() || program.front() != '/') return fail("the program's path is not known");
  for (char c : program)
    if (static_cast<unsigned char>(c) < 0x20) return fail("the program's path holds a control character");
  if (!CUtilityKit::CreateFolderTree(AutostartFolder())) return fail("cannot create the folder");

  const std::string entry = std::string("[Desktop Entry]\nType=Application\nName=") + COptionsStore::kAutostartName +
                            "\nExec=" + ExecArgument(program) + "\nTerminal=false\n";
  const std::string path = AutostartEntryPath();
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return fail(std::strerror(errno));
  const bool written = write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size()) &&
                       fchmod(fd, 0644) == 0 && fsync(fd) == 0;
  const int saved = errno;
  close(fd);
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    const int reason = written ? errno : saved;
    unlink(temporary.c_str());
    return fail(std::strerror(reason));
  }
  return true;
}

bool RemoveAutostartEntry(std::string* error) {
  const std::string path = AutostartEntryPath();
  if (unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  if (error) *error = "autostart entry " + path + ": " + std::strerror(errno);
  return false;
}
