#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/registry/reg_text.h"
#include "platform/safefs/atomic_file.h"
#include "platform/safefs/xdg_dirs.h"

namespace registry {

namespace {

std::string FolderOf(const std::string& file) {
  const std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

bool MakeFolders(const std::string& folder) {
  std::string prefix;
  for (std::size_t i = 0; i <= folder.size(); ++i) {
    if ((i == folder.size() || folder[i] == '/') && !prefix.empty() && prefix != "/") {
      if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (i < folder.size()) prefix += folder[i];
  }
  struct stat status;
  return stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The exclusive lock of the writers, on a file of its own: the store file itself is replaced on every
// write, so a lock on it would not be seen by the next writer.
class WriterLock {
 public:
  explicit WriterLock(const std::string& file) {
    fd_ = open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~WriterLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::mutex& NoticeLock() {
  static std::mutex lock;
  return lock;
}

std::optional<SetAsideNotice>& PendingNotice() {
  static std::optional<SetAsideNotice> notice;
  return notice;
}

// "<file>.damaged-YYYYMMDD-HHMMSS", with "-N" added while that name is taken.
std::string SetAsideName(const std::string& file, int attempt) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = file + ".damaged-" + stamp;
  if (attempt > 0) name += "-" + std::to_string(attempt);
  return name;
}

// Renames file to a set-aside name that nothing holds yet: an earlier damaged file is never replaced.
bool RenameAside(const std::string& file, std::string& keptAs) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    keptAs = SetAsideName(file, attempt);
    if (renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, keptAs.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) continue;
    if (errno != EINVAL) return false;
    // A file system without the no-replace rename: a hard link cannot replace anything either.
    if (link(file.c_str(), keptAs.c_str()) == 0) return unlink(file.c_str()) == 0;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// The tree this process last parsed, with the file and the text it came from (the tree's values
// are views into it). The programs read the store a few hundred times as they start; a read that
// finds the very same text in the file takes this tree instead of parsing it again, and any change to
// the file, by whoever made it, is a new text.
struct ParsedStore {
  std::string file;
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const Key> root;
};

std::mutex& ParsedLock() {
  static std::mutex lock;
  return lock;
}

ParsedStore& LastParsed() {
  static ParsedStore parsed;
  return parsed;
}

// Whether the file holds exactly text; a file that does not exist holds the empty text. The file is
// compared piece by piece as it is read, so a store that did not change costs no second copy.
bool FileHolds(const std::string& file, const std::string& text) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT && text.empty();
  char buffer[65536];
  std::size_t at = 0;
  bool same = true;
  while (same) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      same = got == 0 && at == text.size();
      break;
    }
    const auto size = static_cast<std::size_t>(got);
    same = size <= text.size() - at && std::memcmp(buffer, text.data() + at, size) == 0;
    at += size;
  }
  close(fd);
  return same;
}

std::shared_ptr<const Key> ParsedIfUnchanged(const std::string& file) {
  ParsedStore parsed;
  {
    std::lock_guard<std::mutex> hold(ParsedLock());
    parsed = LastParsed();
  }
  return parsed.root && parsed.file == file && FileHolds(file, *parsed.text) ? parsed.root : nullptr;
}

void Remember(const std::string& file, std::shared_ptr<const std::string> text, std::shared_ptr<const Key> root) {
  std::lock_guard<std::mutex> hold(ParsedLock());
  LastParsed() = ParsedStore{file, std::move(text), std::move(root)};
}

}  // namespace

bool ValidValueName(std::string_view name) {
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

std::string Store::DefaultFile() {
  const char* own = getenv("PARVEL_CONFIG_DIR");
  if (own && *own) return std::string(own) + "/registry.reg";
  return safefs::ConfigHome() + "/parvel/registry.reg";
}

std::string UserKeyPath(std::string_view belowCurrentUser) {
  return std::string(kCurrentUser).append("\\").append(belowCurrentUser);
}

bool ParseUserKeyPath(std::string_view key, std::vector<std::string>& components) {
  if (!SplitKeyPath(key, components) || components.empty() || !SameName(components[0], kCurrentUser)) return false;
  components[0] = std::string(kCurrentUser);
  return true;
}

std::optional<SetAsideNotice> TakeSetAsideNotice() {
  std::lock_guard<std::mutex> hold(NoticeLock());
  std::optional<SetAsideNotice> notice;
  notice.swap(PendingNotice());
  return notice;
}

int Store::ReadText(std::string& text) const {
  text.clear();
  const int fd = open(file_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return kOk;
    error_ = file_ + ": " + std::strerror(errno);
    return kIoError;
  }
  struct stat status;
  if (fstat(fd, &status) == 0 && status.st_size > 0) text.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error_ = file_ + ": " + std::strerror(errno);
      close(fd);
      return kIoError;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  return kOk;
}

int Store::Load(Key& root, bool locked) const {
  std::string text;
  if (const int result = ReadText(text); result != kOk) return result;
  if (text.empty()) return kOk;
  std::string why;
  if (ParseRegText(std::make_shared<const std::string>(std::move(text)), root, &why)) return kOk;
  root.Clear();
  if (locked) return SetAside(root, why);
  // Set aside only under the writer lock, after reading the file again: another program may have
  // set it aside and written a fresh one meanwhile.
  WriterLock lock(file_);
  if (!lock.held()) {
    error_ = file_ + " is damaged (" + why + ") and cannot be set aside (" + std::strerror(errno) + ")";
    return kDamaged;
  }
  return Load(root, true);
}

int Store::SetAside(Key& root, const std::string& why) const {
  std::string keptAs;
  if (!RenameAside(file_, keptAs)) {
    error_ = file_ + " is damaged (" + why + ") and cannot be set aside (" + std::strerror(errno) +
             "); it is left as it is until it is mended or removed";
    return kDamaged;
  }
  {
    std::lock_guard<std::mutex> hold(NoticeLock());
    PendingNotice() = SetAsideNotice{file_, keptAs, why};
  }
  root.Clear();
  return kOk;
}

int Store::Read(const std::function<void(const Key& root)>& reader) const {
  // Writers replace the file by renaming a complete new one over it, so a reader needs no lock.
  std::shared_ptr<const Key> root = ParsedIfUnchanged(file_);
  if (!root) {
    // The tree's last reader lets go of the text it was read from before the new one is read.
    Remember({}, nullptr, nullptr);
    auto text = std::make_shared<std::string>();
    if (const int result = ReadText(*text); result != kOk) return result;
    auto parsed = std::make_shared<Key>();
    if (text->empty() || ParseRegText(text, *parsed, nullptr)) {
      Remember(file_, std::move(text), parsed);
    } else {
      // What the failed parse left is dropped; the file may have been mended meanwhile.
      parsed->Clear();
      text.reset();
      if (const int result = Load(*parsed, false); result != kOk) return result;
    }
    root = std::move(parsed);
  }
  reader(*root);
  return kOk;
}

int Store::Update(const std::function<int(Key& root)>& change) {
  const std::string folder = FolderOf(file_);
  if (!MakeFolders(folder)) {
    error_ = folder + ": cannot create the folder (" + std::strerror(errno) + ")";
    return kIoError;
  }
  WriterLock lock(file_);
  if (!lock.held()) {
    error_ = file_ + ".lock: " + std::strerror(errno);
    return kIoError;
  }
  // What a writer killed mid-write left: under the writer lock no other writer of the settings is at work,
  // and one still holding its file keeps it.
  safefs::RemoveStaleTemporaries(file_, std::chrono::seconds(0));
  Key root;
  if (const int result = Load(root, true); result != kOk) return result;
  const std::string before = WriteRegText(root);
  if (const int result = change(root); result != kOk) return result;
  const std::string after = WriteRegText(root);
  if (after == before && access(file_.c_str(), F_OK) == 0) return kOk;

  // Settings stay the user's own, whatever the umask says.
  if (!safefs::ReplaceFileContents(file_, after, {0600, true})) {
    error_ = file_ + ": cannot write (" + std::strerror(errno) + ")";
    return kIoError;
  }
  return kOk;
}

bool Store::KeyExists(std::string_view key) const {
  std::vector<std::string> path;
  if (!ParseUserKeyPath(key, path)) return false;
  bool found = false;
  Read([&](const Key& root) { found = FindKey(root, path) != nullptr; });
  return found;
}

int Store::CreateKey(std::string_view key) {
  std::vector<std::string> path;
  if (!ParseUserKeyPath(key, path)) return kBadName;
  return Update([&](Key& root) {
    MakeKey(root, path);
    return kOk;
  });
}

int Store::SetValue(std::string_view key, std::string_view name, Value value) {
  std::vector<std::string> path;
  if (!ParseUserKeyPath(key, path) || !ValidValueName(name)) return kBadName;
  return Update([&](Key& root) {
    MakeKey(root, path).SetValue(name, std::move(value));
    return kOk;
  });
}

int Store::SetString(std::string_view key, std::string_view name, std::string_view text) {
  return SetValue(key, name, Value::String(std::string(text)));
}

int Store::SetDword(std::string_view key, std::string_view name, std::uint32_t number) {
  return SetValue(key, name, Value::Dword(number));
}

int Store::SetBinary(std::string_view key, std::string_view name, std::vector<std::uint8_t> bytes) {
  return SetValue(key, name, Value::Binary(std::move(bytes)));
}

int Store::GetValue(std::string_view key, std::string_view name, Value* value) const {
  std::vector<std::string> path;
  if (!ParseUserKeyPath(key, path)) return kBadName;
  int found = kNotFound;
  const int result = Read([&](const Key& root) {
    const Key* node = FindKey(root, path);
    std::optional<Value> stored = node ? node->FindValue(name) : std::nullopt;
    if (!stored) return;
    if (value) *value = std::move(*stored);
    found = kOk;
  });
  return result != kOk ? result : found;
}

int Store::DeleteValue(std::string_view key, std::string_view name) {
  std::vector<std::string> path;
  if (!ParseUserKeyPath(key, path)) return kBadName;
  return Update([&](Key& root) {
    Key* node = FindKey(root, path);
    return node && node->RemoveValue(name) ? kOk : kNotFound;
  });
}

int Store::DeleteKey(std::string_view key, bool recursive) {
  std::vector<std::string> path;
  if (!ParseUserKeyPath(key, path) || path.size() < 2) return kBadName;
  return Update([&](Key& root) {
    const std::string name = path.back();
    path.pop_back();
    Key* parent = FindKey(root, path);
    const Key* node = parent ? parent->FindSubKey(name) : nullptr;
    if (!node) return kNotFound;
    if (!recursive && !node->sub_keys().empty()) return kHasSubKeys;
    parent->RemoveSubKey(name);
    return kOk;
  });
}

namespace {

template <typename Collect>
int Names(const Store& store, std::string_view key, std::vector<std::string>* names, Collect collect) {
  std::vector<std::string> path;
  if (!ParseUserKeyPath(key, path)) return kBadName;
  if (names) names->clear();
  int found = kNotFound;
  const int result = store.Read([&](const Key& root) {
    const Key* node = FindKey(root, path);
    if (!node) return;
    found = kOk;
    if (names) collect(*node, *names);
  });
  return result != kOk ? result : found;
}

}  // namespace

int Store::SubKeyNames(std::string_view key, std::vector<std::string>* names) const {
  return Names(*this, key, names, [](const Key& node, std::vector<std::string>& out) {
    for (const auto& sub : node.sub_keys()) out.push_back(sub->name());
  });
}

int Store::ValueNames(std::string_view key, std::vector<std::string>* names) const {
  return Names(*this, key, names, [](const Key& node, std::vector<std::string>& out) {
    for (std::size_t place = 0; place < node.value_count(); ++place) out.emplace_back(node.ValueNameAt(place));
  });
}

}  // namespace registry
