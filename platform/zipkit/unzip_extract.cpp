#include "platform/zipkit/unzip_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <unordered_set>

#include "platform/safefs/file_mode.h"
#include "platform/safefs/full_io.h"
#include "platform/safefs/member_placer.h"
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

struct FileHandle {
  int fd = -1;
  explicit FileHandle(int f) : fd(f) {}
  ~FileHandle() {
    if (fd >= 0) ::close(fd);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
};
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
  const CentralEntry* entry = nullptr;
  Folder dir;                       // null for a test
  std::vector<std::string> folder;  // the parts of dir below the destination
  std::string leaf;
  bool replace = false;  // the target exists: write beside it and rename over it
  mode_t mode = 0644;
  std::size_t closedSeen = 0;  // jobs finished when it went out
  std::size_t sent = 0;        // jobs that went out before it
  bool alone = false;          // it went out with no other job in flight
};

struct Outcome {
  std::size_t order = 0;
  int result = 0;
  std::optional<Job> again;  // its file could not be opened for want of a descriptor: to go out again
};

// A job's result while its file waits for a descriptor another job holds.
constexpr int kNoDescriptor = -4;

// What a worker does with one job: decode the member into its target (or nowhere, for a test).
class JobRunner {
 public:
  JobRunner(const zipfmt::ZipSource& source, std::string password, mode_t umask, const std::atomic<bool>& cancel)
      : source_(source), password_(std::move(password)), umask_(umask), cancel_(cancel) {}

  Outcome operator()(Job& job) const {
    if (cancel_.load()) return {job.order, zipkit::kStopped, {}};
    try {
      const int result = Run(job);
      if (result == kNoDescriptor) {
        job.dir.reset();  // a job waiting holds no descriptor: its folder is walked to again
        return {job.order, zipkit::kCannotCreate, std::move(job)};
      }
      return {job.order, result, {}};
    } catch (const std::bad_alloc&) {
      return {job.order, zipkit::kOutOfMemory, {}};
    }
  }

 private:
  int Decode(const CentralEntry& e, UnzipOutput& out) const {
    MemberDecodeRequest r;
    r.source = &source_;
    r.entry = &e;
    r.password = password_;
    r.havePassword = !password_.empty();
    r.out = &out;
    r.cancel = &cancel_;
    return DecodeMember(r);
  }

  int Run(const Job& job) const {
    const CentralEntry& e = *job.entry;
    if (!job.dir) {
      NullOutput out;
      return Decode(e, out);
    }
    // A new file is written under its own name and removed on failure; an existing one stays
    // untouched until its replacement is complete.
    std::string name = job.leaf;
    if (job.replace) {
      thread_local std::mt19937_64 random{std::random_device{}()};
      char suffix[32];
      std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(random()));
      name = "." + job.leaf.substr(0, 200) + suffix;
    }
    int fd = safefs::CreateNewFile(job.dir->Get(), name, job.replace ? 0600 : job.mode);
    if (fd < 0) return TooManyOpen(errno) ? kNoDescriptor : WriteError(errno);
    FileHandle file(fd);
    FileOutput out(fd);
    int rc = Decode(e, out);
    if (rc == kMemberOutputFailed) rc = out.error() ? out.error() : zipkit::kCannotCreate;
    if (rc == 0) {
      if (job.replace && ::fchmod(fd, job.mode & ~umask_) != 0) rc = zipkit::kCannotCreate;
      struct timespec times[2] = {{e.modified, 0}, {e.modified, 0}};
      ::futimens(fd, times);
      if (::close(file.fd) != 0) rc = WriteError(errno);
      file.fd = -1;
    }
    if (rc == 0 && job.replace && ::renameat(job.dir->Get(), name.c_str(), job.dir->Get(), job.leaf.c_str()) != 0)
      rc = zipkit::kCannotCreate;
    if (rc != 0) ::unlinkat(job.dir->Get(), name.c_str(), 0);
    return rc;
  }

  const zipfmt::ZipSource& source_;
  const std::string password_;
  const mode_t umask_;
  const std::atomic<bool>& cancel_;
};

using DecodePool = WorkerPool<Job, Outcome>;

mode_t FileMode(const CentralEntry& e) {
  std::uint32_t unixMode = (e.externalAttributes >> 16) & 0xffff;
  if (e.HasUnixMode() && S_ISREG(unixMode)) return unixMode & 0777;
  return (e.externalAttributes & 0x01) ? 0444 : 0666;
}

// The state of one extract or test request on the calling thread.
class ExtractRun {
 public:
  ExtractRun(const UnzipCommandBlock& b, const ExtractArchive& archive)
      : b_(b), archive_(archive), source_(archive.source), entries_(archive.entries) {}

  int Run() {
    UnzipFileSpec spec;
    if (!spec.Parse(b_.lpszFilespec, b_.recurseFlag != 0)) return zipkit::kSyntaxError;
    std::vector<std::size_t> selected;
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (spec.Matches(entries_[i].name)) selected.push_back(i);
    if (selected.empty()) return zipkit::kNothingSelected;
    test_ = b_.testFlag != 0;
    if (!test_) {
      if (int rc = OpenDestination()) return rc;
    }
    unsigned threads = WorkerThreads(WorkerRole::MemberDecoders);
    mostInHand_ = 16 * threads;
    if (!test_) {
      // A job in hand may hold its folder and, once running, its file: with few descriptors left
      // fewer jobs go out, rather than some failing to open theirs. The folder walk keeps a few.
      mostInHand_ = TasksForDescriptorsLeft(2, 8, static_cast<unsigned>(mostInHand_));
      threads = static_cast<unsigned>(std::min<std::size_t>(threads, mostInHand_));
    }
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, selected.size()));
    StartLargestFirst(&selected, threads);
    for (std::size_t i : selected) totalBytes_ += entries_[i].uncompressedSize;
    std::string password = b_.decryptFlag && b_.lpszDecryptCode ? b_.lpszDecryptCode : "";
    mode_t mask = safefs::ProcessUmask();
    results_.assign(entries_.size(), 0);
    overlapping_ = OverlappingMembers();
    std::vector<std::size_t> folderMembers;
    {
      std::atomic<bool> cancel{false};
      DecodePool pool(threads, ResultOrder::Completion, JobRunner(source_, password, mask, cancel));
      pool_ = &pool;
      Major(0);
      for (std::size_t i : selected) {
        if (cancelled_) break;
        Collect(false);
        const CentralEntry& e = entries_[i];
        if (b_.pZipInfoEx) FillMemberInfo(e, b_.pZipInfoEx);
        Job job;
        job.order = i;
        job.entry = &e;
        int rc = Prepare(e, &job);
        if (rc == kSkip) continue;
        if (rc == kFolderDone) {
          folderMembers.push_back(i);
          Finished(i, 0);
          continue;
        }
        if (rc) {
          Finished(i, rc);
          continue;
        }
        job.mode = FileMode(e);
        Submit(std::move(job));
        while (InHand() >= mostInHand_ && !cancelled_) Collect(true);
      }
      if (cancelled_) cancel.store(true);
      while (InHand() > 0) Collect(true);
      pool_ = nullptr;
    }
    if (placer_) SetFolderTimes(folderMembers);
    if (cancelled_) return zipkit::kStopped;
    NoteLinksNotMade();
    // A link left out by design is no failure of the member's data: any other failure is told first.
    for (std::size_t i = 0; i < results_.size(); ++i)
      if (results_[i] && results_[i] != zipkit::kLinksNotMade) return results_[i];
    if (!links_.empty()) return zipkit::kLinksNotMade;
    return userSkipped_ ? zipkit::kSkipped : zipkit::kOk;
  }

 private:
  // A member is decoded by one thread, so the largest ones bound the wall time: they start first
  // (in archive order among themselves), the rest follow in archive order.
  void StartLargestFirst(std::vector<std::size_t>* selected, unsigned threads) const {
    std::vector<std::size_t> bySize = *selected;
    std::size_t head = std::min<std::size_t>(bySize.size(), 2 * threads);
    std::partial_sort(bySize.begin(), bySize.begin() + head, bySize.end(), [this](std::size_t a, std::size_t b) {
      return entries_[a].uncompressedSize > entries_[b].uncompressedSize;
    });
    std::vector<char> first(entries_.size(), 0);
    for (std::size_t k = 0; k < head; ++k)
      if (entries_[bySize[k]].uncompressedSize >= (1u << 20)) first[bySize[k]] = 1;
    std::stable_partition(selected->begin(), selected->end(), [&](std::size_t i) { return first[i] != 0; });
  }

  // Every member, selected or not, counts: one that overlaps any other is refused.
  std::vector<bool> OverlappingMembers() const {
    std::vector<zipfmt::MemberSpan> spans;
    spans.reserve(entries_.size());
    for (const CentralEntry& e : entries_) {
      std::uint64_t volume = 0;
      zipfmt::MemberSpan span{UINT64_MAX, UINT64_MAX};
      if (source_.VolumeStart(e.diskStart, &volume))
        span = zipfmt::LocalSpan(volume + e.localHeaderOffset, e.compressedSize);
      // A member on a missing volume or running past the end fails on its own; it overlaps nothing.
      if (span.end > source_.Size()) span = {UINT64_MAX, UINT64_MAX};
      spans.push_back(span);
    }
    return zipfmt::OverlappingSpans(spans, archive_.directoryStart, archive_.directoryStart + archive_.directorySize);
  }

  static constexpr int kSkip = -2;
  static constexpr int kFolderDone = -3;

  // Places the member through place (its folders opened, made where missing). Out of descriptors,
  // it waits for the jobs in flight to close theirs.
  safefs::Placement Place(const std::function<safefs::Placement()>& place) {
    safefs::Placement placed;
    while ((placed = place()) == safefs::Placement::FolderFailed && TooManyOpen(placer_->Error()) && pool_ &&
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
        return WriteError(placer_->Error());
      case safefs::Placement::NothingLeft:
        return nothingLeft;
    }
    return nothingLeft;
  }

  int OpenDestination() {
    destination_ = b_.lpszDestination && *b_.lpszDestination ? b_.lpszDestination : ".";
    while (destination_.size() > 1 && destination_.back() == '/') destination_.pop_back();
    // The destination itself is the caller's: created with its parents when missing.
    placer_.emplace(destination_, safefs::Backslash::Separator, b_.noDirectoryNamesFlag == 0);
    return placer_->OpenDestination() ? 0 : WriteError(placer_->Error());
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
    std::string target;
    const safefs::Placement placed = Place([&] { return placer_->Place(e.name, folder, target); });
    const std::vector<std::string>& parts = placer_->Components();
    if (HasAbsolutePrefix(e.name) && !parts.empty()) {
      Message(MessageKind::Information, 0,
              "Writing '" + e.name + "' as '" + safefs::JoinComponents(parts, parts.size()) +
                  "': the stored path is absolute");
    }
    // A name of the destination itself, as "./" names it, is passed over.
    if (int rc = Refusal(placed, kSkip)) return rc;
    if (folder) return kFolderDone;
    // A second member with the same name waits until the first is written, so that it meets the
    // existing file (and the rename hook) instead of racing it.
    std::string key;
    for (const std::string& p : parts) (key += p) += '/';
    bool repeated = !written_.insert(key).second;
    if (repeated)
      while (InHand() > 0) Collect(true);
    return Target(e, job, true, repeated);
  }

  // The member just placed: its job's folder and name, after the overwrite question.
  int Target(const CentralEntry& e, Job* job, bool mayAsk, bool repeated) {
    const std::vector<std::string>& parts = placer_->Components();
    job->dir = placer_->FolderOf();
    job->leaf = parts.back();
    job->folder.assign(parts.begin(), parts.end() - 1);
    struct stat st {};
    // A folder this request made holds nothing that predates the request.
    bool fresh = placer_->FolderMade() && !repeated;
    if (fresh || !placer_->StatTarget(job->leaf, &st)) {
      return b_.freshenFlag ? kSkip : 0;
    }
    if (S_ISDIR(st.st_mode)) return zipkit::kCannotCreate;
    job->replace = true;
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
    std::string target;
    const safefs::Placement placed = Place([&] { return placer_->PlaceComponents(renamed, false, target); });
    // A new name of the destination folder itself cannot be written.
    if (int rc = Refusal(placed, zipkit::kCannotCreate)) return rc;
    job->replace = false;
    return Target(e, job, false, true);
  }

  void SetFolderTimes(const std::vector<std::size_t>& members) {
    for (std::size_t i : members) {
      std::string target;
      if (placer_->Place(entries_[i].name, true, target) != safefs::Placement::Placed) continue;
      struct timespec times[2] = {{entries_[i].modified, 0}, {entries_[i].modified, 0}};
      ::futimens(placer_->FolderOf()->Get(), times);
    }
  }

  // A job that found no descriptor for its file waits, holding none: fewer jobs are in hand from then
  // on, and it goes out again once another has finished since it went out. With none in flight and
  // none finished, the waiting go out one at a time, and one that finds no descriptor alone fails.
  void Collect(bool block) {
    Outcome o;
    while (pool_->Take(&o, block ? DecodePool::kWaitForever : 0)) {
      block = false;
      if (o.again) {
        waiting_.push_back(std::move(*o.again));
        mostInHand_ = std::max<std::size_t>(1, InHand() - 1);
        continue;
      }
      ++closed_;
      Finished(o.order, o.result);
    }
    std::deque<Job> still;
    for (Job& job : waiting_) {
      if (job.closedSeen < closed_ && GoOutAgain(job, false)) continue;
      job.closedSeen = closed_;
      still.push_back(std::move(job));
    }
    waiting_ = std::move(still);
    if (pool_->InFlight() > 0 || waiting_.empty()) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    const bool aloneSince = job.alone && job.sent + 1 == sent_;  // and none went out after it
    if (aloneSince || !GoOutAgain(job, true)) Finished(job.order, zipkit::kCannotCreate);
  }

  // False when the job's folder cannot be opened for want of a descriptor either.
  bool GoOutAgain(Job& job, bool alone) {
    job.dir = placer_->Reopen(job.folder, job.folder.size());
    if (!job.dir) {
      if (TooManyOpen(errno)) return false;
      Finished(job.order, safefs::FolderWalkResult(errno, WriteError(errno)));
      return true;
    }
    Submit(std::move(job), alone);
    return true;
  }

  std::size_t InHand() const { return pool_->InFlight() + waiting_.size(); }

  void Submit(Job job, bool alone = false) {
    job.closedSeen = closed_;
    job.sent = sent_++;
    job.alone = alone;
    pool_->Submit(std::move(job));
  }

  void Finished(std::size_t order, int result) {
    if (result && result != zipkit::kStopped) results_[order] = result;
    const CentralEntry& e = entries_[order];
    // Members finish in any order: the hooks below are about this one.
    if (b_.pZipInfoEx) FillMemberInfo(e, b_.pZipInfoEx);
    doneBytes_ += e.uncompressedSize;
    if (result == zipkit::kLinksNotMade) {
      links_.push_back(zipfmt::ShownName(e.name));
    } else if (result && result != zipkit::kStopped) {
      const char* reason = overlapping_[order] ? "its data overlaps another member's or the central directory"
                                               : zipkit::ResultReason(result);
      Message(MessageKind::Warning, result, "Skipping '" + zipfmt::ShownName(e.name) + "': " + reason);
    }
    if (cancelled_) return;
    if (b_.lpMinorStatus && b_.lpMinorStatus(e.name.c_str(), 100, b_.lpMinorUserData) != 0) cancelled_ = true;
    int percent = totalBytes_ ? static_cast<int>(doneBytes_ * 100 / totalBytes_) : 100;
    if (percent != lastPercent_) Major(percent);
  }

  // One note for all the links, which are left out by design rather than failed one by one.
  void NoteLinksNotMade() {
    if (links_.empty()) return;
    constexpr std::size_t kNamed = 10;
    std::string text = std::to_string(links_.size()) +
                       (links_.size() == 1 ? " symbolic link was not made: " : " symbolic links were not made: ");
    for (std::size_t i = 0; i < links_.size() && i < kNamed; ++i) text += (i ? ", " : "") + links_[i];
    if (links_.size() > kNamed) text += ", and " + std::to_string(links_.size() - kNamed) + " more";
    Message(MessageKind::Warning, zipkit::kLinksNotMade, text);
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
  const std::vector<CentralEntry>& entries_;
  DecodePool* pool_ = nullptr;
  std::optional<safefs::MemberPlacer> placer_;  // not for a test
  std::deque<Job> waiting_;                     // for a descriptor
  std::size_t closed_ = 0;                      // jobs finished
  std::size_t sent_ = 0;                        // jobs that went out
  std::size_t mostInHand_ = 0;                  // in flight and waiting
  std::string destination_;
  std::unordered_set<std::string> written_;
  std::vector<int> results_;
  std::vector<bool> overlapping_;
  std::vector<std::string> links_;  // symbolic link members, never made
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
