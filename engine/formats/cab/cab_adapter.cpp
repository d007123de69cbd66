#include "engine/formats/cab/cab_adapter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <memory>

#include "common/utility_kit_text.h"
#include "platform/winbase/dos_time.h"
#include "engine/formats/reader_support.h"
#include "platform/cabkit/cabkit.h"

namespace {

std::string AttributesText(std::uint16_t attributes) {
  std::string text;
  text += (attributes & 0x20) ? 'a' : '-';
  text += (attributes & 0x10) ? 'd' : '-';
  text += '-';
  text += (attributes & 0x04) ? 's' : '-';
  text += (attributes & 0x02) ? 'h' : '-';
  text += (attributes & 0x01) ? 'r' : '-';
  return text;
}

std::int32_t Percent(std::uint64_t done, std::uint32_t count) {
  return static_cast<std::int32_t>(100 * done / (count == 0 ? 1 : count));
}

}  // namespace

// The state of one walk over a cabinet's members.
struct CCabAdapter::Walk {
  CCabAdapter* adapter = nullptr;
  bool listing = false;
  ArchiveItemVector* items = nullptr;
  bool stopped = false;
  std::uint64_t found = 0;

  // Extraction and test.
  bool test = false;
  std::unique_ptr<CMemberPlacer> placer;
  const ItemSelectionVector* selection = nullptr;
  bool recurse = false;
  bool recreateFolders = true;
  std::unique_ptr<COverwriteDecision> overwrite;
  std::uint64_t done = 0;
  int nullSink = -1;
  std::deque<CSafeTargetFile> outputs;  // open, in the order the kit closes them
  DosTimeConverter times;
  bool failed = false;
  bool leaving = false;  // a member refused because it would leave the destination
  const cabkit::Context* context = nullptr;

  // The note that the member failed, with the kit's reason or the system's for a write.
  void Failed(const std::string& name, int writeError) const {
    std::string reason = WriteFailureReason(writeError);
    if (writeError == 0) {
      const std::string error = cabkit::LastError(*context);
      reason = error.rfind(name + ": ", 0) == 0 ? error.substr(name.size() + 2) : error;
    }
    ReportMemberFailure(adapter->callback_, nullptr, name, reason);
  }
};

std::int32_t CCabAdapter::Report(std::uint32_t code, const std::string& text, std::int32_t value) const {
  if (!callback_) return 0;
  std::int32_t answer = 0;
  std::string first = text, second = text;
  return callback_(code, text.c_str(), value, nullptr, nullptr, 0, 0, &first, &second, &answer);
}

std::int32_t CCabAdapter::OpenArchive(const std::string& path, std::uint32_t& count) {
  count = 0;
  auto context = cabkit::Create();
  if (!context) return 1;
  cabkit::CabInfo info;
  if (!cabkit::IsCabinet(*context, path, &info)) return 1;
  count = memberCount_ = info.fileCount;
  return 0;
}

void CCabAdapter::AddListed(const cabkit::CabMember& member, Walk& walk) {
  if (walk.stopped) return;
  ArchiveItemRecord record;
  record.SetName(member.name);
  record.SetMethodText("-lzx-");
  record.SetRatioText(RatioText(0));
  record.SetAttributesText(AttributesText(member.attributes));
  record.SetDateTimeText(
      ReaderSupport::FormatEntryDateTime((static_cast<std::uint32_t>(member.dosDate) << 16) | member.dosTime, true));
  record.uncompressedSize = member.size;
  statistics_.fileCount += 1;
  if (member.attributes & 0x10) statistics_.folderCount += 1;
  statistics_.totalUncompressedSize += member.size;
  if (Report(OperationCode::FoundItem, FoundItemText(member.name), Percent(walk.found++, memberCount_)) != 0) {
    walk.stopped = true;
    return;
  }
  walk.items->push_back(std::move(record));
}

std::int32_t CCabAdapter::ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& /*count*/) {
  NoteListed(path);
  statistics_ = ArchiveInfoRecord{};
  statistics_.lowestVersionMadeBy = statistics_.lowestVersionNeeded = 16;
  Walk walk;
  walk.adapter = this;
  walk.listing = true;
  walk.items = &items;
  auto context = cabkit::Create();
  if (!context || !cabkit::IsCabinet(*context, path, nullptr)) return 1;
  const auto notify = [](cabkit::Notification what, const cabkit::CabMember& member, int, bool,
                         void* user) -> cabkit::CopyAnswer {
    auto& walk = *static_cast<Walk*>(user);
    if (what == cabkit::Notification::CopyFile) walk.adapter->AddListed(member, walk);
    return {};
  };
  if (!cabkit::Copy(*context, path, notify, &walk)) return 1;
  return memberCount_ == 0 ? 1 : 0;
}

std::int32_t CCabAdapter::TestArchive(const std::string& path) {
  return ExtractOrTest({.path = path, .destination = "", .recurse = true}, true);
}

std::int32_t CCabAdapter::ExtractOrTest(const FormatExtractRequest& request, bool testFlag) {
  const std::string& path = request.path;
  const std::string& destination = request.destination;
  const ItemSelectionVector* selection = request.selection;
  const bool recurse = request.recurse;
  const bool recreateFolders = request.recreateFolders;
  const std::int32_t overwriteMode = request.overwriteMode;
  Walk walk;
  walk.adapter = this;
  walk.test = testFlag;
  walk.placer = std::make_unique<CMemberPlacer>(destination, false, recreateFolders);
  walk.selection = selection;
  walk.recurse = recurse;
  walk.recreateFolders = recreateFolders;
  walk.overwrite = std::make_unique<COverwriteDecision>(overwriteMode, OperationCode::EngineOverwrite,
                                                        OverwriteNotice::TargetPathAtTotal, callback_, nullptr);
  auto context = cabkit::Create();
  if (!context || !cabkit::IsCabinet(*context, path, nullptr)) return 1;
  walk.context = context.get();
  if (testFlag) {
    // A test decompresses every member into nothing, so the library checks all of its data.
    walk.nullSink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (walk.nullSink < 0) return 1;
  }
  const auto notify = [](cabkit::Notification what, const cabkit::CabMember& member, int, bool ok,
                         void* user) -> cabkit::CopyAnswer {
    auto& walk = *static_cast<Walk*>(user);
    CCabAdapter& adapter = *walk.adapter;
    if (what == cabkit::Notification::CloseFile) {
      if (!ok) walk.Failed(member.name, cabkit::LastWriteError(*walk.context));
      if (walk.test) {
        walk.failed |= !ok;
        return {};
      }
      CSafeTargetFile& output = walk.outputs.front();
      if (ok) SetFileTimeFromDos(output.Descriptor(), member.dosDate, member.dosTime, walk.times);
      if (!ok || !output.Commit()) {
        if (ok) walk.Failed(member.name, output.Error());
        output.Discard();
        walk.failed = true;
      }
      walk.outputs.pop_front();
      return {};
    }
    const std::int32_t percent = std::min<std::int32_t>(Percent(walk.done, adapter.memberCount_), 1000);
    const bool taken = SelectionTakesItem(walk.selection, member.name, walk.recreateFolders, walk.recurse);
    if (walk.selection && !walk.selection->empty()) walk.done += 1;
    // Every member is reported, so the host can stop a long walk between two members.
    if (adapter.Report(OperationCode::ItemProgress, ItemText("Extracting '%s'...", member.name), percent) != 0)
      return {cabkit::CopyAnswer::Abort};
    if (!taken) return {};
    if (walk.test) return {cabkit::CopyAnswer::WriteTo, walk.nullSink};

    std::string target;
    const int built = walk.placer->Place(member.name, false, target);
    if (built != SafeTarget::kOk) {
      walk.leaving = walk.leaving || built == SafeTarget::kRefused;
      walk.failed = walk.failed || built == SafeTarget::kFolderFailed;
      return {};
    }
    switch (walk.overwrite->Decide(target, {}, walk.placer.get())) {
      case COverwriteDecision::Verdict::Skip:
        return {};
      case COverwriteDecision::Verdict::Fail:
        walk.failed = true;
        return {cabkit::CopyAnswer::Abort};
      case COverwriteDecision::Verdict::Write:
        break;
    }
    const mode_t mode = (member.attributes & 0x01) ? 0444 : 0644;
    CSafeTargetFile& output = walk.outputs.emplace_back();
    if (!walk.placer->OpenFile(output, target, {.mode = mode, .durable = false, .newInPlace = true})) {
      walk.Failed(member.name, output.Error() != 0 ? output.Error() : EIO);
      walk.outputs.pop_back();
      return {cabkit::CopyAnswer::Abort};
    }
    return {cabkit::CopyAnswer::WriteTo, output.Descriptor()};
  };
  const bool copied = cabkit::Copy(*context, path, notify, &walk);
  if (walk.nullSink >= 0) ::close(walk.nullSink);
  if (copied && walk.leaving) return safefs::kResultLeavesDestination;
  return copied && !walk.failed ? 0 : 1;
}

std::int32_t CCabAdapter::ExtractItems(const FormatExtractRequest& request) { return ExtractOrTest(request, false); }

std::int32_t CCabAdapter::GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) {
  ListUnlessCurrent(path);
  statistics_.totalCompressedSize = CUtilityKit::GetFileSizeByName(path) * 97 / 100;
  CopyReaderStatistics(statistics_, statistics);
  comment.clear();
  return 0;
}

namespace {

const FormatRegistration kRegistration{FormatEntry{.probeOrder = ProbeOrder::CAB,
                                                   .extensions = {{".CAB", ArchiveType::CAB}},
                                                   .reader = &ProcessWideReader<CCabAdapter>}};

}  // namespace
