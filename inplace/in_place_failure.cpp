#include "inplace/in_place_failure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/records/zip_result_text.h"

namespace {

std::string Refused(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// A folder to write into is made below the nearest one that exists, which must take new names.
std::string WriteRefusal(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  struct stat info {};
  while (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return Refused(path, errno);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    path.resize(slash == 0 ? 1 : slash);
  }
  if (!S_ISDIR(info.st_mode)) return Refused(path, ENOTDIR);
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

void MemberFailureNotes::Take(const char* text) {
  if (!text || !IsZipMemberFailureNote(text)) return;
  ++count;
  // Members finish in any order on the kit's threads: the notes kept are the first by name.
  const std::string note = text;
  notes.insert(std::upper_bound(notes.begin(), notes.end(), note), note);
  if (static_cast<int>(notes.size()) > kKept) notes.pop_back();
}

std::string WithMemberFailures(const std::string& details, const MemberFailureNotes& failures) {
  std::string text = details;
  const auto line = [&text](const std::string& next) { text += (text.empty() ? "" : "\n") + next; };
  for (const std::string& note : failures.notes) line(note);
  if (failures.count > static_cast<int>(failures.notes.size()))
    line("... and " + std::to_string(failures.count - static_cast<int>(failures.notes.size())) + " more");
  return text;
}
