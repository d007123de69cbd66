#include "engine/formats/reader_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "common/utility_kit_files.h"

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Folder part (up to and including the last "/") and name part of a record name.
std::pair<std::string_view, std::string_view> SplitRecordName(std::string_view path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {std::string_view{}, path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}


bool IsDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

std::vector<std::string_view> SafeComponents(std::string_view name, bool backslashSeparates,
                                             bool& refused) {
  refused = false;
  if (name.size() >= 2 && name[1] == ':' && IsDriveLetter(name[0])) name.remove_prefix(2);
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    const bool end = i == name.size();
    if (!end && name[i] != '/' && !(backslashSeparates && name[i] == '\\')) continue;
    const auto part = name.substr(start, i - start);
    start = i + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      refused = true;
      return {};
    }
    parts.push_back(part);
  }
  return parts;
}

// Makes one folder level, or accepts an existing real folder; a symbolic link is never entered.
bool EnsureFolderLevel(const std::string& folder) {
  struct stat info {};
  if (lstat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  if (errno != ENOENT) return false;
  return mkdir(folder.c_str(), 0755) == 0 || (errno == EEXIST && lstat(folder.c_str(), &info) == 0 &&
                                              S_ISDIR(info.st_mode));
}

bool EnsureDestination(const std::string& destination) {
  std::error_code error;
  std::filesystem::create_directories(destination, error);
  return std::filesystem::is_directory(destination, error);
}

std::string NumericDateText(const std::tm& when) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d:%02d", when.tm_mon + 1, when.tm_mday,
                (when.tm_year + 1900) % 100, when.tm_hour, when.tm_min, when.tm_sec);
  return text;
}

}  // namespace

namespace CUtilityKit {

bool MatchPathWithWildcards(std::string_view path, std::string_view pattern, bool /*recreateFolders*/,
                            bool subFolders) {
  if (path.empty() || pattern.empty()) return false;
  const auto [pathFolderView, pathName] = SplitRecordName(path);
  const auto [patternFolderView, patternName] = SplitRecordName(pattern);
  const bool namesMatch = MatchWildcardName(pathName, patternName) == 1 ||
                          (pathName.empty() && patternName.empty());
  const std::string pathFolder = Lower(pathFolderView);
  const std::string patternFolder = Lower(patternFolderView);
  if (pathFolder == patternFolder) return namesMatch;
  // The pattern folder ends in "/" (or is empty), so a prefix test stops at a component boundary.
  if (subFolders && patternFolder.size() < pathFolder.size() &&
      pathFolder.compare(0, patternFolder.size(), patternFolder) == 0) {
    return namesMatch;
  }
  return false;
}

std::string FormatEntryDateTime(std::uint32_t dosDateTime, bool numeric) {
  const std::uint32_t date = dosDateTime >> 16;
  const std::uint32_t time = dosDateTime & 0xFFFF;
  std::tm when{};
  when.tm_sec = static_cast<int>(2 * (time & 31));
  when.tm_min = static_cast<int>((time >> 5) & 63);
  when.tm_hour = static_cast<int>(time >> 11);
  when.tm_mday = static_cast<int>(date & 31);
  when.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
  when.tm_year = static_cast<int>(80 + (date >> 9));
  when.tm_isdst = -1;
  std::mktime(&when);
  if (numeric) return NumericDateText(when);
  char text[64];
  {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char weekday[32] = {};
    std::strftime(weekday, sizeof weekday, "%a", &when);
    weekday[3] = '\0';
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %02d", weekday,
                  kMonths[std::clamp(when.tm_mon, 0, 11)], when.tm_mday, when.tm_hour, when.tm_min,
                  when.tm_sec, when.tm_year + 1900);
  }
  return text;
}

}  // namespace CUtilityKit

std::string FormatUnixDateTime(std::int64_t seconds) {
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm when{};
  if (localtime_r(&time, &when) == nullptr) return {};
  return NumericDateText(when);
}

std::string ItemText(const char* format, std::string_view text) {
  const std::string value(text);
  const int length = std::snprintf(nullptr, 0, format, value.c_str());
  std::string out(static_cast<std::size_t>(std::max(length, 0)), '\0');
  std::snprintf(out.data(), out.size() + 1, format, value.c_str());
  return out;
}

bool SelectionTakesItem(const ItemSelectionVector* selection, std::string_view itemPath,
                        bool recreateFolders, bool recurse) {
  if (selection == nullptr || selection->empty()) return true;
  const std::string item = Lower(itemPath);
  for (const auto& entry : *selection) {
    const std::string name = entry.name.ToUtf8();
    if (Lower(name) == item ||
        CUtilityKit::MatchPathWithWildcards(itemPath, name, recreateFolders, recurse)) {
      return true;
    }
  }
  return false;
}

void CopyReaderStatistics(const ArchiveInfoRecord& from, ArchiveInfoRecord& to) {
  to.lowestVersionMadeBy = from.lowestVersionMadeBy;
  to.lowestVersionNeeded = from.lowestVersionNeeded;
  to.fileCount = from.fileCount;
  to.folderCount = from.folderCount;
  to.totalUncompressedSize = from.totalUncompressedSize;
  to.totalCompressedSize = from.totalCompressedSize;
  to.encryptedCount = from.encryptedCount;
}

std::string RatioText(std::uint32_t perMille) {
  perMille = std::min<std::uint32_t>(perMille, 1000);
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d%%", static_cast<int>(perMille / 10),
                static_cast<int>(perMille % 10));
  return text;
}

std::string CrcText(std::uint32_t crc) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(crc));
  return text;
}

bool RenameTargetInFolder(std::string& target, std::string_view newName) {
  const auto slash = newName.find_last_of('/');
  const std::string_view fileName = slash == std::string_view::npos ? newName : newName.substr(slash + 1);
  if (fileName.empty() || fileName == "." || fileName == "..") return false;
  const auto targetSlash = target.find_last_of('/');
  const std::string folder =
      targetSlash == std::string::npos ? std::string() : target.substr(0, targetSlash + 1);
  target = CUtilityKit::JoinPath(folder, fileName);
  return true;
}

std::string FoundItemText(std::string_view name) { return ItemText("Found Item '%s'...", name); }

std::int32_t COverwriteDecision::Report(const std::string& text) {
  if (callback_ == nullptr) return 0;
  std::int32_t answer = 0;
  return callback_(OperationCode::ItemAndTotal, text.c_str(), 0, context_, nullptr, 0, 100, nullptr,
                   nullptr, &answer);
}

COverwriteDecision::Verdict COverwriteDecision::Decide(std::string& target) {
  struct stat info {};
  // Anything but a folder standing at the target counts, a symbolic link included: writing replaces it.
  if (lstat(target.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return Verdict::Write;

  std::int32_t answer = OperationAnswer::Yes;
  switch (mode_) {
    case 0:
      if (callback_ != nullptr) {
        std::string newName;
        if (callback_(OperationCode::EngineOverwrite, target.c_str(), 0, context_, nullptr, 0, 0,
                      &newName, nullptr, &answer) != 0) {
          return Verdict::Fail;
        }
        if (answer == OperationAnswer::YesToAll) mode_ = 3;
        if (!newName.empty() && !RenameTargetInFolder(target, newName)) return Verdict::Fail;
      }
      break;
    case 2:
      answer = OperationAnswer::No;
      Report(ItemText("Skipping '%s'...", target));
      break;
    case 3:
      answer = OperationAnswer::YesToAll;
      Report(ItemText("Overwritting '%s'...", target));
      break;
    default:
      answer = OperationAnswer::YesToAll;
      break;
  }
  if (answer == OperationAnswer::Yes || answer == OperationAnswer::YesToAll) return Verdict::Write;
  if (answer == OperationAnswer::No) return Verdict::Skip;
  return Verdict::Fail;
}

int BuildSafeTarget(const std::string& destination, std::string_view storedName,
                    bool backslashSeparates, bool recreateFolders, bool isFolder,
                    std::string& target) {
  bool refused = false;
  auto parts = SafeComponents(storedName, backslashSeparates, refused);
  if (refused || parts.empty()) return SafeTarget::kRefused;
  if (!recreateFolders) {
    if (isFolder) parts.clear();
    else parts.erase(parts.begin(), parts.end() - 1);
  }
  if (destination.empty() || !EnsureDestination(destination)) return SafeTarget::kFolderFailed;

  std::string path = destination;
  const std::size_t folderLevels = isFolder ? parts.size() : parts.size() - 1;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    path = CUtilityKit::JoinPath(path, parts[i]);
    if (i < folderLevels && !EnsureFolderLevel(path)) return SafeTarget::kFolderFailed;
  }
  target = path;
  return SafeTarget::kOk;
}

CSafeTargetFile::~CSafeTargetFile() { Discard(); }

bool CSafeTargetFile::Open(const std::string& target, mode_t mode) {
  Discard();
  const auto slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  std::string pattern = CUtilityKit::JoinPath(folder, ".parvel-part-XXXXXX");
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return false;
  fd_ = fd;
  mode_ = mode & 0777;
  target_ = target;
  temporary_ = pattern;
  return true;
}

bool CSafeTargetFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return false;
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = ::write(fd_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool CSafeTargetFile::Commit() {
  if (fd_ < 0) return false;
  const bool moded = fchmod(fd_, mode_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!moded || !closed || rename(temporary_.c_str(), target_.c_str()) != 0) {
    unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  temporary_.clear();
  return true;
}

void CSafeTargetFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}
