#include "platform/zipkit/unzip_extract.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "platform/safefs/file_mode.h"
#include "platform/safefs/full_io.h"
#include "platform/safefs/member_writer.h"
#include "platform/safefs/safe_destination.h"
#include "platform/winbase/callback_codes.h"
#include "platform/winbase/descriptors.h"
#include "platform/winbase/overwrite_decision.h"
#include "platform/zipkit/unzip_filespec.h"
#include "platform/zipkit/unzip_member.h"
#include "platform/winbase/worker_pool.h"
#include "platform/zipkit/zip_names.h"
#include "platform/zipkit/zip_overlap.h"
#include "platform/zipkit/zip_result.h"

namespace {

using zipfmt::CentralEntry;

using Folder = safefs::MemberPlacer::Folder;

// A name that starts at the root or on a drive: written below the destination all the same.
bool HasAbsolutePrefix(std::string_view name) {
  if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return true;
  return name.size() >= 2 && name[1] == ':' && (name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z';
}

int WriteError(int err) { return err == ENOSPC || err == EDQUOT ? zipkit::kDiskFull : zipkit::kCannotCreate; }

class NullOutput : public UnzipOutput {
 public:
  bool Write(const unsigned char*, std::size_t) override { return true; }
};

class FileOutput : public UnzipOutput {
 public:
  explicit FileOutput(int fd) : fd_(fd) {}
  bool Write(const unsigned char* data, std::size_t n) override {
    const int failure = safefs::WriteFully(fd_, data, n);
    if (failure != 0) error_ = WriteError(failure);
    return failure == 0;
  }
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

struct Job {
  std::size_t order = 0;
  CentralEntry entry;               // kept with the job: the directory is read as the members go out, never held whole
  Folder dir;                       // null for a test
  std::vector<std::string> folder;  // the parts of dir below the destination
  std::string leaf;
  mode_t mode = 0644;
  std::uint64_t cost = 0;      // what it counts against the bytes in hand
  std::size_t closedSeen = 0;  // jobs finished when it went out
  std::size_t sent = 0;        // jobs that went out before it
  bool alone = false;          // it went out with no other job in flight

  // Ready for the next member; the buffers stay, so a job slot costs no allocation per member.
  void Reset(std::size_t i) {
    order = i;
    dir.reset();
    folder.clear();
    leaf.clear();
    mode = 0644;
    cost = 0;
    alone = false;
  }
};

// A job's result while its file waits for a descriptor another job holds.
constexpr int kNoDescriptor = -4;

// Small members go out many to a task, and the archive bytes they lie in are read in one go: a task
// per member would cost a hand-over and two reads for every few bytes decoded.
constexpr std::size_t kBatchMembers = 256;
// A tested member costs its decode alone, no file: four times as many go to a task, so that the
// hand-overs do not outweigh the decoding.
constexpr std::size_t kTestBatchMembers = 4 * kBatchMembers;
constexpr std::uint64_t kBatchBytes = 256 * 1024;
// What a member in hand costs besides its data: the job, its entry and its texts.
constexpr std::uint64_t kMemberOverhead = 512;

struct Batch {
  std::vector<std::unique_ptr<Job>> jobs;  // jobs[0..used): the jobs stay from batch to batch
  std::size_t used = 0;
  std::vector<int> results;
  std::uint64_t windowStart = 0, windowEnd = 0;  // read whole by the worker when not empty
};

// Where a member's local record starts, and a generous end of its bytes (the local name and extra
// fields are taken as long as the central ones); false on a missing volume.
bool MemberBytes(const zipfmt::ZipSource& source, const CentralEntry& e, std::uint64_t* start, std::uint64_t* end) {
  std::uint64_t volume = 0;
  if (!source.VolumeStart(e.diskStart, &volume) || e.compressedSize > kBatchBytes) return false;
  *start = volume + e.localHeaderOffset;
  const std::uint64_t tail = zipfmt::kLocalHeaderSize + e.rawName.size() + e.extra.size() + 64 + e.compressedSize;
  if (*start > source.Size() || tail > source.Size() - *start) return false;
  *end = *start + tail;
  return true;
}

// The bytes a batch's members lie in, read once; reads outside them go to the archive.
class WindowSource : public zipfmt::ZipSource {
 public:
  WindowSource(const zipfmt::ZipSource& base, std::uint64_t start, const std::vector<unsigned char>& bytes)
      : base_(base), start_(start), bytes_(bytes) {}
  std::uint64_t Size() const override { return base_.Size(); }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const override {
    if (!Holds(offset, n)) return base_.ReadAt(offset, buffer, n);
    if (n) std::memcpy(buffer, bytes_.data() + (offset - start_), n);
    return true;
  }
  const unsigned char* View(std::uint64_t offset, std::size_t n) const override {
    return Holds(offset, n) ? bytes_.data() + (offset - start_) : nullptr;
  }
  bool VolumeStart(std::uint32_t disk, std::uint64_t* start) const override { return base_.VolumeStart(disk, start); }
  std::uint32_t VolumeCount() const override { return base_.VolumeCount(); }

 private:
  bool Holds(std::uint64_t offset, std::size_t n) const {
    return offset >= start_ && offset - start_ <= bytes_.size() && n <= bytes_.size() - (offset - start_);
  }

  const zipfmt::ZipSource& base_;
  std::uint64_t start_;
  const std::vector<unsigned char>& bytes_;
};

// What a worker does with one batch: decode each member into its target (or nowhere, for a test).
class JobRunner {
 public:
  JobRunner(const zipfmt::ZipSource& source, std::string password, mode_t umask, const std::atomic<bool>& cancel)
      : source_(source), password_(std::move(password)), umask_(umask), cancel_(cancel) {}

  Batch operator()(Batch& batch) const {
    thread_local std::vector<unsigned char> window;
    const zipfmt::ZipSource* source = &source_;
    std::optional<WindowSource> windowed;
    if (batch.windowEnd > batch.windowStart) {
      window.resize(static_cast<std::size_t>(batch.windowEnd - batch.windowStart));
      if (source_.ReadAt(batch.windowStart, window.data(), window.size()))
        source = &windowed.emplace(source_, batch.windowStart, window);
    }
    batch.results.assign(batch.used, 0);
    for (std::size_t k = 0; k < batch.used; ++k) {
      Job& job = *batch.jobs[k];
      batch.results[k] = One(*source, job);
      // What the job holds goes before its result is handed out: a caller bounding what is open by
      // the results it took must find it closed. A job waiting for a descriptor walks to its folder again.
      job.dir.reset();
    }
    return std::move(batch);
  }

 private:
  int One(const zipfmt::ZipSource& source, const Job& job) const {
    if (cancel_.load()) return zipkit::kStopped;
    try {
      return Run(source, job);
    } catch (const std::bad_alloc&) {
      return zipkit::kOutOfMemory;
    }
  }

  int Decode(const zipfmt::ZipSource& source, const CentralEntry& e, UnzipOutput& out) const {
    MemberDecodeRequest r;
    r.source = &source;
    r.entry = &e;
    r.password = password_;
    r.havePassword = !password_.empty();
    r.out = &out;
    r.cancel = &cancel_;
    r.deflate64 = deflate64_.get();
    return DecodeMember(r);
  }

  int Run(const zipfmt::ZipSource& source, const Job& job) const {
    const CentralEntry& e = job.entry;
    if (!job.dir) {
      NullOutput out;
      return Decode(source, e, out);
    }
    // The one writer's form: a new file under its own name, removed on failure; an existing one
    // untouched until its replacement is whole.
    const safefs::MemberMetadata metadata{
        .mode = job.mode & ~umask_, .umask = umask_, .modified = e.modified, .accessed = e.modified};
    safefs::AtomicFile file;
    if (!safefs::OpenMemberFile(file, job.dir, job.leaf, metadata))
      return TooManyOpen(file.Error()) ? kNoDescriptor : WriteError(file.Error());
    FileOutput out(file.Descriptor());
    int rc = Decode(source, e, out);
    if (rc == kMemberOutputFailed) rc = out.error() ? out.error() : zipkit::kCannotCreate;
    if (rc == 0 && !safefs::CommitMemberFile(file, metadata)) rc = WriteError(file.Error());
    return rc;
  }

  const zipfmt::ZipSource& source_;
  const std::string password_;
  const mode_t umask_;
  const std::atomic<bool>& cancel_;
  // Each worker's own runner (see the pool below), so the decoder is never shared between threads.
  const std::shared_ptr<Deflate64Decoder> deflate64_ = std::make_shared<Deflate64Decoder>();
};

using DecodePool = WorkerPool<Batch, Batch>;

// The target paths a request has written, by a 64-bit hash each (open addressing, 8 bytes a path):
// a million names cost megabytes, not a set of strings. A collision only makes a member wait and
// look at the disk as a repeated name does.
class WrittenPaths {
 public:
  // False when the path (or one of the same hash) was written before.
  bool Insert(std::string_view path) {
    std::uint64_t h = std::hash<std::string_view>{}(path);
    if (h == 0) h = 1;  // 0 marks a free slot
    if (2 * (count_ + 1) > slots_.size()) Grow();
    std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(h) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == h) return false;
      if (slots_[i] == 0) {
        slots_[i] = h;
        ++count_;
        return true;
      }
    }
  }

 private:
  void Grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, 2 * old.size()), 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint64_t h : old) {
      if (h == 0) continue;
      std::size_t i = static_cast<std::size_t>(h) & mask;
      while (slots_[i] != 0) i = (i + 1) & mask;
      slots_[i] = h;
    }
  }
  std::vector<std::uint64_t> slots_;
  std::size_t count_ = 0;
};

mode_t FileMode(const CentralEntry& e) {
  std::uint32_t unixMode = (e.externalAttributes >> 16) & 0xffff;
  if (e.HasUnixMode() && S_ISREG(unixMode)) return unixMode & 0777;
  return (e.externalAttributes & 0x01) ? 0444 : 0666;
}

// The state of one extract or test request on the calling thread. The directory is walked twice:
// once to select the members and lay them against each other, once as they go out, so that what a
// request holds is bounded by the bytes in hand rather than by the member count.
class ExtractRun {
 public:
  ExtractRun(const UnzipCommandBlock& b, const ExtractArchive& archive)
      : b_(b), archive_(archive), source_(archive.source), reader_(archive.reader) {}

  int Run() {
    UnzipFileSpec spec;
    const bool parsed = spec.Parse(b_.lpszFilespec, b_.recurseFlag != 0);
    test_ = b_.testFlag != 0;
    unsigned threads = WorkerThreads(WorkerRole::MemberDecoders, archive_.threads);
    // A job in hand may hold its folder and, once running, its file: with few descriptors left
    // fewer jobs go out, rather than some failing to open theirs. The folder walk keeps a few.
    mostInHand_ = test_ ? SIZE_MAX : TasksForDescriptorsLeft(2, 8, UINT_MAX);
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, mostInHand_));
    // A broken directory is told before a malformed request, as when it was read whole first.
    if (int rc = Scan(parsed ? &spec : nullptr, 2 * threads)) return rc;
    if (!parsed) return zipkit::kSyntaxError;
    if (selectedCount_ == 0) return zipkit::kNothingSelected;
    if (!test_) {
      if (int rc = OpenDestination()) return rc;
    }
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, selectedCount_));
    std::string password = b_.decryptFlag && b_.lpszDecryptCode ? b_.lpszDecryptCode : "";
    mode_t mask = safefs::ProcessUmask();
    int readError = 0;
    {
      std::atomic<bool> cancel{false};
      DecodePool pool(threads, ResultOrder::Completion, DecodePool::RunnerPerWorker{[&] {
                        return DecodePool::Runner(JobRunner(source_, password, mask, cancel));
                      }});
      pool_ = &pool;
      Major(0);
      for (auto& [i, entry] : first_) {
        if (cancelled_) break;
        current_->entry = std::move(entry);
        Handle(i);
      }
      first_.clear();
      reader_.Rewind();
      while (!cancelled_) {
        const int rc = reader_.Next(&current_->entry);
        if (rc == kEndOfList) break;
        if (rc) {
          readError = rc;  // the archive changed under the request
          break;
        }
        const std::size_t i = static_cast<std::size_t>(reader_.position() - 1);
        if (i < selected_.size() && selected_[i] && !startedFirst_[i]) Handle(i);
      }
      if (cancelled_ || readError) cancel.store(true);
      while (InHand() > 0) Collect(true);
      pool_ = nullptr;
    }
    if (writer_) writer_->Finish();
    if (cancelled_) return zipkit::kStopped;
    if (readError) return readError;
    NoteLinksNotMade();
    // A link left out by design is no failure of the member's data: any other failure is told first.
    if (firstFailure_) return firstFailure_;
    if (linkCount_) return zipkit::kLinksNotMade;
    return userSkipped_ ? zipkit::kSkipped : zipkit::kOk;
  }

 private:
  // The first walk: which members are selected, which overlap, and which start first. A member is
  // decoded by one thread, so the largest ones bound the wall time: the head largest (of 1 MiB and
  // more) start first, in archive order among themselves, the rest follow in archive order.
  int Scan(const UnzipFileSpec* spec, std::size_t head) {
    const std::size_t count = static_cast<std::size_t>(reader_.count());
    const std::uint64_t directoryStart = archive_.directoryStart;
    // The names are read only to be matched, so a selection by name reads every entry whole in one
    // pass; otherwise an entry is read whole only to be kept.
    const bool byName = spec && !spec->TakesEvery();
    CentralEntry& e = current_->entry;
    reader_.Rewind();
    try {
      // Every member, selected or not, counts: one that overlaps any other is refused.
      zipfmt::OverlapSweep sweep(directoryStart, directoryStart + archive_.directorySize, count);
      selected_.reserve(count);  // the entries found in the directory when it was opened
      for (zipfmt::EntryPlace place;;) {
        const int rc = byName ? reader_.Next(&e) : reader_.NextPlace(&place);
        if (rc == kEndOfList) break;
        if (rc) return rc;
        if (byName) place = e.Place();
        sweep.Add(zipfmt::EntrySpan(source_, place));
        const bool large = place.uncompressedSize >= (1u << 20) && head > 0;
        if (large && !byName) reader_.Entry(&e);
        const bool taken = byName ? spec->Matches(e.name) : spec != nullptr;
        selected_.push_back(taken);
        if (!taken) continue;
        ++selectedCount_;
        totalBytes_ += place.uncompressedSize;
        if (large) KeepIfLargest(selected_.size() - 1, e, head);
      }
      if (sweep.NeedsReplay()) {
        reader_.Rewind();
        for (zipfmt::EntryPlace place;;) {
          const int rc = reader_.NextPlace(&place);
          if (rc == kEndOfList) break;
          if (rc) return rc;
          sweep.Replay(zipfmt::EntrySpan(source_, place));
        }
      }
      // The directory read twice did not give the same members: the archive changed under the request.
      if (!sweep.Finish(&overlapping_)) return zipkit::kInvalid;
    } catch (const std::bad_alloc&) {
      return zipkit::kOutOfMemory;
    }
    startedFirst_.assign(selected_.size(), false);
    std::sort(first_.begin(), first_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& kept : first_) startedFirst_[kept.first] = true;
    return 0;
  }

  void KeepIfLargest(std::size_t i, const CentralEntry& e, std::size_t head) {
    if (first_.size() < head) {
      first_.emplace_back(i, e);
      return;
    }
    auto smallest = std::min_element(first_.begin(), first_.end(), [](const auto& a, const auto& b) {
      return a.second.uncompressedSize < b.second.uncompressedSize;
    });
    if (e.uncompressedSize > smallest->second.uncompressedSize) *smallest = {i, e};
  }

  // One selected member, read into current_: checked, given its target and sent out, or finished.
  void Handle(std::size_t i) {
    // Results are looked for once a batch, not for every member.
    if (filling_.used == 0 || !waiting_.empty()) Collect(false);
    current_->Reset(i);
    const CentralEntry& e = current_->entry;
    int rc = Prepare(e, current_.get());
    if (rc == kSkip) return;
    if (rc == kFolderDone) {
      if (writer_) writer_->NoteFolder(e.name, e.modified);
      Finished(e, i, 0);
      return;
    }
    if (rc) {
      Finished(e, i, rc);
      return;
    }
    current_->mode = FileMode(e);
    current_->cost = std::min(e.compressedSize, kBatchBytes) + kMemberOverhead;
    // Within the bytes in hand, whatever the count; a member alone may always go.
    while (InHand() > 0 && inHandBytes_ + current_->cost > kExtractBytesInHand && !cancelled_) Collect(true);
    AddToBatch();
    while (InHand() >= mostInHand_ && !cancelled_) Collect(true);
  }

  static constexpr int kSkip = -2;
  static constexpr int kFolderDone = -3;

  // Places the member through place (its folders opened, made where missing). Out of descriptors,
  // it waits for the jobs in flight to close theirs.
  safefs::Placement Place(const std::function<safefs::Placement()>& place) {
    safefs::Placement placed;
    while ((placed = place()) == safefs::Placement::FolderFailed && TooManyOpen(writer_->Placer().Error()) && pool_ &&
           InHand() > 0)
      Collect(true);
    return placed;
  }

  // 0 for a member placed; kLeavesDestination for a ".." or a symbolic link in the way; the write
  // error of a folder that cannot be made or opened; nothingLeft for a name of the destination itself.
  int Refusal(safefs::Placement placed, int nothingLeft) const {
    switch (placed) {
      case safefs::Placement::Placed:
        return 0;
      case safefs::Placement::Refused:
        return zipkit::kLeavesDestination;
      case safefs::Placement::FolderFailed:
        return WriteError(writer_->Placer().Error());
      case safefs::Placement::NothingLeft:
        return nothingLeft;
    }
    return nothingLeft;
  }

  int OpenDestination() {
    destination_ = b_.lpszDestination && *b_.lpszDestination ? b_.lpszDestination : ".";
    while (destination_.size() > 1 && destination_.back() == '/') destination_.pop_back();
    // The destination itself is the caller's: created with its parents when missing.
    writer_.emplace(destination_, safefs::Backslash::Separator, b_.noDirectoryNamesFlag == 0);
    return writer_->Placer().OpenDestination() ? 0 : WriteError(writer_->Placer().Error());
  }

  // Checks a member and finds its target: 0 with the job ready, kSkip, kFolderDone, or a result.
  int Prepare(const CentralEntry& e, Job* job) {
    if (e.externalAttributes & 0x08) return zipkit::kVolumeLabel;
    if (e.IsEncrypted() && (e.flags & zipfmt::kFlagStrongEncryption)) return zipkit::kUnsupportedEncryption;
    bool folder = e.IsDirectory();
    if (!folder && !IsSupportedMethod(e.RealMethod())) return zipkit::kUnknownMethod;
    if (overlapping_[job->order]) return zipkit::kInvalid;
    if (test_) return folder ? kFolderDone : 0;
    if (e.IsSymlink()) return zipkit::kLinksNotMade;
    if (folder && (b_.noDirectoryItemsFlag || b_.noDirectoryNamesFlag)) return kSkip;
    const safefs::Placement placed = Place([&] { return writer_->Placer().Place(e.name, folder, target_); });
    const std::vector<std::string>& parts = writer_->Placer().Components();
    if (HasAbsolutePrefix(e.name) && !parts.empty()) {
      Describe(e);
      Message(MessageKind::Information, 0,
              "Writing '" + e.name + "' as '" + safefs::JoinComponents(parts, parts.size()) +
                  "': the stored path is absolute");
    }
    // A name of the destination itself, as "./" names it, is passed over.
    if (int rc = Refusal(placed, kSkip)) return rc;
    if (folder) return kFolderDone;
    // A second member with the same name waits until the first is written, so that it meets the
    // existing file (and the rename hook) instead of racing it.
    key_.clear();
    for (const std::string& p : parts) (key_ += p) += '/';
    bool repeated = !written_.Insert(key_);
    if (repeated)
      while (InHand() > 0) Collect(true);
    return Target(e, job, true, repeated);
  }

  // The member just placed: its job's folder and name, after the overwrite question.
  int Target(const CentralEntry& e, Job* job, bool mayAsk, bool repeated) {
    const std::vector<std::string>& parts = writer_->Placer().Components();
    job->dir = writer_->Placer().FolderOf();
    job->leaf = parts.back();
    job->folder.assign(parts.begin(), parts.end() - 1);
    struct stat st {};
    // A folder this request made holds nothing that predates the request.
    bool fresh = writer_->Placer().FolderMade() && !repeated;
    if (fresh || !writer_->Placer().StatTarget(job->leaf, &st)) {
      return b_.freshenFlag ? kSkip : 0;
    }
    if (S_ISDIR(st.st_mode)) return zipkit::kCannotCreate;
    if ((b_.freshenFlag || b_.updateFlag) && st.st_mtime >= e.modified) return kSkip;
    ZipRenameHook hook = b_.lpRenameProcEX ? b_.lpRenameProcEX : b_.lpRenameProc;
    ZipRenameRequest request;
    std::string proposed;
    const auto ask = [&] {
      request.memberName = e.name;
      std::string target;
      for (const std::string& p : parts) (target += '/') += p;
      request.targetPath = destination_ + target;
      request.numbers[0] = static_cast<std::int32_t>(e.compressedSize & 0x7fffffff);
      request.numbers[1] = static_cast<std::int32_t>(e.uncompressedSize & 0x7fffffff);
      request.numbers[2] = e.dosDate;
      request.numbers[3] = e.dosTime;
      request.numbers[4] = static_cast<std::int32_t>(job->order & 0x7fffffff);
      proposed = request.targetPath;
      Describe(e);
      return hook(&request, b_.lpRenameUserData);
    };
    // A decision per member: the hook keeps its own "yes to all".
    OverwriteDecision decision(b_.overWriteFlag || !mayAsk ? OverwriteMode::Overwrite : OverwriteMode::Ask);
    switch (decision.Decide(hook ? OverwriteDecision::Question(ask) : nullptr)) {
      case OverwriteDecision::Verdict::Fail:
        cancelled_ = true;
        return kSkip;
      case OverwriteDecision::Verdict::Skip:
        userSkipped_ = true;
        return kSkip;
      case OverwriteDecision::Verdict::Write:
        break;
    }
    if (request.targetPath == proposed) return 0;
    // A new name must still lead below the destination.
    std::string prefix = destination_ + "/";
    if (request.targetPath.compare(0, prefix.size(), prefix) != 0) return zipkit::kLeavesDestination;
    std::vector<std::string> renamed;
    if (MemberPath(std::string_view(request.targetPath).substr(prefix.size()), false, &renamed) ==
        safefs::StoredName::Leaves)
      return zipkit::kLeavesDestination;
    const safefs::Placement placed = Place([&] { return writer_->Placer().PlaceComponents(renamed, false, target_); });
    // A new name of the destination folder itself cannot be written.
    if (int rc = Refusal(placed, zipkit::kCannotCreate)) return rc;
    return Target(e, job, false, true);
  }

  // The prepared job joins the batch being filled; the batch goes out when full, when the member lies
  // apart from the others, or when the caller waits for results.
  void AddToBatch() {
    std::uint64_t start = 0, end = 0;
    const bool near = MemberBytes(source_, current_->entry, &start, &end);
    if (filling_.used > 0) {
      const bool fits = near && filling_.windowEnd > filling_.windowStart && start >= filling_.windowStart &&
                        end - filling_.windowStart <= kBatchBytes;
      if (!fits || filling_.used >= (test_ ? kTestBatchMembers : kBatchMembers)) Flush();
    }
    if (filling_.used == 0) {
      filling_.windowStart = near ? start : 0;
      filling_.windowEnd = near ? end : 0;
    } else {
      filling_.windowEnd = std::max(filling_.windowEnd, end);
    }
    current_->closedSeen = closed_;
    current_->sent = sent_++;
    inHandBytes_ += current_->cost;
    if (filling_.jobs.size() == filling_.used) filling_.jobs.push_back(std::make_unique<Job>());
    std::swap(filling_.jobs[filling_.used++], current_);
    if (archive_.inHand) archive_.inHand(InHand(), inHandBytes_);
  }

  void Flush() {
    if (filling_.used == 0) return;
    inFlight_ += filling_.used;
    pool_->Submit(std::move(filling_));
    filling_ = Batch{};
    if (!spare_.empty()) {
      filling_ = std::move(spare_.back());
      spare_.pop_back();
    }
    filling_.used = 0;
  }

  // A job that found no descriptor for its file waits, holding none: fewer jobs are in hand from then
  // on, and it goes out again once another has finished since it went out. With none in flight and
  // none finished, the waiting go out one at a time, and one that finds no descriptor alone fails.
  void Collect(bool block) {
    if (block) Flush();
    Batch done;
    while (pool_->Take(&done, block ? DecodePool::kWaitForever : 0)) {
      block = false;
      inFlight_ -= done.used;
      for (std::size_t k = 0; k < done.used; ++k) {
        Job& job = *done.jobs[k];
        if (done.results[k] == kNoDescriptor) {
          waiting_.push_back(std::move(done.jobs[k]));
          done.jobs[k] = std::make_unique<Job>();
          mostInHand_ = std::max<std::size_t>(1, InHand() - 1);
          continue;
        }
        ++closed_;
        inHandBytes_ -= job.cost;
        Finished(job.entry, job.order, done.results[k]);
      }
      done.used = 0;
      spare_.push_back(std::move(done));
    }
    if (waiting_.empty()) return;
    std::deque<std::unique_ptr<Job>> still;
    for (std::unique_ptr<Job>& job : waiting_) {
      if (job->closedSeen < closed_ && GoOutAgain(job, false)) continue;
      job->closedSeen = closed_;
      still.push_back(std::move(job));
    }
    waiting_ = std::move(still);
    if (inFlight_ > 0 || waiting_.empty()) return;
    std::unique_ptr<Job> job = std::move(waiting_.front());
    waiting_.pop_front();
    const bool aloneSince = job->alone && job->sent + 1 == sent_;  // and none went out after it
    if (aloneSince || !GoOutAgain(job, true)) {
      inHandBytes_ -= job->cost;
      Finished(job->entry, job->order, zipkit::kCannotCreate);
    }
  }

  // False when the job's folder cannot be opened for want of a descriptor either.
  bool GoOutAgain(std::unique_ptr<Job>& job, bool alone) {
    job->dir = writer_->Placer().Reopen(job->folder, job->folder.size());
    if (!job->dir) {
      if (TooManyOpen(errno)) return false;
      inHandBytes_ -= job->cost;
      Finished(job->entry, job->order, safefs::FolderWalkResult(errno, WriteError(errno)));
      return true;
    }
    job->closedSeen = closed_;
    job->sent = sent_++;
    job->alone = alone;
    Batch single;
    single.jobs.push_back(std::move(job));
    single.used = 1;
    ++inFlight_;
    pool_->Submit(std::move(single));
    return true;
  }

  // Members read and not finished: in the batch being filled, out, or waiting for a descriptor.
  std::size_t InHand() const { return filling_.used + inFlight_ + waiting_.size(); }

  void Finished(const CentralEntry& e, std::size_t order, int result) {
    // A member whose data is whole but not of its stored size fails as a damaged header, by its size.
    const bool sizeDiffers = result == kMemberSizeDiffers;
    if (sizeDiffers) result = zipkit::kInvalid;
    // The request's result is the first failure in archive order.
    if (result && result != zipkit::kStopped && result != zipkit::kLinksNotMade && order < failedAt_) {
      failedAt_ = order;
      firstFailure_ = result;
    }
    // Members finish in any order: the hooks below are about this one.
    Describe(e);
    doneBytes_ += e.uncompressedSize;
    if (result == zipkit::kLinksNotMade) {
      if (links_.size() < zipfmt::kLinksNamed) links_.push_back(zipfmt::ShownName(e.name));
      ++linkCount_;
    } else if (result && result != zipkit::kStopped) {
      const char* reason = overlapping_[order] ? "its data overlaps another member's or the central directory"
                           : sizeDiffers       ? "its size differs from the size in its header (its CRC is right)"
                                               : zipkit::ResultReason(result);
      Message(MessageKind::Warning, result, "Skipping '" + zipfmt::ShownName(e.name) + "': " + reason);
    }
    if (cancelled_) return;
    if (b_.lpMinorStatus && b_.lpMinorStatus(e.name.c_str(), 100, b_.lpMinorUserData) != 0) cancelled_ = true;
    int percent = totalBytes_ ? static_cast<int>(doneBytes_ * 100 / totalBytes_) : 100;
    if (percent != lastPercent_) Major(percent);
  }

  // The member a hook is about, filled just before the hook: members finish while others are prepared.
  void Describe(const CentralEntry& e) {
    if (b_.pZipInfoEx) FillMemberInfo(e, b_.pZipInfoEx);
  }

  // One note for all the links, which are left out by design rather than failed one by one.
  void NoteLinksNotMade() {
    if (linkCount_ == 0) return;
    Message(MessageKind::Warning, zipkit::kLinksNotMade, zipfmt::LinksNotMadeNote(linkCount_, links_));
  }

  void Message(std::int32_t kind, int result, const std::string& text) {
    if (!b_.lpMessageDisplay || b_.quietFlag) return;
    std::string caption;
    b_.lpMessageDisplay(kind, 0, result, 0, text.c_str(), &caption, b_.lpMessageDisplayData);
  }

  void Major(int percent) {
    lastPercent_ = percent;
    if (!b_.lpMajorStatus || cancelled_) return;
    std::string text = std::string(test_ ? "Testing '" : "Extracting '") + b_.lpszZIPFile + "'...";
    if (b_.lpMajorStatus(text.c_str(), percent, b_.lpMajorUserData) != 0) cancelled_ = true;
  }

  const UnzipCommandBlock& b_;
  const ExtractArchive& archive_;
  const zipfmt::ZipSource& source_;
  zipfmt::CentralDirectoryReader& reader_;
  DecodePool* pool_ = nullptr;
  std::optional<safefs::MemberWriter> writer_;              // not for a test
  std::unique_ptr<Job> current_ = std::make_unique<Job>();  // the member being read and prepared
  Batch filling_;                                           // not out yet
  std::vector<Batch> spare_;                                // batches back from the workers, their slots kept for reuse
  std::size_t inFlight_ = 0;                                // jobs out in batches
  std::uint64_t inHandBytes_ = 0;
  std::deque<std::unique_ptr<Job>> waiting_;  // for a descriptor
  std::size_t closed_ = 0;                    // jobs finished
  std::size_t sent_ = 0;                      // jobs that went out
  std::size_t mostInHand_ = 0;                // in flight and waiting
  std::string destination_;
  std::string target_;  // the placed member's path, reused
  std::string key_;
  WrittenPaths written_;
  std::vector<bool> selected_, startedFirst_, overlapping_;
  std::vector<std::pair<std::size_t, CentralEntry>> first_;  // started ahead of archive order
  std::size_t selectedCount_ = 0;
  std::size_t failedAt_ = SIZE_MAX;
  int firstFailure_ = 0;
  std::vector<std::string> links_;  // the first symbolic link members, never made
  std::size_t linkCount_ = 0;
  std::uint64_t totalBytes_ = 0, doneBytes_ = 0;
  int lastPercent_ = -1;
  bool test_ = false;
  bool cancelled_ = false;
  bool userSkipped_ = false;
};

}  // namespace

safefs::StoredName MemberPath(std::string_view name, bool flatten, std::vector<std::string>* parts) {
  const safefs::StoredName placed = safefs::SplitStoredName(name, safefs::Backslash::Separator, *parts);
  if (placed == safefs::StoredName::Placed && flatten) parts->erase(parts->begin(), parts->end() - 1);
  return placed;
}

int RunExtract(const UnzipCommandBlock& block, const ExtractArchive& archive) {
  ExtractRun run(block, archive);
  return run.Run();
}
