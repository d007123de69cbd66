/*
 * Lists, tests and extracts cabinets by answering the notifications that cabkit::Copy sends for
 * each member. A Walk holds the state of one such pass and reaches the callbacks through their
 * user pointer. Listing turns members into records and adds up statistics_, while extraction takes
 * a member through Start, Place and Open, and later Close. A test uses the same path but answers
 * with one shared descriptor for /dev/null instead of placing files. OpenArchive sets
 * memberCount_, which the percentages and the final check in ListItems rely on, so it has to come
 * first.
 */
#include "engine/formats/cab/cab_adapter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>

#include "common/utility/utility_kit_text.h"
#include "platform/winbase/dos_time.h"
#include "engine/formats/reader_support.h"
#include "platform/cabkit/cabkit.h"
#include "platform/safefs/member_writer.h"
#include "platform/winbase/descriptors.h"

namespace {

// The third column is a fixed dash. Attributes 0x21 give "a----r".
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

// The 64-bit done keeps the product from overflowing 32 bits, and a count of zero divides by 1.
// One of three members gives 33.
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
  std::unique_ptr<safefs::MemberWriter> writer;
  // Not owned; it belongs to the request and must outlive the walk.
  const ItemSelectionVector* selection = nullptr;
  CSelectionFilter selected{nullptr, false};
  std::unique_ptr<COverwriteDecision> overwrite;
  std::uint64_t done = 0;
  // Opened once for a whole test and shared by its members; -1 when extracting.
  int nullSink = -1;
  // A deque, because adding or removing at either end leaves references to the other open files
  // valid.
  std::deque<safefs::AtomicFile> outputs;  // open, in the order the kit closes them
  // Holds one target only, so a waiting member must be offered again before another one gets as
  // far as Place.
  std::optional<std::string> decided;      // the target of a member that waits for a descriptor
  DosTimeConverter times;
  // Kept apart from leaving, since the two lead to different results in ExtractOrTest.
  bool failed = false;
  bool leaving = false;  // a member refused because it would leave the destination
  // Must be set before a failure is reported, because Failed and Close read the kit's errors
  // through it.
  const cabkit::Context* context = nullptr;

  // The note that the member failed, with the kit's reason or the system's for a write.
  void Failed(const std::string& name, int writeError) const {
    // An error of 0 means the system reported no write failure, so the kit's own message is used
    // instead. Its leading "name: " is cut off, because the name is passed to ReportMemberFailure
    // separately.
    std::string reason = WriteFailureReason(writeError);
    if (writeError == 0) {
      const std::string error = cabkit::LastError(*context);
      reason = error.rfind(name + ": ", 0) == 0 ? error.substr(name.size() + 2) : error;
    }
    ReportMemberFailure(adapter->callback_, nullptr, name, reason);
  }

  // The member's mode and time, as its file gets them.
  safefs::MemberMetadata Metadata(const cabkit::CabMember& member) {
    // The read-only bit takes away the owner's write permission; the other attribute bits have no
    // effect on the mode.
    return {.mode = (member.attributes & 0x01) ? 0444 : 0644, .modified = times.ToUnix(member.dosDate, member.dosTime)};
  }

  cabkit::CopyAnswer Start(const cabkit::CabMember& member);
  cabkit::CopyAnswer Place(const cabkit::CabMember& member);
  cabkit::CopyAnswer Open(const cabkit::CabMember& member);
  void Close(const cabkit::CabMember& member, bool ok);
};

cabkit::CopyAnswer CCabAdapter::Walk::Start(const cabkit::CabMember& member) {
  const std::int32_t percent = std::min<std::int32_t>(Percent(done, adapter->memberCount_), 1000);
  const bool taken = selected.Takes(member.name);
  if (selection && !selection->empty()) done += 1;
  // Every member is reported, so the host can stop a long walk between two members.
  if (adapter->Report(OperationCode::ItemProgress, ItemText("Extracting '%s'...", member.name), percent) != 0)
    return {cabkit::CopyAnswer::Abort};
  // A member outside the selection gets the default answer, the same one that listing gives for
  // each member.
  if (!taken) return {};
  if (test) return {cabkit::CopyAnswer::WriteTo, nullSink};
  return Place(member);
}

// Settles where the member goes and whether an existing file may be replaced, then hands over to
// Open. It can run twice for one member, when the first try ended in Wait before a target was
// decided.
cabkit::CopyAnswer CCabAdapter::Walk::Place(const cabkit::CabMember& member) {
  std::string target;
  safefs::MemberPlacer& placer = writer->Placer();
  const safefs::Placement placed = writer->Place(member.name, safefs::MemberKind::File, target);
  if (placed != safefs::Placement::Placed) {
    const int error = placer.Error();
    // Waiting helps only while this walk has files open whose closing will free descriptors. With
    // none open, the shortage counts as a plain failure.
    if (placed == safefs::Placement::FolderFailed && TooManyOpen(error) && !outputs.empty())
      return {cabkit::CopyAnswer::Wait};
    // A refused member sets leaving but not failed, so that the caller can tell it from a member
    // that could not be written.
    leaving = leaving || placed == safefs::Placement::Refused;
    failed = failed || placed != safefs::Placement::Refused;
    ReportMemberFailure(adapter->callback_, nullptr, member.name, PlaceFailureReason(placed, error));
    return {};
  }
  // In a folder this extraction made, only its own members can stand: the first of a name needs no look.
  if (!placer.FirstNameInNewFolder(target)) {
    switch (overwrite->Decide(target, {}, &placer)) {
      case COverwriteDecision::Verdict::Skip:
        return {};
      case COverwriteDecision::Verdict::Fail:
        failed = true;
        return {cabkit::CopyAnswer::Abort};
      case COverwriteDecision::Verdict::Write:
        placer.FirstNameInNewFolder(target);  // a name the question gave it is one of this run's too
        break;
    }
  }
  // Stored before Open, which reads it from here. If Open answers Wait it stays set, and the retry
  // does not ask about overwriting again.
  decided = std::move(target);
  return Open(member);
}

// Opens the file for the decided target, and is called again directly when the kit retries a
// member that had to wait.
cabkit::CopyAnswer CCabAdapter::Walk::Open(const cabkit::CabMember& member) {
  safefs::AtomicFile& output = outputs.emplace_back();
  if (!writer->Open(output, *decided, Metadata(member))) {
    // Copied out now because pop_back destroys output. EIO stands in for a missing code, since
    // Failed would take 0 as a sign to use the kit's message.
    const int error = output.Error() != 0 ? output.Error() : EIO;
    outputs.pop_back();
    // Checked after pop_back, so outputs counts only the files of earlier members. decided is kept
    // here for the retry.
    if (TooManyOpen(error) && !outputs.empty()) return {cabkit::CopyAnswer::Wait};
    decided.reset();
    // The member fails alone (a full disk may leave room for smaller ones); the rest are tried, each
    // named when it cannot be made either.
    Failed(member.name, error);
    failed = true;
    return {cabkit::CopyAnswer::Skip};
  }
  // Cleared so that a later member's retry cannot pick up this target.
  decided.reset();
  return {cabkit::CopyAnswer::WriteTo, output.Descriptor()};
}

// Finishes the oldest open file, so closes must arrive in the order the files were opened. A file
// is committed only if the kit reports success; otherwise it is discarded, and the walk goes on to
// other members.
void CCabAdapter::Walk::Close(const cabkit::CabMember& member, bool ok) {
  if (!ok) Failed(member.name, cabkit::LastWriteError(*context));
  if (test) {
    failed |= !ok;
    return;
  }
  safefs::AtomicFile& output = outputs.front();
  if (!ok || !safefs::CommitMemberFile(output, Metadata(member))) {
    // Only a failed commit is reported here, as a failure from the kit was already reported above.
    if (ok) Failed(member.name, output.Error());
    output.Discard();
    failed = true;
  }
  outputs.pop_front();
}

// Nonzero means the host wants to stop; without a callback the work simply goes on. The callback's
// two string arguments are copies, so changes to them do not reach the caller's text, and answer
// is dropped.
std::int32_t CCabAdapter::Report(std::uint32_t code, const std::string& text, std::int32_t value) const {
  if (!callback_) return 0;
  std::int32_t answer = 0;
  std::string first = text, second = text;
  return callback_(code, text.c_str(), value, nullptr, nullptr, 0, 0, &first, &second, &answer);
}

std::int32_t CCabAdapter::OpenArchive(const std::string& path, std::uint32_t& count) {
  // Set first, so that a failed open leaves the caller with zero.
  count = 0;
  auto context = cabkit::Create();
  if (!context) return 1;
  cabkit::CabInfo info;
  if (!cabkit::IsCabinet(*context, path, &info)) return 1;
  count = memberCount_ = info.fileCount;
  return 0;
}

void CCabAdapter::AddListed(const cabkit::CabMember& member, Walk& walk) {
  // Listing does not abort the kit's pass, so members that still arrive after the host has stopped
  // are ignored here.
  if (walk.stopped) return;
  ArchiveItemRecord record;
  record.SetName(member.name);
  record.SetMethodText("-lzx-");
  record.SetRatioText(RatioText(0));
  record.SetAttributesText(AttributesText(member.attributes));
  // The DOS date goes in the high half and the time in the low half: 0x5A21 and 0x6000 make
  // 0x5A216000.
  record.SetDateTimeText(
      ReaderSupport::FormatEntryDateTime((static_cast<std::uint32_t>(member.dosDate) << 16) | member.dosTime, true));
  record.uncompressedSize = member.size;
  statistics_.fileCount += 1;
  if (member.attributes & 0x10) statistics_.folderCount += 1;
  statistics_.totalUncompressedSize += member.size;
  // The percentage uses the count before this member, so four members report 0, 25, 50 and 75.
  if (Report(OperationCode::FoundItem, FoundItemText(member.name), Percent(walk.found++, memberCount_)) != 0) {
    walk.stopped = true;
    return;
  }
  walk.items->push_back(std::move(record));
}

std::int32_t CCabAdapter::ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& /*count*/) {
  NoteListed(path);
  // Starts from empty figures, because AddListed only adds and a second listing would otherwise
  // count twice.
  statistics_ = ArchiveInfoRecord{};
  statistics_.lowestVersionMadeBy = statistics_.lowestVersionNeeded = 16;
  Walk walk;
  walk.adapter = this;
  walk.listing = true;
  walk.items = &items;
  auto context = cabkit::Create();
  if (!context || !cabkit::IsCabinet(*context, path, nullptr)) return 1;
  // The lambda captures nothing and finds its walk through user. Notifications other than CopyFile
  // need no work in a listing.
  const auto notify = [](cabkit::Notification what, const cabkit::CabMember& member, int, bool,
                         void* user) -> cabkit::CopyAnswer {
    auto& walk = *static_cast<Walk*>(user);
    if (what == cabkit::Notification::CopyFile) walk.adapter->AddListed(member, walk);
    return {};
  };
  if (!cabkit::Copy(*context, path, notify, &walk)) return 1;
  // A cabinet without members counts as a failed listing.
  return memberCount_ == 0 ? 1 : 0;
}

std::int32_t CCabAdapter::TestArchive(const std::string& path) {
  return ExtractOrTest({.path = path, .destination = "", .recurse = true}, true);
}

// Returns 0 on success, kResultLeavesDestination if the pass completed but a member was refused,
// and 1 for other failures.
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
  walk.writer = std::make_unique<safefs::MemberWriter>(destination, safefs::Backslash::NameCharacter, recreateFolders);
  walk.selection = selection;
  walk.selected = CSelectionFilter(selection, recurse);
  walk.overwrite = std::make_unique<COverwriteDecision>(overwriteMode, OperationCode::EngineOverwrite,
                                                        OverwriteNotice::TargetPathAtTotal, callback_, nullptr);
  auto context = cabkit::Create();
  if (!context || !cabkit::IsCabinet(*context, path, nullptr)) return 1;
  // Borrowed from the local context, which stays alive until the copy is over.
  walk.context = context.get();
  if (testFlag) {
    // A test decompresses every member into nothing, so the library checks all of its data.
    walk.nullSink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (walk.nullSink < 0) return 1;
  }
  const auto notify = [](cabkit::Notification what, const cabkit::CabMember& member, int, bool ok,
                         void* user) -> cabkit::CopyAnswer {
    auto& walk = *static_cast<Walk*>(user);
    switch (what) {
      case cabkit::Notification::CopyFile:
        return walk.Start(member);
      case cabkit::Notification::CopyFileAgain:
        // A decided target means that only opening the file had to wait. Without one the shortage
        // came while making a folder, so placing starts over.
        return walk.decided ? walk.Open(member) : walk.Place(member);
      case cabkit::Notification::CloseFile:
        walk.Close(member, ok);
        break;
    }
    return {};
  };
  const bool copied = cabkit::Copy(*context, path, notify, &walk);
  // A bare descriptor has no owner to close it, so a return added between the open and this line
  // would have to close it too.
  if (walk.nullSink >= 0) ::close(walk.nullSink);
  // Tested before failed, so a refused member decides the result even when others could not be
  // written.
  if (copied && walk.leaving) return safefs::kResultLeavesDestination;
  return copied && !walk.failed ? 0 : 1;
}

std::int32_t CCabAdapter::ExtractItems(const FormatExtractRequest& request) { return ExtractOrTest(request, false); }

std::int32_t CCabAdapter::GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) {
  ListUnlessCurrent(path);
  // An estimate, 97 percent of the file's size: 1000000 bytes give 970000. Multiplying first keeps
  // the integer division from losing more than a fraction.
  statistics_.totalCompressedSize = CUtilityKit::GetFileSizeByName(path) * 97 / 100;
  CopyListingFigures(statistics_, statistics);
  comment.clear();
  return 0;
}

namespace {

const FormatRegistration kRegistration{FormatEntry{.probeOrder = ProbeOrder::CAB,
                                                   .extensions = {{".CAB", ArchiveType::CAB}},
                                                   .reader = &ProcessWideReader<CCabAdapter>}};

}  // namespace
