#include "platform/safefs/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>

#include <atomic>
#include <cerrno>

#include "platform/safefs/full_io.h"

namespace safefs {
namespace {

constexpr std::string_view kMarker = ".parvel-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomLength = 8;
constexpr std::size_t kLeafKept = 200;  // leaves room within the 255 bytes of a name

// The target's name as the temporary name carries it: at most kLeafKept bytes, never ending inside a
// UTF-8 sequence.
std::string_view KeptLeaf(std::string_view leaf) {
  if (leaf.size() <= kLeafKept) return leaf;
  std::size_t cut = kLeafKept;
  while (cut > 0 && (static_cast<unsigned char>(leaf[cut]) & 0xC0) == 0x80) --cut;
  return leaf.substr(0, cut);
}

bool IsRandomCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string RandomPart() {
  static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  unsigned char bytes[kRandomLength] = {};
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // No entropy yet (early boot): a clock and a counter still make a name unlikely to be taken,
    // and O_EXCL catches the rest.
    static std::atomic<unsigned> counter{0};
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) ^
                             (static_cast<unsigned long long>(getpid()) << 32) ^ (counter++ * 0x9E3779B97F4A7C15ull);
    for (auto& byte : bytes) {
      byte = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
    }
  }
  std::string part(kRandomLength, '0');
  for (std::size_t i = 0; i < kRandomLength; ++i) part[i] = kAlphabet[bytes[i] % 62];
  return part;
}

std::string TemporaryNameFor(std::string_view leaf) {
  std::string name = ".";
  name += KeptLeaf(leaf);
  name += kMarker;
  name += RandomPart();
  name += kSuffix;
  return name;
}

// Folder and leaf of a path; the folder of "name" is ".".
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

bool AtomicFile::Fail() {
  error_ = errno;
  Discard();
  errno = error_;
  return false;
}

bool AtomicFile::Open(const std::string& target, const AtomicFileOptions& options) {
  Discard();
  const auto [folder, leaf] = SplitPath(target);
  const UniqueFd folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folderFd.Valid()) {
    error_ = errno;
    return false;
  }
  return OpenAt(folderFd.Get(), leaf, options);
}

bool AtomicFile::OpenAt(int folderFd, const std::string& leaf, const AtomicFileOptions& options) {
  Discard();
  auto folder = std::make_shared<const UniqueFd>(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
  if (!folder->Valid()) return Fail();
  return OpenAt(std::move(folder), leaf, options);
}

bool AtomicFile::OpenAt(std::shared_ptr<const UniqueFd> folder, const std::string& leaf,
                        const AtomicFileOptions& options) {
  Discard();
  if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string::npos) {
    errno = EINVAL;
    return Fail();
  }
  if (!folder || !folder->Valid()) {
    errno = EBADF;
    return Fail();
  }
  folder_ = std::move(folder);
  leaf_ = leaf;
  durable_ = options.durable;
  finalMode_ = options.mode;
  if (options.newInPlace) {
    // A mode the umask leaves as it is may be the new file's from the start, which saves setting it.
    const mode_t inPlaceMode = !finalMode_ ? 0666 : options.modeUnderUmask ? *finalMode_ : 0600;
    const int fd = ::openat(Folder(), leaf_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, inPlaceMode);
    if (fd >= 0) {
      file_.Reset(fd);
      inPlace_ = true;
      if (options.modeUnderUmask) finalMode_.reset();
      return true;
    }
    // Something stands there (a link, a file, a folder): the temporary path replaces it or fails.
    if (errno != EEXIST) return Fail();
  }
  struct stat old {};
  const bool replacing = ::fstatat(Folder(), leaf.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode);
  if (!finalMode_ && replacing) finalMode_ = old.st_mode & 0777;
  // A file that ends with a mode of its own is private while it is written; a new one is made with
  // the mode it keeps, which the umask decides.
  const mode_t createMode = finalMode_ ? 0600 : 0666;
  const int fd = CreateTemporaryFile(Folder(), leaf, createMode, &temporary_);
  if (fd < 0) {
    temporary_.clear();
    return Fail();
  }
  file_.Reset(fd);
  // Held until the file is renamed and closed, so a cleaner never takes a file still being written.
  ::flock(file_.Get(), LOCK_EX | LOCK_NB);
  return true;
}

bool AtomicFile::Write(const void* data, std::size_t size) {
  if (!file_.Valid()) {
    error_ = EBADF;
    return false;
  }
  const int failure = WriteFully(file_.Get(), data, size);
  if (failure != 0) error_ = failure;
  return failure == 0;
}

bool AtomicFile::Commit() {
  if (!file_.Valid()) {
    errno = EBADF;
    return Fail();
  }
  if (finalMode_ && ::fchmod(file_.Get(), *finalMode_) != 0) return Fail();
  if (durable_ && ::fsync(file_.Get()) != 0) return Fail();
  if (!inPlace_) {
    if (::renameat(Folder(), temporary_.c_str(), Folder(), leaf_.c_str()) != 0) return Fail();
    temporary_.clear();
  }
  inPlace_ = false;
  if (durable_) ::fsync(Folder());  // the new name itself; some file systems cannot, which loses nothing
  const int fd = file_.Release();
  folder_.reset();
  if (::close(fd) != 0) {
    // Only a write-back error that fsync did not already report (durable off) lands here, after the
    // file is in place.
    error_ = errno;
    return false;
  }
  return true;
}

// Only the file this writer made goes: whatever another program has put under the name since stays.
void AtomicFile::RemoveInPlace() {
  struct stat made {};
  struct stat named {};
  if (::fstat(file_.Get(), &made) == 0 && ::fstatat(Folder(), leaf_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      made.st_ino == named.st_ino && made.st_dev == named.st_dev) {
    ::unlinkat(Folder(), leaf_.c_str(), 0);
  }
}

void AtomicFile::Discard() {
  if (!temporary_.empty() && folder_) ::unlinkat(Folder(), temporary_.c_str(), 0);
  if (inPlace_ && file_.Valid() && folder_) RemoveInPlace();
  inPlace_ = false;
  temporary_.clear();
  file_.Reset();
  folder_.reset();
}

bool ReplaceFileContents(const std::string& path, std::string_view text, const AtomicFileOptions& options) {
  AtomicFile file;
  if (!file.Open(path, options) || !file.Write(text.data(), text.size()) || !file.Commit()) {
    errno = file.Error();
    return false;
  }
  return true;
}

int CreateTemporaryFile(int folderFd, std::string_view targetLeaf, mode_t createMode, std::string* name) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    *name = TemporaryNameFor(targetLeaf);
    const int fd = ::openat(folderFd, name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, createMode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool PlaceUnderTemporaryName(int folderFd, std::string_view targetLeaf,
                             const std::function<int(int folderFd, const char* name)>& make) {
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string name = TemporaryNameFor(targetLeaf);
    if (make(folderFd, name.c_str()) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    struct stat made {};
    ::fstatat(folderFd, name.c_str(), &made, AT_SYMLINK_NOFOLLOW);
    const std::string leaf(targetLeaf);
    if (::renameat(folderFd, name.c_str(), folderFd, leaf.c_str()) != 0) {
      const int error = errno;
      ::unlinkat(folderFd, name.c_str(), 0);
      errno = error;
      return false;
    }
    // A hard link renamed over a name of the same file leaves both names: the temporary one goes.
    struct stat left {};
    if (::fstatat(folderFd, name.c_str(), &left, AT_SYMLINK_NOFOLLOW) == 0 && left.st_dev == made.st_dev &&
        left.st_ino == made.st_ino) {
      ::unlinkat(folderFd, name.c_str(), 0);
    }
    return true;
  }
  errno = EEXIST;
  return false;
}

bool IsTemporaryOf(std::string_view name, std::string_view targetLeaf) {
  const std::string_view kept = KeptLeaf(targetLeaf);
  const std::size_t length = 1 + kept.size() + kMarker.size() + kRandomLength + kSuffix.size();
  if (name.size() != length || name[0] != '.' || name.substr(1, kept.size()) != kept) return false;
  name.remove_prefix(1 + kept.size());
  if (!name.starts_with(kMarker) || !name.ends_with(kSuffix)) return false;
  for (const char c : name.substr(kMarker.size(), kRandomLength))
    if (!IsRandomCharacter(c)) return false;
  return true;
}

int RemoveStaleTemporaries(const std::string& target, std::chrono::seconds minimumAge) {
  const auto [folder, leaf] = SplitPath(target);
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return 0;
  DIR* listing = ::fdopendir(folderFd);
  if (!listing) {
    ::close(folderFd);
    return 0;
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  int removed = 0;
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsTemporaryOf(entry->d_name, leaf)) continue;
    const UniqueFd candidate(::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat opened {};
    if (!candidate.Valid() || ::fstat(candidate.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    // The change time, which no writer can set back, says when the file was last touched.
    if (now.tv_sec - opened.st_ctim.tv_sec < minimumAge.count()) continue;
    if (::flock(candidate.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat named {};
    if (::fstatat(folderFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != opened.st_ino ||
        named.st_dev != opened.st_dev) {
      continue;
    }
    if (::unlinkat(folderFd, entry->d_name, 0) == 0) ++removed;
  }
  ::closedir(listing);
  return removed;
}

}  // namespace safefs
