#include "common/zip/delete_if_held.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "common/zip/zip_command_runner.h"
#include "platform/safefs/regular_file.h"

namespace {

// An AES member of vendor version 2 stores no CRC (its bytes are checked by their authentication code).
bool HidesItsCrc(const ZipMemberListing::Member& member) { return ((member.encryption >> 8) & 0xFF) == 2; }

bool SameTime(const struct stat& a, const struct stat& b) {
  return a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Reads the open file to its end; *info is what it was before the read. False when the read fails or
// the file changed meanwhile (its bytes read are then not the ones it holds).
bool ReadOpenFile(int fd, HeldBytes* bytes, struct stat* info) {
  if (::fstat(fd, info) != 0) return false;
  std::vector<unsigned char> buffer(1 << 18);
  uLong crc = crc32(0L, Z_NULL, 0);
  std::uint64_t size = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    crc = crc32(crc, buffer.data(), static_cast<uInt>(got));
    size += static_cast<std::uint64_t>(got);
  }
  struct stat after {};
  if (::fstat(fd, &after) != 0 || after.st_size != info->st_size || !SameTime(after, *info) ||
      size != static_cast<std::uint64_t>(info->st_size))
    return false;
  *bytes = {static_cast<std::uint32_t>(crc), size};
  return true;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

const HeldBytes* CArchiveHoldings::Find(const std::string& name) const {
  const auto member = m_members.find(name);
  return member == m_members.end() ? nullptr : &member->second;
}

CArchiveHoldings HeldZipMembers(const std::string& archive, const std::string& password) {
  CArchiveHoldings holdings;
  // A directory that does not read to its end fails the whole test: no member of it is held.
  ZipMemberListing decoded;
  CZipCommandRunner::TestZipMembers(nullptr, nullptr, archive.c_str(), password.c_str(), &decoded);
  for (ZipMemberListing::Cursor member(decoded); !member.AtEnd(); member.Next()) {
    const ZipMemberListing::Member& current = member.Current();
    if (current.IsFolder()) {
      holdings.HoldFolder(current.name);
    } else if (!HidesItsCrc(current)) {
      holdings.Hold(current.name, {current.crc, current.uncompressedSize});
    }
  }
  return holdings;
}

bool ReadHeldBytes(const std::string& path, HeldBytes* bytes) {
  safefs::UniqueFd fd;
  if (safefs::OpenRegularFile(path, &fd) != safefs::InputOpen::Opened) return false;
  struct stat info {};
  return ReadOpenFile(fd.Get(), bytes, &info);
}

HeldDeletion DeleteIfHeld(const ArchivedFile& file, const CArchiveHoldings& archive, int* error) {
  const HeldBytes* held = archive.Find(file.memberName);
  if (!held) return HeldDeletion::kNotHeld;
  safefs::UniqueFd fd;
  if (safefs::OpenRegularFile(file.path, &fd) != safefs::InputOpen::Opened) return HeldDeletion::kNotHeld;
  HeldBytes bytes;
  struct stat read {};
  if (!ReadOpenFile(fd.Get(), &bytes, &read) || bytes != *held) return HeldDeletion::kNotHeld;
  // The name must still lead to the file whose bytes were compared, unchanged since.
  struct stat now {};
  if (::stat(file.path.c_str(), &now) != 0 || now.st_dev != read.st_dev || now.st_ino != read.st_ino ||
      now.st_size != read.st_size || !SameTime(now, read))
    return HeldDeletion::kNotHeld;
  if (::unlink(file.path.c_str()) == 0 || errno == ENOENT) return HeldDeletion::kDeleted;
  if (error) *error = errno;
  return HeldDeletion::kNotDeleted;
}

std::string FirstUndeletedText(const HeldDeletions& done) {
  if (done.failed.empty()) return std::string();
  return done.failed.front() + ": " + std::strerror(done.firstFailure);
}

HeldDeletions DeleteHeldFiles(const std::vector<ArchivedFile>& files, const CArchiveHoldings& archive) {
  HeldDeletions done;
  const auto record = [&done](const std::string& path, HeldDeletion result, int error) {
    switch (result) {
      case HeldDeletion::kDeleted:
        done.deleted.push_back(path);
        break;
      case HeldDeletion::kNotHeld:
        done.kept.push_back(path);
        break;
      case HeldDeletion::kNotDeleted:
        if (done.failed.empty()) done.firstFailure = error;
        done.failed.push_back(path);
        break;
    }
  };
  // Links first, while what they lead to is still there to be read through them.
  std::set<std::pair<dev_t, ino_t>> leadToByKeptLinks;
  std::vector<const ArchivedFile*> others;
  for (const ArchivedFile& file : files) {
    struct stat link {};
    if (::lstat(file.path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
      others.push_back(&file);
      continue;
    }
    struct stat target {};
    const bool leads = ::stat(file.path.c_str(), &target) == 0;
    int error = 0;
    const HeldDeletion result = DeleteIfHeld(file, archive, &error);
    record(file.path, result, error);
    if (result != HeldDeletion::kDeleted && leads) leadToByKeptLinks.insert({target.st_dev, target.st_ino});
  }
  for (const ArchivedFile* file : others) {
    struct stat info {};
    if (::stat(file->path.c_str(), &info) == 0 && leadToByKeptLinks.count({info.st_dev, info.st_ino})) {
      done.linked.push_back(file->path);
      continue;
    }
    int error = 0;
    const HeldDeletion result = DeleteIfHeld(*file, archive, &error);
    record(file->path, result, error);
  }
  return done;
}

void RemoveEmptiedFolders(std::vector<ArchivedFile> folders, const std::vector<std::string>& deleted,
                          const CArchiveHoldings& archive) {
  std::set<std::string> emptied;  // folders the run took something out of
  for (const std::string& path : deleted) emptied.insert(WithoutTrailingSlashes(FolderOf(path)));
  for (ArchivedFile& folder : folders) folder.path = WithoutTrailingSlashes(std::move(folder.path));
  // Deepest first, so that a folder removed counts for the one that held it; rmdir refuses a folder
  // that holds anything, so nothing in one is lost.
  std::sort(folders.begin(), folders.end(),
            [](const ArchivedFile& a, const ArchivedFile& b) { return a.path.size() > b.path.size(); });
  for (const ArchivedFile& folder : folders) {
    if (!emptied.count(folder.path) && !archive.HoldsFolder(folder.memberName)) continue;
    if (::rmdir(folder.path.c_str()) == 0) emptied.insert(FolderOf(folder.path));
  }
}
