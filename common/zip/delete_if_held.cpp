#include "common/zip/delete_if_held.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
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
    if (!current.IsFolder() && !HidesItsCrc(current))
      holdings.Hold(current.name, {current.crc, current.uncompressedSize});
  }
  return holdings;
}

bool ReadHeldBytes(const std::string& path, HeldBytes* bytes) {
  safefs::UniqueFd fd;
  if (safefs::OpenRegularFile(path, &fd) != safefs::InputOpen::Opened) return false;
  struct stat info {};
  return ReadOpenFile(fd.Get(), bytes, &info);
}

HeldDeletion DeleteIfHeld(const ArchivedFile& file, const CArchiveHoldings& archive) {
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
  return ::unlink(file.path.c_str()) == 0 || errno == ENOENT ? HeldDeletion::kDeleted : HeldDeletion::kNotDeleted;
}
