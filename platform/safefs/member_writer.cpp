#include "platform/safefs/member_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace safefs {
namespace {

// As futimens and utimensat take them: access, then modification.
struct MemberTimes {
  explicit MemberTimes(const MemberMetadata& metadata)
      : times{Time(metadata.accessed), Time(metadata.modified)}, any(metadata.accessed || metadata.modified) {}
  static timespec Time(const std::optional<std::time_t>& time) {
    return time ? timespec{*time, 0} : timespec{0, UTIME_OMIT};
  }
  timespec times[2];
  bool any;
};

AtomicFileOptions MemberFileOptions(const MemberMetadata& metadata) {
  return {.mode = metadata.mode, .durable = false, .newInPlace = true, .umask = metadata.umask};
}

}  // namespace

bool OpenMemberFile(AtomicFile& file, MemberPlacer::Folder folder, const std::string& leaf,
                    const MemberMetadata& metadata) {
  return file.OpenAt(std::move(folder), leaf, MemberFileOptions(metadata));
}

bool CommitMemberFile(AtomicFile& file, const MemberMetadata& metadata) {
  // Set before the file takes its name; the rename keeps them.
  if (const MemberTimes times(metadata); times.any) ::futimens(file.Descriptor(), times.times);
  return file.Commit();
}

MemberWriter::MemberWriter(std::string destination, Backslash backslash, bool recreateFolders)
    : placer_(std::move(destination), backslash, recreateFolders), folderTimes_(backslash) {}

bool MemberWriter::Open(AtomicFile& file, const std::string& target, const MemberMetadata& metadata) {
  if (!placer_.FolderOf()) {
    file.Discard();
    errno = EBADF;
    return false;
  }
  // Through the placer, which reads the umask once for the files made in place with their own mode.
  return placer_.OpenFile(file, target, MemberFileOptions(metadata));
}

bool MemberWriter::WriteWhole(const std::string& target, const void* data, std::size_t size,
                              const MemberMetadata& metadata) {
  AtomicFile file;
  if (Open(file, target, metadata) && file.Write(data, size) && CommitMemberFile(file, metadata)) return true;
  errno = file.Error() != 0 ? file.Error() : errno;
  return false;
}

bool MemberWriter::PlaceLink(const std::string& target,
                             const std::function<int(int folderFd, const char* name)>& make) {
  const MemberPlacer::Folder& folder = placer_.FolderOf();
  if (!folder) {
    errno = EBADF;
    return false;
  }
  return PlaceUnderTemporaryName(folder->Get(), TargetLeaf(target), make);
}

bool MemberWriter::MakeSymbolicLink(const std::string& text, const std::string& target,
                                    const MemberMetadata& metadata) {
  return PlaceLink(target, [&](int folder, const char* name) {
    if (::symlinkat(text.c_str(), folder, name) != 0) return -1;
    // The link's own time: one that cannot be set leaves the link as good.
    if (const MemberTimes times(metadata); times.any) ::utimensat(folder, name, times.times, AT_SYMLINK_NOFOLLOW);
    return 0;
  });
}

bool MemberWriter::MakeHardLink(const std::string& source, const std::string& target) {
  return PlaceLink(target,
                   [&](int folder, const char* name) { return ::linkat(AT_FDCWD, source.c_str(), folder, name, 0); });
}

bool MemberWriter::CopyFile(const std::string& source, const std::string& target, const MemberMetadata& metadata) {
  const UniqueFd in(::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!in.Valid()) return false;
  AtomicFile file;
  if (!Open(file, target, metadata)) return false;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ::read(in.Get(), buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    if (!file.Write(buffer.data(), static_cast<std::size_t>(got))) {
      errno = file.Error();
      return false;
    }
  }
  if (CommitMemberFile(file, metadata)) return true;
  errno = file.Error();
  return false;
}

}  // namespace safefs
