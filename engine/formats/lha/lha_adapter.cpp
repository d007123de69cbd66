#include "engine/formats/lha/lha_adapter.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/winbase/descriptors.h"
#include "platform/winbase/dos_time.h"
#include "platform/winbase/item_list.h"
#include "platform/winbase/worker_pool.h"
#include "engine/formats/add_sources.h"
#include "engine/formats/reader_support.h"
#include "platform/safefs/member_writer.h"
#include "platform/unlha/unlha.h"

namespace {

// The record of one item as far as its name: without one leading "/" (then flagged as absolute), a
// folder's ending in one "/" as in the other formats' listings (the archive window tells folders by
// it). All that a test or an extraction reads of it, so their walks make no texts.
ArchiveItemRecord NamedRecordOf(const UnlhaItemInfo& item) {
  ArchiveItemRecord record;
  std::string name = item.name;
  if (name.size() > 1 && name.front() == '/') {
    name.erase(0, 1);
    record.reservedFlag = 1;
  }
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  if (item.folder && !name.empty() && name != "/") name += '/';
  record.SetName(name);
  record.folderFlag = item.folder ? 0x10 : 0;
  return record;
}

// The whole record, with the texts the host shows.
ArchiveItemRecord RecordOf(const UnlhaItemInfo& item) {
  ArchiveItemRecord record = NamedRecordOf(item);
  record.SetCrc(item.crc);
  record.SetMethodText(item.methodText);
  // The ratio shows the space saved.
  record.SetRatioText(RatioText(item.ratio < 1000 ? 1000 - item.ratio : 1000));
  record.SetAttributesText(item.attributeText);
  record.SetDateTimeText(
      ReaderSupport::FormatEntryDateTime((static_cast<std::uint32_t>(item.dosDate) << 16) | item.dosTime, true));
  record.uncompressedSize = item.originalSize;
  record.compressedSize = item.compressedSize;
  return record;
}

// Handles of one archive for the workers, each a descriptor: a decode takes a free one, opens
// another while fewer than the most are open, or else waits for one to come back.
class CHandleShelf {
 public:
  CHandleShelf(std::string path, unsigned most) : path_(std::move(path)), most_(std::max(most, 1u)) {}

  // The layer's result of decoding the member whose header starts at `position` and whose data ends
  // at `end` into the sink.
  int Decode(std::uint64_t position, std::uint64_t end, const UnlhaSink& sink) {
    UnlhaArchiveHandle handle = Take();
    if (!handle) return UnlhaResult::kBadArchive;
    int result = UnlhaFindAt(*handle, position, end);
    if (result == 0) result = UnlhaExtractMem(*handle, sink);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      free_.push_back(std::move(handle));
    }
    returned_.notify_one();
    return result;
  }

  // Closes the handles no decode holds; false when there were none.
  bool CloseFree() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_.empty()) return false;
    open_ -= static_cast<unsigned>(free_.size());
    free_.clear();
    return true;
  }

 private:
  UnlhaArchiveHandle Take() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      returned_.wait(lock, [this] { return !free_.empty() || open_ < most_; });
      if (!free_.empty()) {
        UnlhaArchiveHandle handle = std::move(free_.back());
        free_.pop_back();
        return handle;
      }
      ++open_;
      lock.unlock();
      UnlhaArchiveHandle handle = UnlhaOpenArchive(path_);
      const int error = errno;
      lock.lock();
      if (handle) return handle;
      --open_;
      // Out of descriptors while others hold handles: one of theirs comes back.
      if (open_ == 0 || !TooManyOpen(error)) return nullptr;
      most_ = open_;
    }
  }

  const std::string path_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<UnlhaArchiveHandle> free_;
  unsigned open_ = 0;  // handles made, free or in use
  unsigned most_;
};

// What one extraction or test may keep open: the workers' handles of the archive, and the files of
// the members in flight. A long member settles before the ones after it, so many may wait behind it
// while the other workers go on. A quarter of the descriptors the process has left, so the host and
// the placer's folders keep theirs; with few left, one handle and one file, and the members wait.
struct DescriptorShare {
  unsigned handles, files;
};
DescriptorShare ShareOfDescriptors(unsigned threads) {
  constexpr unsigned kAheadPerThread = 64;
  const unsigned left = DescriptorsLeft();
  const unsigned share = std::max(left / 4, std::min(left, 2u));
  const unsigned handles = std::clamp(share / 8, 1u, threads);
  return {handles, std::clamp(share - std::min(share, handles), 1u, kAheadPerThread * threads)};
}

}  // namespace

CLhaAdapter::CLhaAdapter(unsigned memberThreads)
    : memberThreads_(WorkerThreads(WorkerRole::HandleDecoders, memberThreads)) {}

std::int32_t CLhaAdapter::Report(std::uint32_t code, const std::string& text, std::int32_t value) const {
  if (!callback_) return 0;
  std::int32_t answer = 0;
  std::string first = text, second = text;
  return callback_(code, text.c_str(), value, nullptr, nullptr, 0, 0, &first, &second, &answer);
}

std::int32_t CLhaAdapter::Percent(std::uint64_t n) const {
  return static_cast<std::int32_t>(100 * n / (itemCount_ == 0 ? 1 : itemCount_));
}

std::int32_t CLhaAdapter::OpenArchive(const std::string& path, std::uint32_t& count) {
  count = itemCount_ = 0;
  if (path.empty()) return 1;
  auto archive = UnlhaOpenArchive(path);
  if (!archive) return 1;
  UnlhaItemInfo item;
  std::uint32_t found = 0;
  for (int next = UnlhaFindFirst(*archive, item); next == 0; next = UnlhaFindNext(*archive, item)) ++found;
  count = itemCount_ = found;
  return found == 0 ? 1 : 0;
}

std::int32_t CLhaAdapter::Read(const std::string& path, ArchiveItemVector* hostItems, bool reports) {
  NoteListed(path);
  listing_.clear();
  statistics_ = ArchiveInfoRecord{};
  statistics_.lowestVersionMadeBy = statistics_.lowestVersionNeeded = 255;
  auto archive = path.empty() ? nullptr : UnlhaOpenArchive(path);
  if (!archive) return 1;
  UnlhaItemInfo item;
  std::uint64_t n = 0;
  for (int next = UnlhaFindFirst(*archive, item); next == 0; next = UnlhaFindNext(*archive, item)) {
    ArchiveItemRecord record = RecordOf(item);
    if (item.folder)
      statistics_.folderCount += 1;
    else
      statistics_.fileCount += 1;
    statistics_.totalUncompressedSize += item.originalSize;
    statistics_.totalCompressedSize += item.compressedSize;
    if (reports && Report(OperationCode::FoundItem, FoundItemText(item.name), Percent(++n)) != 0) break;
    if (hostItems != nullptr) hostItems->push_back(record);
    listing_.push_back(std::move(record));
  }
  return listing_.empty() ? 1 : 0;
}

void CLhaAdapter::Refresh(const std::string& path) {
  if (ListedIs(path)) return;
  Read(path, nullptr, false);
  itemCount_ = static_cast<std::uint32_t>(listing_.size());
}

std::int32_t CLhaAdapter::ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& /*count*/) {
  Read(path, &items, true);
  return items.empty() ? 1 : 0;
}

std::int32_t CLhaAdapter::TestArchive(const std::string& path) {
  if (path.empty()) return -1;
  Refresh(path);
  return TestMembers(path);
}

// Members decode on worker threads, a few ahead of the walk, and finish in any order; the reports
// and the result are those of a walk in order: a report before each member, the first failure wins.
std::int32_t CLhaAdapter::TestMembers(const std::string& path) {
  auto archive = UnlhaOpenArchive(path);
  if (!archive) return UnlhaResult::kBadArchive;
  struct Task {
    std::uint64_t order, position, end;
  };
  struct Outcome {
    std::uint64_t order = 0;
    int result = UnlhaResult::kOk;
  };
  using Pool = WorkerPool<Task, Outcome>;
  const unsigned threads = memberThreads_;
  CHandleShelf handles(path, ShareOfDescriptors(threads).handles);
  Pool pool(threads, ResultOrder::Completion, [&handles](Task& task) {
    return Outcome{task.order,
                   handles.Decode(task.position, task.end, [](const std::uint8_t*, std::size_t) { return true; })};
  });
  Outcome first{UINT64_MAX, UnlhaResult::kOk};
  const auto takeOne = [&] {
    Outcome one;
    if (pool.Take(&one, Pool::kWaitForever) && one.result != UnlhaResult::kOk && one.order < first.order) first = one;
  };
  UnlhaItemInfo item;
  std::uint64_t n = 0;
  int next = UnlhaFindFirst(*archive, item);
  for (; next == 0; next = UnlhaFindNext(*archive, item)) {
    const ArchiveItemRecord record = NamedRecordOf(item);
    const std::string name(record.Name());
    if (name.empty()) continue;
    if (Report(OperationCode::ItemProgress, name, Percent(++n)) != 0) {
      pool.Discard();
      return UnlhaResult::kStopped;
    }
    if (item.folder || item.link) continue;
    pool.Submit(Task{n, item.position, item.end});
    while (pool.InFlight() >= 8 * threads) takeOne();
  }
  while (pool.InFlight() > 0) takeOne();
  if (first.result != UnlhaResult::kOk) return first.result;
  return next == kEndOfList ? 0 : next;  // a damaged header ended the walk
}

namespace {

// Why a member's data could not be extracted, for the note that names it.
const char* ExtractFailureReason(int result) {
  switch (result) {
    case UnlhaResult::kDataError:
      return "bad CRC";
    case UnlhaResult::kUnsupported:
      return "unknown compression method";
    case UnlhaResult::kBadArchive:
      return "its header is damaged";
    case UnlhaResult::kTruncated:
      return "the archive ends inside it";
    default:
      return "the archive cannot be read";
  }
}

// One extraction. The walk places each member, asks the overwrite question and opens its file on
// the caller's thread, in the archive's order; a worker decodes the member into the file and
// commits it. Members go to the workers a few at a time, as waking a worker costs more than many a
// small member does. Notes and the result come back on the caller's thread in member order, so the
// host sees the callback from one thread only and the outcome does not depend on which worker ends
// first.
class CExtraction {
 public:
  CExtraction(const std::string& path, const std::string& destination, bool recreateFolders, std::int32_t overwriteMode,
              OperationCallback callback, unsigned threads)
      : callback_(callback),
        writer_(destination, safefs::Backslash::NameCharacter, recreateFolders),
        overwrite_(overwriteMode, OperationCode::EngineOverwrite, OverwriteNotice::TargetPathAtTotal, callback,
                   nullptr),
        threads_(threads),
        share_(ShareOfDescriptors(threads_)),
        handles_(path, share_.handles),
        pool_(threads_, ResultOrder::Submission, [this](Batch& batch) { return Write(batch); }) {}

  // Extracts the member taken by the selection, the order-th of the walk.
  void Take(std::uint64_t order, const UnlhaItemInfo& item, const ArchiveItemRecord& record) {
    Note(order, Start(order, item, record));
    while (Settle(0)) {
    }
  }
  // True when the user asked to stop.
  bool Stopped() const { return stop_; }
  // Waits for the members in flight. -1 when no item was taken; 0 when every one was written or
  // skipped at the user's answer; otherwise the code of the first member in order that failed.
  std::int32_t Finish() {
    while (SettleOldest()) {
    }
    writer_.Finish();
    if (failedAt_ != UINT64_MAX) return failure_;
    return anyTaken_ ? 0 : -1;
  }

 private:
  struct WriteTask {
    std::uint64_t order = 0, position = 0, end = 0;
    safefs::MemberMetadata metadata;
    std::string name, target;
    std::unique_ptr<safefs::AtomicFile> output;
  };
  struct WriteOutcome {
    std::uint64_t order = 0;
    int result = UnlhaResult::kOk;
    bool writeFailed = false;
    int error = 0;
    std::string name, target;
  };
  using Batch = std::vector<WriteTask>;
  using Pool = WorkerPool<Batch, std::vector<WriteOutcome>>;
  // A batch goes to a worker once it holds this many members or this much of the archive.
  static constexpr std::size_t kBatchMembers = 16;
  static constexpr std::uint64_t kBatchBytes = 1 << 20;

  // The member's code when it was settled here, kOk when it went to a worker.
  int Start(std::uint64_t order, const UnlhaItemInfo& item, const ArchiveItemRecord& record) {
    if (item.link) {
      // Passed over before anything is placed, so no folder of it is made either.
      Skip(record.Name(), "it is a symbolic link, and links are not made from LHA archives");
      return UnlhaResult::kOk;
    }
    std::string target;
    safefs::Placement placed;
    do {
      placed =
          writer_.Place(record.Name(), item.folder ? safefs::MemberKind::Folder : safefs::MemberKind::File, target);
    } while (placed == safefs::Placement::FolderFailed && MakeRoom(writer_.Placer().Error()));
    // A folder naming the destination itself is there already; a file without a name is named.
    if (placed == safefs::Placement::NothingLeft && item.folder) return UnlhaResult::kOk;
    if (placed != safefs::Placement::Placed) {
      Skip(record.Name(), PlaceFailureReason(placed, writer_.Placer().Error()));
      return placed == safefs::Placement::Refused ? safefs::kResultLeavesDestination : UnlhaResult::kCannotWrite;
    }
    if (item.folder) {
      writer_.NoteFolder(std::string(record.Name()), Modified(item));
      return UnlhaResult::kOk;
    }
    // An earlier member of the same name is written first, so the question sees it as a walk would.
    while (writing_.count(target) != 0) SettleOldest();
    // In a folder this extraction made, only its own members can stand: the first of a name needs no look.
    if (!writer_.Placer().FirstNameInNewFolder(target)) {
      switch (overwrite_.Decide(target, {}, &writer_.Placer())) {
        case COverwriteDecision::Verdict::Skip:
          return UnlhaResult::kOk;
        case COverwriteDecision::Verdict::Fail:
          stop_ = true;
          return UnlhaResult::kStopped;
        case COverwriteDecision::Verdict::Write:
          writer_.Placer().FirstNameInNewFolder(target);  // a name the question gave it is one of this run's too
          break;
      }
    }
    while (writing_.count(target) != 0) SettleOldest();  // renamed onto one in flight
    while (writing_.size() >= share_.files) SettleOldest();
    // Made under its own name at once, so that a later member sees it standing there.
    const safefs::MemberMetadata metadata{.mode = (item.attributes & 0x01) ? 0444 : 0644, .modified = Modified(item)};
    auto output = std::make_unique<safefs::AtomicFile>();
    while (!writer_.Open(*output, target, metadata)) {
      if (MakeRoom(output->Error())) continue;
      Skip(record.Name(), WriteFailureReason(output->Error()));
      return UnlhaResult::kCannotWrite;
    }
    writing_.insert(target);
    batchBytes_ += item.end - item.position;
    batch_.push_back(WriteTask{order, item.position, item.end, metadata, std::string(record.Name()), std::move(target),
                               std::move(output)});
    if (batch_.size() >= kBatchMembers || batchBytes_ >= kBatchBytes) Submit();
    return kInFlight;
  }

  void Submit() {
    if (batch_.empty()) return;
    pool_.Submit(std::move(batch_));
    batch_.clear();
    batchBytes_ = 0;
  }
  // Hands on the batch being filled and settles the oldest one in flight; false when none was.
  bool SettleOldest() {
    Submit();
    return Settle(Pool::kWaitForever);
  }

  // Names a member passed over here, after the notes of the members before it.
  void Skip(std::string_view name, const std::string& reason) {
    while (SettleOldest()) {
    }
    if (ReportMemberFailure(callback_, nullptr, name, reason) != 0) stop_ = true;
  }

  // A file or folder the system refused for too many open files: the oldest member in flight settles
  // and frees its descriptor, or with none in flight the workers' idle handles close, and the caller
  // tries again. False when there was nothing to free.
  // The DOS time is converted here: the system's conversion takes a lock the workers would queue on.
  std::time_t Modified(const UnlhaItemInfo& item) {
    return item.hasUnixTime ? static_cast<std::time_t>(item.unixTime) : times_.ToUnix(item.dosDate, item.dosTime);
  }
  bool MakeRoom(int error) { return TooManyOpen(error) && (SettleOldest() || handles_.CloseFree()); }

  // On a worker: no callback here, the outcomes say what happened.
  std::vector<WriteOutcome> Write(Batch& batch) {
    std::vector<WriteOutcome> outcomes;
    outcomes.reserve(batch.size());
    for (WriteTask& task : batch) {
      WriteOutcome& outcome = outcomes.emplace_back(
          WriteOutcome{task.order, UnlhaResult::kOk, false, 0, std::move(task.name), std::move(task.target)});
      safefs::AtomicFile& output = *task.output;
      outcome.result = handles_.Decode(task.position, task.end, [&](const std::uint8_t* data, std::size_t size) {
        outcome.writeFailed = !output.Write(data, size);
        return !outcome.writeFailed;
      });
      if (outcome.result == UnlhaResult::kOk) outcome.writeFailed = !safefs::CommitMemberFile(output, task.metadata);
      outcome.error = output.Error();
      task.output.reset();  // an uncommitted file goes with it
    }
    return outcomes;
  }

  // Settles the oldest batch in flight, waiting at most timeoutMs; false when none was ready.
  bool Settle(int timeoutMs) {
    std::vector<WriteOutcome> outcomes;
    if (pool_.InFlight() == 0 || !pool_.Take(&outcomes, timeoutMs)) return false;
    for (const WriteOutcome& outcome : outcomes) {
      writing_.erase(outcome.target);
      int code = UnlhaResult::kOk;
      if (outcome.writeFailed) {
        ReportMemberFailure(callback_, nullptr, outcome.name, WriteFailureReason(outcome.error));
        code = UnlhaResult::kCannotWrite;
      } else if (outcome.result != UnlhaResult::kOk) {
        ReportMemberFailure(callback_, nullptr, outcome.name, ExtractFailureReason(outcome.result));
        code = outcome.result;
      }
      Note(outcome.order, code);
    }
    return true;
  }

  void Note(std::uint64_t order, int code) {
    if (code == kInFlight) return;
    anyTaken_ = true;
    if (code != UnlhaResult::kOk && order < failedAt_) {
      failedAt_ = order;
      failure_ = code;
    }
  }

  static constexpr int kInFlight = -1;
  OperationCallback callback_;
  safefs::MemberWriter writer_;
  COverwriteDecision overwrite_;
  const unsigned threads_;
  const DescriptorShare share_;
  CHandleShelf handles_;
  DosTimeConverter times_;
  // The targets of the members whose files are open, in the batch being filled or handed on: one each,
  // as a member waits for one of its target before it.
  std::unordered_set<std::string> writing_;
  Batch batch_;  // opened, not handed on yet
  std::uint64_t batchBytes_ = 0;
  std::uint64_t failedAt_ = UINT64_MAX;
  std::int32_t failure_ = 0;
  bool anyTaken_ = false;
  bool stop_ = false;
  Pool pool_;  // last: its workers end before what they use goes
};

}  // namespace

std::int32_t CLhaAdapter::ExtractItems(const FormatExtractRequest& request) {
  const std::string& path = request.path;
  const bool recreateFolders = request.recreateFolders;
  if (path.empty()) return -1;
  Refresh(path);
  auto archive = UnlhaOpenArchive(path);
  if (!archive) return UnlhaResult::kBadArchive;
  CExtraction extraction(path, request.destination, recreateFolders, request.overwriteMode, callback_, memberThreads_);
  const CSelectionFilter selected(request.selection, request.recurse);
  UnlhaItemInfo item;
  std::uint64_t n = 0;
  int next = UnlhaFindFirst(*archive, item);
  for (; next == 0 && !extraction.Stopped(); next = UnlhaFindNext(*archive, item)) {
    const ArchiveItemRecord record = NamedRecordOf(item);
    const std::string name(record.Name());
    if (name.empty()) continue;
    if (Report(OperationCode::ItemProgress, name, Percent(++n)) != 0) {
      extraction.Finish();  // the members before the stop are written whole
      return UnlhaResult::kStopped;
    }
    if (!selected.Takes(name)) continue;
    extraction.Take(n, item, record);
  }
  std::int32_t result = extraction.Finish();
  if (next != kEndOfList && result <= 0) result = next;  // a damaged header ended the walk
  return result;
}

std::int32_t CLhaAdapter::AddItems(const FormatAddRequest& request) {
  if (request.path.empty()) return UnlhaResult::kBadCommand;
  // Named as the ZIP add names them: a chosen folder keeps its own name.
  const AddSources named = CollectAddSources(request.fileSpec, request.includeList, request.pathMode == 0);
  if (named.sources.empty()) return UnlhaResult::kNotFound;
  UnlhaCommand command{request.newArchive ? "c" : "a", {"-r", "-n1", "-n2", "-d1"}, request.path, {}, {}, {}};
  for (const AddSource& source : named.sources) {
    command.files.push_back(source.diskPath);
    command.storedNames.push_back(source.storedName);
  }
  std::string output;
  std::vector<LeftOutItem> leftOut;
  const int result = Unlha(command, output, &leftOut);
  for (const LeftOutItem& left : leftOut) ReportMemberFailure(callback_, this, left.path, left.reason);
  return result == UnlhaResult::kOk && named.missing > 0 ? UnlhaResult::kNotFound : result;
}

std::int32_t CLhaAdapter::DeleteItems(const std::string& path, const std::string& nameList, std::int32_t /*extra*/) {
  return DeleteItems(path, nameList);
}

std::int32_t CLhaAdapter::AddItems(const std::string& path, const std::string& fileSpec) {
  if (path.empty()) return UnlhaResult::kBadCommand;
  const auto files = ItemNames(fileSpec);
  if (files.empty()) return UnlhaResult::kNotFound;
  std::string output;
  return Unlha(UnlhaCommand{"a", {"-r", "-n1", "-n2", "-d1"}, path, files, {}, {}}, output);
}

std::int32_t CLhaAdapter::DeleteItems(const std::string& path, const std::string& nameList) {
  if (path.empty()) return UnlhaResult::kBadCommand;
  // A quoted item is one member's name, whatever it holds; the others may be patterns.
  UnlhaCommand command{"d", {"-+", "-r", "-n1", "-n2"}, path, {}, {}, {}};
  for (ListItem& item : ParseItemList(nameList).items)
    (item.quoted ? command.wholeNames : command.files).push_back(std::move(item.text));
  if (command.files.empty() && command.wholeNames.empty()) return UnlhaResult::kNotFound;
  std::string output;
  return Unlha(command, output);
}

std::int32_t CLhaAdapter::GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) {
  Refresh(path);
  CopyListingFigures(statistics_, statistics);
  comment.clear();
  return 0;
}

namespace {

// ".LHA" reports LHA, ".LZH" and ".LHZ" report LZH; both are the same format.
const FormatRegistration kRegistration{
    FormatEntry{.probeOrder = ProbeOrder::LHA,
                .extensions = {{".LHA", ArchiveType::LHA}, {".LZH", ArchiveType::LZH}, {".LHZ", ArchiveType::LZH}},
                .reader = &ProcessWideReader<CLhaAdapter>}};

}  // namespace
