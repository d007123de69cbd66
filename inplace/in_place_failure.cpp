/*
 * Builds the text that explains a failed operation, and flattens such text for the log.
 * InPlaceFailureDetails puts the result's own text first and then probes the paths in the caller's
 * order, stopping at the first one the system refuses.
 */
#include "inplace/in_place_failure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/records/zip_result_text.h"

namespace {

std::string Refused(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// A folder to write into is made below the nearest one that exists, which must take new names.
std::string WriteRefusal(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat info {};
  // Climbs to the nearest existing ancestor: with only /data/ro present, "/data/ro/new/sub" is cut
  // to "/data/ro/new", then "/data/ro". ENOTDIR climbs as well, so that the file standing in a
  // folder's place is the path named below. Any other error is itself the refusal.
  while (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return Refused(path, errno);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    // A slash at position 0 is kept, so "/new" becomes "/" and not an empty path.
    path.resize(slash == 0 ? 1 : slash);
  }
  if (!S_ISDIR(info.st_mode)) return Refused(path, ENOTDIR);
  // Making an entry in a folder takes search permission as well as write permission.
  return ::access(path.c_str(), W_OK | X_OK) == 0 ? std::string() : Refused(path, errno);
}

}  // namespace

std::string InPlaceFailureDetails(int result, const std::vector<InPlacePath>& paths) {
  std::string details;
  if (const char* text = ZipResultTextFor(result)) details = text;
  for (const InPlacePath& use : paths) {
    if (use.path.empty()) continue;
    std::string refusal;
    if (use.written) {
      refusal = WriteRefusal(use.path);
    } else if (::access(use.path.c_str(), R_OK) != 0) {
      refusal = Refused(use.path, errno);
    }
    if (refusal.empty()) continue;
    if (!details.empty()) details += '\n';
    return details + refusal;
  }
  return details;
}

std::string InPlaceLogLine(const std::string& lines) {
  std::string line;
  for (const char c : lines) {
    if (c != '\n') {
      line += c;
      continue;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.empty()) continue;
    // A blank line adds nothing: in "Kept:\n\nnone" the second newline strips the space the first
    // one added, finds the colon and puts a single space back.
    if (std::strchr(".!?:;", line.back()) == nullptr) line += '.';
    line += ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}
