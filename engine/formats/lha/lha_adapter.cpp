#include "engine/formats/lha/lha_adapter.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/winbase/dos_time.h"
#include "platform/winbase/item_list.h"
#include "platform/winbase/worker_pool.h"
#include "engine/formats/reader_support.h"
#include "platform/unlha/unlha.h"

namespace {

// The record of one item: the name without one leading "/" (then flagged as absolute) and without a
// folder's closing "/", and the texts the host shows.
ArchiveItemRecord RecordOf(const UnlhaItemInfo& item) {
  ArchiveItemRecord record;
  std::string name = item.name;
  if (name.size() > 1 && name.front() == '/') {
    name.erase(0, 1);
    record.reservedFlag = 1;
  }
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  record.SetName(name);
  record.SetCrc(item.crc);
  record.SetMethodText(item.methodText);
  // The ratio shows the space saved.
  record.SetRatioText(RatioText(item.ratio < 1000 ? 1000 - item.ratio : 1000));
  record.SetAttributesText(item.attributeText);
  record.SetDateTimeText(
      ReaderSupport::FormatEntryDateTime((static_cast<std::uint32_t>(item.dosDate) << 16) | item.dosTime, true));
  record.folderFlag = item.folder ? 0x10 : 0;
  record.uncompressedSize = item.originalSize;
  record.compressedSize = item.compressedSize;
  return record;
}

// Handles of one archive for the test's workers: a test takes a free one or opens another.
class CHandleShelf {
 public:
  explicit CHandleShelf(std::string path) : path_(std::move(path)) {}

  // The layer's result of decoding the member whose header starts at `position`.
  int Test(std::uint64_t position) {
    UnlhaArchiveHandle handle = Take();
    if (!handle) return UnlhaResult::kBadArchive;
    UnlhaItemInfo item;
    int result = UnlhaFindAt(*handle, position, item);
    if (result == 0) result = UnlhaExtractMem(*handle, [](const std::uint8_t*, std::size_t) { return true; });
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(handle));
    return result;
  }

 private:
  UnlhaArchiveHandle Take() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        UnlhaArchiveHandle handle = std::move(free_.back());
        free_.pop_back();
        return handle;
      }
    }
    return UnlhaOpenArchive(path_);
  }

  const std::string path_;
  std::mutex mutex_;
  std::vector<UnlhaArchiveHandle> free_;
};

}  // namespace

// The state of one test or extraction walk.
struct CLhaAdapter::Member {
  CUnlhaArchive* archive = nullptr;
  std::unique_ptr<CMemberPlacer> placer;
  std::unique_ptr<COverwriteDecision> overwrite;
  bool stop = false;
};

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
  return ExtractItems(path, "", nullptr, true, true, true, OverwriteMode::Ask);
}

// Members decode on worker threads, a few ahead of the walk, and finish in any order; the reports
// and the result are those of a walk in order: a report before each member, the first failure wins.
std::int32_t CLhaAdapter::TestMembers(const std::string& path) {
  auto archive = UnlhaOpenArchive(path);
  if (!archive) return UnlhaResult::kBadArchive;
  struct Task {
    std::uint64_t order, position;
  };
  struct Outcome {
    std::uint64_t order = 0;
    int result = UnlhaResult::kOk;
  };
  using Pool = WorkerPool<Task, Outcome>;
  CHandleShelf handles(path);
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  Pool pool(threads, ResultOrder::Completion, [&handles](Task& task) {
    return Outcome{task.order, handles.Test(task.position)};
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
    const ArchiveItemRecord record = RecordOf(item);
    const std::string name(record.Name());
    if (name.empty()) continue;
    if (Report(OperationCode::ItemProgress, name, Percent(++n)) != 0) {
      pool.Discard();
      return UnlhaResult::kStopped;
    }
    if (item.folder || item.link) continue;
    pool.Submit(Task{n, item.position});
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
    default:
      return "the archive cannot be read";
  }
}

}  // namespace

std::int32_t CLhaAdapter::ExtractOne(Member& member, const UnlhaItemInfo& item, const ArchiveItemRecord& record) {
  if (item.link) {
    // Passed over before anything is placed, so no folder of it is made either.
    if (ReportMemberFailure(callback_, nullptr, record.Name(),
                            "it is a symbolic link, and links are not made from LHA archives") != 0)
      member.stop = true;
    return UnlhaResult::kOk;
  }
  std::string target;
  const int built = member.placer->Place(record.Name(), item.folder, target);
  if (built == SafeTarget::kNothingLeft) return UnlhaResult::kOk;
  if (built == SafeTarget::kRefused) return safefs::kResultLeavesDestination;
  if (built != SafeTarget::kOk) return UnlhaResult::kCannotWrite;
  if (item.folder) return UnlhaResult::kOk;
  switch (member.overwrite->Decide(target)) {
    case COverwriteDecision::Verdict::Skip:
      return UnlhaResult::kOk;
    case COverwriteDecision::Verdict::Fail:
      member.stop = true;
      return UnlhaResult::kStopped;
    case COverwriteDecision::Verdict::Write:
      break;
  }
  CSafeTargetFile output;
  const auto cannotWrite = [&] {
    ReportMemberFailure(callback_, nullptr, record.Name(), WriteFailureReason(output.Error()));
    return UnlhaResult::kCannotWrite;
  };
  if (!member.placer->OpenFile(output, target, {(item.attributes & 0x01) ? 0444 : 0644, false})) return cannotWrite();
  bool writeFailed = false;
  const int result = UnlhaExtractMem(*member.archive, [&](const std::uint8_t* data, std::size_t size) {
    writeFailed = !output.Write(data, size);
    return !writeFailed;
  });
  if (result != UnlhaResult::kOk) {
    if (writeFailed) return cannotWrite();
    output.Discard();
    ReportMemberFailure(callback_, nullptr, record.Name(), ExtractFailureReason(result));
    return result;
  }
  SetFileTimeFromDos(output.Descriptor(), item.dosDate, item.dosTime);
  if (!output.Commit()) return cannotWrite();
  return UnlhaResult::kOk;
}

std::int32_t CLhaAdapter::ExtractItems(const std::string& path, const std::string& destination,
                                       const ItemSelectionVector* selection, bool recurse, bool recreateFolders,
                                       bool testFlag, std::int32_t overwriteMode) {
  if (path.empty()) return -1;
  Refresh(path);
  if (testFlag) return TestMembers(path);
  auto archive = UnlhaOpenArchive(path);
  if (!archive) return UnlhaResult::kBadArchive;
  Member member;
  member.archive = archive.get();
  member.placer = std::make_unique<CMemberPlacer>(destination, false, recreateFolders);
  member.overwrite = std::make_unique<COverwriteDecision>(overwriteMode, OperationCode::EngineOverwrite,
                                                          OverwriteNotice::TargetPathAtTotal, callback_, nullptr);
  // The worst outcome wins: -1 until an item is taken, 0 while all go well, else the first failure.
  std::int32_t result = -1;
  UnlhaItemInfo item;
  std::uint64_t n = 0;
  int next = UnlhaFindFirst(*archive, item);
  for (; next == 0 && !member.stop; next = UnlhaFindNext(*archive, item)) {
    const ArchiveItemRecord record = RecordOf(item);
    const std::string name(record.Name());
    if (name.empty()) continue;
    if (Report(OperationCode::ItemProgress, name, Percent(++n)) != 0) return UnlhaResult::kStopped;
    if (!SelectionTakesItem(selection, name, recreateFolders, recurse)) continue;
    const std::int32_t one = ExtractOne(member, item, record);
    if (one != UnlhaResult::kOk && result <= 0) result = one;
    if (one == UnlhaResult::kOk && result < 0) result = 0;
  }
  if (next != kEndOfList && result <= 0) result = next;  // a damaged header ended the walk
  return result;
}

std::int32_t CLhaAdapter::ExtractItems(const FormatExtractRequest& request) {
  return ExtractItems(request.path, request.destination, request.selection, request.recurse, request.recreateFolders,
                      false, request.overwriteMode);
}

std::int32_t CLhaAdapter::AddItems(const FormatAddRequest& request) { return AddItems(request.path, request.fileSpec); }

std::int32_t CLhaAdapter::DeleteItems(const std::string& path, const std::string& nameList, std::int32_t /*extra*/) {
  return DeleteItems(path, nameList);
}

std::int32_t CLhaAdapter::AddItems(const std::string& path, const std::string& fileSpec) {
  if (path.empty()) return UnlhaResult::kBadCommand;
  const auto files = ItemNames(fileSpec);
  if (files.empty()) return UnlhaResult::kNotFound;
  std::string output;
  return Unlha(UnlhaCommand{"a", {"-r", "-n1", "-n2", "-d1"}, path, files}, output);
}

std::int32_t CLhaAdapter::DeleteItems(const std::string& path, const std::string& nameList) {
  if (path.empty()) return UnlhaResult::kBadCommand;
  const auto names = ItemNames(nameList);
  if (names.empty()) return UnlhaResult::kNotFound;
  std::string output;
  return Unlha(UnlhaCommand{"d", {"-+", "-r", "-n1", "-n2"}, path, names}, output);
}

std::int32_t CLhaAdapter::GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) {
  Refresh(path);
  CopyReaderStatistics(statistics_, statistics);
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
