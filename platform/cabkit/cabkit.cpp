#include "platform/cabkit/cabkit.h"

#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/cabkit/cabinet_set.h"
#include "platform/cabkit/mszip_copier.h"
#include "platform/safefs/regular_file.h"
#include "platform/winbase/descriptors.h"
#include "platform/winbase/latin1.h"
#include "platform/winbase/worker_pool.h"

namespace cabkit {

namespace {
struct KitSystem;
}

class Context {
 public:
  mscab_decompressor* decompressor = nullptr;
  std::unique_ptr<KitSystem> system;
  unsigned workerThreads = 0;
  std::string error;
  int writeError = 0;
};

namespace {

// The library's file layer over descriptors. The cabinet is read through a window of its bytes with
// positioned reads, so the library's many small reads and its seeks within the window cost no call;
// a member is written straight into the descriptor the caller hands over, which the library is given
// as "fd:<number>" (members are the only files it opens for writing).
struct DescriptorFile {
  int fd = -1;
  bool input = false;
  bool open = true;
  int error = 0;  // the errno of a failed write
  off_t at = 0;   // the library's place in an input file
  off_t size = 0;
  std::vector<char> window;
  off_t windowStart = 0;
  std::size_t windowLength = 0;
};

constexpr std::size_t kWindow = 64 * 1024;

// The system handed to the library, with every file it opened. A closed file stays known until the
// context goes, so that a call on it after the close (or on the null handle of a failed open, which
// the library passes on after some failures) is refused instead of touching freed memory.
struct KitSystem {
  mspack_system calls;  // first, so the library's pointer to it is a pointer to the whole
  std::vector<std::unique_ptr<DescriptorFile>> files;
};

// The file behind a handle the library passes, or nullptr for a null or closed one.
DescriptorFile* FileOf(mspack_file* file) {
  auto* open = reinterpret_cast<DescriptorFile*>(file);
  return open && open->open ? open : nullptr;
}

mspack_file* OpenFile(mspack_system* system, const char* name, int mode) {
  if (!system || !name) return nullptr;
  auto open = std::make_unique<DescriptorFile>();
  if (mode == MSPACK_SYS_OPEN_READ) {
    safefs::UniqueFd input;
    struct stat info {};
    if (safefs::OpenRegularFile(name, &input) != safefs::InputOpen::Opened || ::fstat(input.Get(), &info) != 0)
      return nullptr;
    open->fd = input.Release();
    open->input = true;
    open->size = info.st_size;
    open->window.resize(kWindow);
  } else if (mode == MSPACK_SYS_OPEN_WRITE && std::strncmp(name, "fd:", 3) == 0) {
    open->fd = std::atoi(name + 3);
  }
  if (open->fd < 0) return nullptr;
  auto& files = reinterpret_cast<KitSystem*>(system)->files;
  files.push_back(std::move(open));
  return reinterpret_cast<mspack_file*>(files.back().get());
}

void CloseFile(mspack_file* file) {
  DescriptorFile* open = FileOf(file);
  if (!open) return;
  if (open->input) ::close(open->fd);
  open->open = false;
  open->fd = -1;
  std::vector<char>().swap(open->window);
}

ssize_t ReadAt(int fd, void* buffer, std::size_t size, off_t at) {
  for (;;) {
    const ssize_t got = ::pread(fd, buffer, size, at);
    if (got >= 0 || errno != EINTR) return got;
  }
}

int ReadBytes(mspack_file* file, void* buffer, int bytes) {
  DescriptorFile* known = FileOf(file);
  if (!known || !known->input || bytes < 0 || (bytes > 0 && !buffer)) return -1;
  DescriptorFile& open = *known;
  char* out = static_cast<char*>(buffer);
  int done = 0;
  while (done < bytes) {
    const std::size_t wanted = static_cast<std::size_t>(bytes - done);
    if (open.at >= open.windowStart && open.at < open.windowStart + static_cast<off_t>(open.windowLength)) {
      const std::size_t offset = static_cast<std::size_t>(open.at - open.windowStart);
      const std::size_t n = std::min(wanted, open.windowLength - offset);
      std::memcpy(out + done, open.window.data() + offset, n);
      open.at += static_cast<off_t>(n);
      done += static_cast<int>(n);
      continue;
    }
    const bool direct = wanted >= kWindow;
    const ssize_t got =
        direct ? ReadAt(open.fd, out + done, wanted, open.at) : ReadAt(open.fd, open.window.data(), kWindow, open.at);
    if (got < 0) return done > 0 ? done : -1;
    if (got == 0) break;
    if (direct) {
      open.at += got;
      done += static_cast<int>(got);
    } else {
      open.windowStart = open.at;
      open.windowLength = static_cast<std::size_t>(got);
    }
  }
  return done;
}

int WriteBytes(mspack_file* file, void* buffer, int bytes) {
  DescriptorFile* open = FileOf(file);
  if (!open || open->input || bytes < 0 || (bytes > 0 && !buffer)) return -1;
  const char* data = static_cast<const char*>(buffer);
  for (int left = bytes; left > 0;) {
    const ssize_t put = ::write(open->fd, data, static_cast<std::size_t>(left));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      open->error = put < 0 ? errno : ENOSPC;
      return -1;
    }
    data += put;
    left -= static_cast<int>(put);
  }
  return bytes;
}

int SeekFile(mspack_file* file, off_t offset, int mode) {
  DescriptorFile* open = FileOf(file);
  if (!open) return -1;
  const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
  if (!open->input) return ::lseek(open->fd, offset, whence) < 0 ? -1 : 0;
  const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? open->at : open->size;
  if (base + offset < 0) return -1;
  open->at = base + offset;
  return 0;
}

off_t TellFile(mspack_file* file) {
  const DescriptorFile* open = FileOf(file);
  if (!open) return -1;
  return open->input ? open->at : ::lseek(open->fd, 0, SEEK_CUR);
}

void IgnoreMessage(mspack_file*, const char*, ...) {}
void* Allocate(mspack_system*, std::size_t bytes) { return std::malloc(bytes); }
void Release(void* memory) { std::free(memory); }
void CopyBytes(void* from, void* to, std::size_t bytes) { std::memmove(to, from, bytes); }

constexpr mspack_system kDescriptorCalls = {&OpenFile,      &CloseFile, &ReadBytes, &WriteBytes, &SeekFile, &TellFile,
                                            &IgnoreMessage, &Allocate,  &Release,   &CopyBytes,  nullptr};

// The errno of the failed write of the member written last: the library opens one output per member.
int OutputError(const KitSystem& system) {
  for (auto file = system.files.rbegin(); file != system.files.rend(); ++file)
    if (!(*file)->input) return (*file)->error;
  return 0;
}

// The library decodes from input blocks of this size (its own default is 4 KiB).
constexpr int kInputBlock = 64 * 1024;

void DestroyContext(Context* context) {
  if (context && context->decompressor) mspack_destroy_cab_decompressor(context->decompressor);
  delete context;
}

const char* ErrorText(int code) {
  switch (code) {
    case MSPACK_ERR_OPEN:
      return "the cabinet cannot be opened";
    case MSPACK_ERR_READ:
      return "the cabinet cannot be read";
    case MSPACK_ERR_WRITE:
      return "a file cannot be written";
    case MSPACK_ERR_SEEK:
      return "the cabinet cannot be read (seek)";
    case MSPACK_ERR_NOMEMORY:
      return "out of memory";
    case MSPACK_ERR_SIGNATURE:
      return "not a cabinet";
    case MSPACK_ERR_DATAFORMAT:
      return "the cabinet is damaged";
    case MSPACK_ERR_CHECKSUM:
      return "a data block fails its checksum";
    case MSPACK_ERR_CRUNCH:
      return "the compressed data cannot be decoded";
    case MSPACK_ERR_DECRUNCH:
      return "the compressed data is damaged";
    default:
      return "the cabinet cannot be processed";
  }
}

// Cabinet names are ISO-8859-1 unless the UTF-8 attribute is set; "\" separates folders.
CabMember Describe(const mscabd_file& file) {
  CabMember member;
  const std::string raw = file.filename ? file.filename : "";
  if (file.attribs & MSCAB_ATTRIB_UTF_NAME) {
    member.name = raw;
  } else {
    member.name = Latin1ToUtf8(raw);
  }
  for (char& c : member.name)
    if (c == '\\') c = '/';
  member.size = file.length;
  member.dosDate = static_cast<std::uint16_t>(((file.date_y - 1980) << 9) | (file.date_m << 5) | file.date_d);
  member.dosTime = static_cast<std::uint16_t>((file.time_h << 11) | (file.time_m << 5) | (file.time_s / 2));
  member.attributes = static_cast<std::uint16_t>(file.attribs & 0x7F);
  return member;
}

}  // namespace

ContextPtr Create(unsigned workerThreads) {
  ContextPtr context(new Context, DestroyContext);
  int selfTest = MSPACK_ERR_OK;
  MSPACK_SYS_SELFTEST(selfTest);
  if (selfTest != MSPACK_ERR_OK) return ContextPtr(nullptr, DestroyContext);
  context->system.reset(new KitSystem{kDescriptorCalls, {}});
  context->decompressor = mspack_create_cab_decompressor(&context->system->calls);
  if (!context->decompressor) return ContextPtr(nullptr, DestroyContext);
  context->decompressor->set_param(context->decompressor, MSCABD_PARAM_DECOMPBUF, kInputBlock);
  context->workerThreads = WorkerThreads(WorkerRole::CabinetDecoders, workerThreads);
  return context;
}

bool IsCabinet(Context& context, const std::string& path, CabInfo* info) {
  mscab_decompressor* cabd = context.decompressor;
  CabinetSet set(cabd);
  if (!set.Open(path)) {
    context.error = ErrorText(cabd->last_error(cabd));
    return false;
  }
  if (info) {
    info->fileCount = 0;
    for (const mscabd_file* file = set.Files(); file; file = file->next) ++info->fileCount;
  }
  return true;
}

namespace {

// The MSZIP folders of a cabinet that stands alone, decoded here; every other folder is the library's.
// walkIndex gives each member of the cabinet its place in the walk of these folders (kNotOwn: the
// library's).
class OwnFolders {
 public:
  static constexpr std::size_t kNotOwn = SIZE_MAX;

  OwnFolders(const std::string& path, const CabinetSet& set, unsigned threads) {
    safefs::UniqueFd input;
    struct stat info {};
    CabinetLayout layout;
    if (!set.StandsAlone() || safefs::OpenRegularFile(path, &input) != safefs::InputOpen::Opened ||
        ::fstat(input.Get(), &info) != 0 || !ReadCabinetLayout(input.Get(), layout)) {
      return;
    }
    // The library's folders are the header's, in its order; anything else is left to the library.
    std::unordered_map<const mscabd_folder*, std::size_t> indexOf;
    for (const mscabd_folder* folder = set.Folders(); folder; folder = folder->next) {
      const std::size_t index = indexOf.size();
      if (index < layout.folders.size() && (layout.folders[index].compression & 0x0F) == MSCAB_COMP_MSZIP &&
          MSCABD_COMP_METHOD(folder->comp_type) == MSCAB_COMP_MSZIP &&
          layout.folders[index].blockCount == folder->num_blocks) {
        indexOf.emplace(folder, index);
      } else {
        indexOf.emplace(folder, kNotOwn);
      }
    }
    if (indexOf.size() != layout.folders.size()) return;
    std::vector<FolderRange> walk;
    for (const mscabd_file* file = set.Files(); file; file = file->next) {
      const auto at = indexOf.find(file->folder);
      const bool own = at != indexOf.end() && at->second != kNotOwn;
      walkIndex.push_back(own ? walk.size() : kNotOwn);
      if (own) walk.push_back({at->second, file->offset, file->length});
    }
    if (walk.empty()) return;
    try {
      copier = std::make_unique<MszipCopier>(input.Get(), static_cast<std::uint64_t>(info.st_size), layout,
                                             std::move(walk), threads);
    } catch (const std::exception&) {  // no thread or no memory: the library decodes them, only slower
      walkIndex.assign(walkIndex.size(), kNotOwn);
      return;
    }
    fd_ = std::move(input);
  }
  ~OwnFolders() { copier.reset(); }
  OwnFolders(const OwnFolders&) = delete;
  OwnFolders& operator=(const OwnFolders&) = delete;

  std::vector<std::size_t> walkIndex;
  std::unique_ptr<MszipCopier> copier;  // before fd_ goes, its workers are done with it

 private:
  safefs::UniqueFd fd_;
};

// Members in hand at most: a member's file and the folder it is made in may each hold a descriptor
// while it is in hand, so half of the descriptors the process has left, less a few for what the
// caller opens meanwhile (its Wait answers cover the rest), and 128 at most.
std::size_t MembersInHand() {
  constexpr unsigned kMost = 128, kKept = 4;
  const unsigned left = DescriptorsLeft();
  return std::clamp((left > kKept ? left - kKept : 0) / 2, 1u, kMost);
}

}  // namespace

bool Copy(Context& context, const std::string& path, NotifyFn notify, void* user) {
  mscab_decompressor* cabd = context.decompressor;
  CabinetSet set(cabd);
  if (!set.Open(path)) {
    context.error = ErrorText(cabd->last_error(cabd));
    return false;
  }
  OwnFolders own(path, set, context.workerThreads);
  const std::size_t mostInHand = MembersInHand();
  // A caller with its hands full waits for a good part of them: waking it for each member written
  // costs more than the files it opens meanwhile.
  const std::size_t wakeAfter = std::max<std::size_t>(1, mostInHand / 8);
  bool allWritten = true;
  std::deque<MemberWrite> finished;
  // The members written by the copier are closed in the order they were given.
  const auto close = [&](std::size_t waitFor) {
    own.copier->TakeWritten(finished, waitFor);
    for (MemberWrite& write : finished) {
      if (!write.ok) {
        context.error = write.member.name + ": " + write.error;
        context.writeError = write.writeError;
      }
      allWritten = allWritten && write.ok;
      notify(Notification::CloseFile, write.member, write.descriptor, write.ok, user);
    }
  };
  const auto inHand = [&] { return own.copier ? own.copier->InHand() : 0; };
  const auto closeAll = [&] {
    while (inHand() > 0) close(inHand());
  };
  std::size_t position = 0;
  for (mscabd_file* file = set.Files(); file; file = file->next, ++position) {
    CabMember member = Describe(*file);
    CopyAnswer answer = notify(Notification::CopyFile, member, -1, true, user);
    while (answer.kind == CopyAnswer::Wait && inHand() > 0) {
      close(1);
      answer = notify(Notification::CopyFileAgain, member, -1, true, user);
    }
    if (answer.kind == CopyAnswer::Abort) {
      closeAll();
      context.error = "the copy was stopped";
      return false;
    }
    if (answer.kind != CopyAnswer::WriteTo) continue;
    if (!own.walkIndex.empty() && own.walkIndex[position] != OwnFolders::kNotOwn) {
      MemberWrite write;
      write.walkIndex = own.walkIndex[position];
      write.descriptor = answer.descriptor;
      write.member = std::move(member);
      own.copier->Give(std::move(write));
      close(inHand() >= mostInHand ? wakeAfter : 0);
      continue;
    }
    // The library's members come after every member given to the copier, in order.
    closeAll();
    const std::string target = "fd:" + std::to_string(answer.descriptor);
    const int status = cabd->extract(cabd, file, const_cast<char*>(target.c_str()));
    const bool written = status == MSPACK_ERR_OK;
    if (!written) {
      const std::string missing = set.MissingFor(file->folder);
      context.error = member.name + ": " + (missing.empty() ? ErrorText(status) : missing);
      context.writeError = status == MSPACK_ERR_WRITE ? OutputError(*context.system) : 0;
    }
    allWritten = allWritten && written;
    notify(Notification::CloseFile, member, answer.descriptor, written, user);
  }
  closeAll();
  return allWritten;
}

std::string LastError(const Context& context) { return context.error; }

int LastWriteError(const Context& context) { return context.writeError; }

}  // namespace cabkit
