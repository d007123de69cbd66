/*
 * Picks the tips file, creates it with default text if need be, and reads tips from it through a
 * stdio stream. The user's copy is preferred to the program's, both for reading and for deciding
 * whether defaults are needed. Inside the reader the stream's own position is the reading state:
 * Seek and Offset expose it and ReadTipBeforeEnd advances it. ReadNextTip adds the wrap to the
 * start, while ReadTips makes a single pass.
 */
#include "common/ui/dialogs/tips_reader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include "common/utility/utility_kit_paths.h"
#include "platform/safefs/atomic_file.h"
#include "platform/safefs/xdg_dirs.h"

CTipsReader::~CTipsReader() {
  if (file_) std::fclose(file_);
}

namespace {

constexpr const char* kDefaultTips =
    "Need help? The Help menu opens the help topics, the questions and answers, and the support page.\n"
    "Change the program's looks with the skins and themes of the View menu.\n";

bool IsFile(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Keeps just the last path component: "/opt/app/tips.txt" becomes tips.txt in the parvel folder of
// the data home. Without a data home the result is empty, which IsFile rejects.
std::string UserTipsFile(const std::string& programFile) {
  const std::size_t slash = programFile.rfind('/');
  const std::string name = slash == std::string::npos ? programFile : programFile.substr(slash + 1);
  const std::string data = safefs::DataHome();
  return data.empty() ? std::string() : data + "/parvel/" + name;
}

}  // namespace

std::string LocateTipsFile(const std::string& programFile) {
  const std::string user = UserTipsFile(programFile);
  return IsFile(user) ? user : programFile;
}

std::string WriteDefaultTipsFile(const std::string& programFile) {
  const std::string found = LocateTipsFile(programFile);
  if (IsFile(found)) return found;
  if (safefs::ReplaceFileContents(programFile, kDefaultTips)) return programFile;
  const std::string user = UserTipsFile(programFile);
  if (user.empty()) return std::string();
  const std::string folder = user.substr(0, user.rfind('/'));
  if (!CUtilityKit::CreateFolderTree(folder)) return std::string();
  return safefs::ReplaceFileContents(user, kDefaultTips) ? user : std::string();
}

bool CTipsReader::Open(const std::string& path) {
  // The old file is closed first, so a failed open leaves the reader without any file.
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "r");
  return file_ != nullptr;
}

std::string CTipsReader::Stamp() const {
  if (!file_) return {};
  const int fd = ::fileno(file_);
  struct statx info {};
  // The empty path makes statx look at the open descriptor, so the stamp describes the file being
  // read even if its path now leads elsewhere. The mask tells whether a birth time was really
  // supplied.
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_INO, &info) == 0 && (info.stx_mask & STATX_BTIME))
    return "born " + std::to_string(info.stx_btime.tv_sec) + "." + std::to_string(info.stx_btime.tv_nsec);
  struct stat plain {};
  if (::fstat(fd, &plain) != 0) return {};
  return "inode " + std::to_string(plain.st_dev) + ":" + std::to_string(plain.st_ino);
}

// Seeking past the end succeeds; the next ReadNextTip then finds the end and starts over.
bool CTipsReader::Seek(long offset) { return file_ && std::fseek(file_, offset, SEEK_SET) == 0; }

long CTipsReader::Offset() const { return file_ ? std::ftell(file_) : 0; }

bool CTipsReader::ReadTipBeforeEnd(std::string* tip) {
  if (!file_) return false;
  char piece[kPieceLength + 1];
  while (std::fgets(piece, sizeof piece, file_)) {
    const char first = piece[0];
    // Tested per piece, not per line: a line of exactly 999 characters leaves its line end as the
    // next piece, which is dropped here.
    if (first == ' ' || first == '\t' || first == '\n' || first == '\r' || first == ';') continue;
    tip->assign(piece);
    while (!tip->empty() && (tip->back() == '\n' || tip->back() == '\r')) tip->pop_back();
    return true;
  }
  return false;
}

std::string CTipsReader::ReadNextTip(bool* seekFailed) {
  if (seekFailed) *seekFailed = false;
  if (!file_) return {};
  std::string tip;
  if (ReadTipBeforeEnd(&tip)) return tip;
  std::clearerr(file_);
  if (std::fseek(file_, 0, SEEK_SET) != 0) {
    if (seekFailed) *seekFailed = true;
    return {};
  }
  // A whole pass without a tip: there is none to show.
  return ReadTipBeforeEnd(&tip) ? tip : std::string();
}

std::vector<std::string> ReadTips(const std::string& path, std::size_t max, bool* opened) {
  CTipsReader reader;
  const bool open = reader.Open(path);
  if (opened) *opened = open;
  std::vector<std::string> tips;
  std::string tip;
  while (tips.size() < max && reader.ReadTipBeforeEnd(&tip)) tips.push_back(tip);
  return tips;
}
