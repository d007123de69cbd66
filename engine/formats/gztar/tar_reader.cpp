#include "engine/formats/gztar/tar_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/formats/gztar/gztar_command.h"
#include "engine/formats/link_rules.h"
#include "engine/formats/member_writers.h"
#include "engine/formats/reader_support.h"
#include "platform/gztarkit/tar_format.h"
#include "platform/gztarkit/tar_headers.h"
#include "platform/safefs/file_mode.h"
#include "platform/safefs/member_writer.h"
#include "platform/safefs/safe_destination.h"

namespace {

using gtkit::TarEntry;
using gtkit::TarKind;

int CountEntries(const std::string& path, std::uint32_t& count) {
  count = 0;
  gtkit::TarHeaderWalk walk;
  if (walk.Open(path) == gtkit::kOk) {
    int step;
    while ((step = walk.Next(nullptr)) == gtkit::kOk) ++count;
    if (step == gtkit::TarHeaderWalk::kEnd) return gtkit::kOk;
    count = 0;  // the full reader counts it
  }
  gtkit::TarReader reader;
  int result = reader.Open(path, gtkit::TarReader::Use::Headers);
  if (result != gtkit::kOk) return result;
  TarEntry entry;
  while ((result = reader.Next(entry)) == gtkit::kOk) ++count;
  return result == 1 ? gtkit::kOk : result;
}

// The names of the members, by the quick walk over the headers; none where that walk is not sure of
// the archive.
std::vector<std::string> HeaderNames(const std::string& path) {
  std::vector<std::string> names;
  gtkit::TarHeaderWalk walk;
  if (walk.Open(path) != gtkit::kOk) return names;
  std::string name;
  int step;
  while ((step = walk.Next(&name)) == gtkit::kOk) names.push_back(name);
  if (step != gtkit::TarHeaderWalk::kEnd) names.clear();
  return names;
}

// One extraction. The walk places each member and asks the overwrite question on the caller's thread,
// in the archive's order, and finds where the member's data lies; writers on other threads make the
// files, copy the data and commit them meanwhile. Progress runs ahead of the writing, but every note
// about a member (a failure, a refusal) and its report of completion come after those of the members
// before it. A stop asked at a completion leaves the members already handed over written whole.
class ExtractRun {
 public:
  ExtractRun(const FormatExtractRequest& request, CKitCommand& command)
      : request_(request),
        command_(command),
        writer_(request.destination, safefs::Backslash::NameCharacter, request.recreateFolders),
        writers_([this](CMemberWriters::Outcome& outcome) {
          Done(outcome.name, outcome.error == 0 ? gtkit::kOk : gtkit::WriteFailureCode(outcome.error));
        }) {
    // A file still to be made where a later member wants a folder is made first, as a walk in order
    // would have it.
    writer_.Placer().BeforeNewFolder([this](const std::string& path) { writers_.WaitFor(path); });
  }

  // kOk, or kCancelled (or kTruncated) to end the run; refused and failed entries are counted.
  int Entry(gtkit::TarReader& reader, const TarEntry& entry) {
    if (entry.damaged) {
      writers_.Finish();  // its note comes after those of the members before it
      return Done(entry.name, gtkit::kInvalid);
    }
    int result = gtkit::kOk;
    switch (entry.kind) {
      case TarKind::Folder:
        result = Folder(entry);
        break;
      case TarKind::File:
        result = File(reader, entry);
        break;
      case TarKind::SymbolicLink:
        writers_.Finish();  // the link may replace a file in flight
        result = SymbolicLink(entry);
        break;
      case TarKind::HardLink:
        writers_.Finish();  // the file it shares may be in flight
        result = HardLink(entry);
        break;
      case TarKind::Other:
        result = Refuse(entry, failures_, "a device, a pipe or a socket is not made");
        break;
    }
    return stopped_ ? gtkit::kCancelled : result;
  }
  // Waits for the files in flight; then what the run comes to when every entry was read: a member
  // that would have left the destination outweighs one that could not be written.
  int Finish() {
    writers_.Finish();
    writer_.Finish();
    if (stopped_) return gtkit::kCancelled;
    if (leaving_ > 0) return safefs::kResultLeavesDestination;
    if (diskFull_ > 0) return gtkit::kDiskFull;
    if (damaged_ > 0) return gtkit::kInvalid;
    return failures_ > 0 ? gtkit::kCannotCreate : gtkit::kOk;
  }

 private:
  // The note names the member and why, so the failure's box can say which member it was about.
  int Refuse(const TarEntry& entry, int& counter, const std::string& reason) {
    writers_.Finish();
    ++counter;
    return ReportMemberFailure(command_.Callback(), command_.Sender(), entry.name, reason) == 0 ? gtkit::kOk
                                                                                                : gtkit::kCancelled;
  }
  int RefusePlace(const TarEntry& entry, safefs::Placement placed) {
    return Refuse(entry, placed == safefs::Placement::Refused ? leaving_ : failures_,
                  PlaceFailureReason(placed, writer_.Placer().Error()));
  }
  static std::string LinkLeaves(const TarEntry& entry) {
    return "its link points outside the destination (" + entry.linkTarget + ")";
  }

  int Folder(const TarEntry& entry) {
    if (!request_.recreateFolders) return gtkit::kOk;
    std::string target;
    const safefs::Placement placed = writer_.Place(entry.name, safefs::MemberKind::Folder, target);
    if (placed == safefs::Placement::Placed) writer_.NoteFolder(entry.name, static_cast<std::time_t>(entry.mtime));
    return placed == safefs::Placement::Placed || placed == safefs::Placement::NothingLeft ? gtkit::kOk
                                                                                           : RefusePlace(entry, placed);
  }

  // The target for a non-folder entry, after the overwrite question; empty when it is not written.
  // An earlier member of the same target is written first, so the question sees it as a walk would.
  int Place(const TarEntry& entry, safefs::MemberKind kind, std::string& target) {
    const safefs::Placement placed = writer_.Place(entry.name, kind, target);
    if (placed != safefs::Placement::Placed) {
      target.clear();
      return RefusePlace(entry, placed);  // a name leaving nothing to write under too
    }
    writers_.WaitFor(target);
    if (stopped_) return gtkit::kCancelled;
    // In a folder this run made, only its own members can stand: the first of a name needs no look.
    if (writer_.Placer().FirstNameInNewFolder(target)) return gtkit::kOk;
    switch (command_.ExistingTarget(entry.name, target, &writer_.Placer())) {
      case COverwriteDecision::Verdict::Skip:
        target.clear();
        return gtkit::kOk;
      case COverwriteDecision::Verdict::Fail:
        return gtkit::kCancelled;
      case COverwriteDecision::Verdict::Write:
        writer_.Placer().FirstNameInNewFolder(target);  // a name the user gave it is one of this run's too
        writers_.WaitFor(target);                       // renamed onto one in flight
        return gtkit::kOk;
    }
    return gtkit::kOk;
  }

  int File(gtkit::TarReader& reader, const TarEntry& entry) {
    std::string target;
    const int placed = Place(entry, safefs::MemberKind::File, target);
    if (placed != gtkit::kOk || target.empty()) return placed;
    if (!command_.Status(entry.name, 0)) return gtkit::kCancelled;
    const safefs::MemberMetadata metadata{.mode = safefs::PermissionsUnderUmask(entry.mode, umask_),
                                          .umask = umask_,
                                          .modified = static_cast<std::time_t>(entry.mtime)};
    if (entry.sparse) {
      // Its data comes in pieces: written here, once the members before it are settled.
      writers_.Finish();
      return Done(entry.name, WriteTargetFile(
                                  target, metadata,
                                  [&](const gtkit::ByteSink& sink, const gtkit::HoleSink& hole) {
                                    return reader.ReadData(sink, hole);
                                  },
                                  &writer_));
    }
    CMemberWriters::Member member;
    const int read = reader.DataRange(member.offset, member.size);
    if (read != gtkit::kOk) {
      writers_.Finish();
      return Done(entry.name, read);
    }
    member.name = entry.name;
    member.target = target;
    member.folder = writer_.Placer().FolderOf();
    member.leaf = safefs::TargetLeaf(target);
    member.metadata = metadata;
    member.source = reader.Descriptor();
    writers_.Write(std::move(member));
    return gtkit::kOk;
  }

  // The member's result noted, in member order: kOk, or kCancelled (or kTruncated) to end the run.
  int Done(const std::string& name, int result) {
    if (stopped_) return gtkit::kCancelled;
    if (result != gtkit::kOk && result != gtkit::kCancelled && !command_.Failed(name, result)) {
      stopped_ = true;
      return gtkit::kCancelled;
    }
    if (result == gtkit::kTruncated) return result;
    // A full disk ends this member only: smaller ones after it may still fit; so does damage.
    if (result == gtkit::kDiskFull) ++diskFull_;
    if (result == gtkit::kInvalid) ++damaged_;
    if (result != gtkit::kOk) ++failures_;
    if (command_.Status(name, 100)) return gtkit::kOk;
    stopped_ = true;
    return gtkit::kCancelled;
  }

  int SymbolicLink(const TarEntry& entry) {
    if (!SymbolicLinkStaysInside(request_.destination, PlacedFolder(entry.name, request_.recreateFolders),
                                 entry.linkTarget)) {
      return Refuse(entry, leaving_, LinkLeaves(entry));
    }
    std::string target;
    const int placed = Place(entry, safefs::MemberKind::SymbolicLink, target);
    if (placed != gtkit::kOk || target.empty()) return placed;
    if (!command_.Status(entry.name, 0)) return gtkit::kCancelled;
    if (writer_.MakeSymbolicLink(entry.linkTarget, target, {.modified = static_cast<std::time_t>(entry.mtime)}))
      return gtkit::kOk;
    return LinkFailed(entry);
  }

  // The file the link shares is looked up before anything is made, so a refused link leaves no
  // folders behind.
  int HardLink(const TarEntry& entry) {
    bool leaves = false;
    const std::string source = HardLinkSource(request_.destination, entry.linkTarget, request_.recreateFolders, leaves);
    if (source.empty()) {
      if (leaves) return Refuse(entry, leaving_, LinkLeaves(entry));
      return Refuse(entry, failures_, "the file it links to is not in the destination (" + entry.linkTarget + ")");
    }
    std::string target;
    const int placed = Place(entry, safefs::MemberKind::HardLink, target);
    if (placed != gtkit::kOk || target.empty()) return placed;
    if (!command_.Status(entry.name, 0)) return gtkit::kCancelled;
    if (source == target) return gtkit::kOk;
    if (!writer_.MakeHardLink(source, target)) return LinkFailed(entry);
    return gtkit::kOk;
  }

  int LinkFailed(const TarEntry& entry) {
    ++failures_;
    const std::string reason = std::string("the link cannot be made (") + std::strerror(errno) + ")";
    return ReportMemberFailure(command_.Callback(), command_.Sender(), entry.name, reason) == 0 ? gtkit::kOk
                                                                                                : gtkit::kCancelled;
  }

  const FormatExtractRequest& request_;
  CKitCommand& command_;
  safefs::MemberWriter writer_;
  int leaving_ = 0;
  int failures_ = 0;
  int diskFull_ = 0;
  int damaged_ = 0;       // members whose headers or sparse map are damaged
  bool stopped_ = false;  // the host asked to stop while a member was settled
  // Read once: every member is made under the umask the extraction started with.
  const mode_t umask_ = safefs::ProcessUmask();
  CMemberWriters writers_;  // last: it settles what is in flight before the rest goes
};

}  // namespace

std::string TarModeText(std::uint32_t mode) {
  static const char* const kParts[] = {"R", "W", "X", "r", "w", "x", "oR", "oW", "oX"};
  std::string text;
  for (int i = 0; i < 9; ++i) text += (mode & (0x100u >> i)) ? kParts[i] : "-";
  return text;
}

std::int32_t CTarReader::OpenArchive(const std::string& path, std::uint32_t& count) {
  int result = CountEntries(path, count);
  // An archive cut short or damaged after its first entries is still a TAR: what is whole of it can
  // be listed and extracted, and the damage is reported then.
  if (result != gtkit::kOk && result != gtkit::kInvalid && count > 0) result = gtkit::kOk;
  if (result != gtkit::kOk) count = static_cast<std::uint32_t>(-1);
  return result;
}

// One pass over the headers; the data is skipped, and progress goes by the place in the file.
std::int32_t CTarReader::Walk(const std::string& path, ArchiveItemVector* items, ArchiveInfoRecord& statistics,
                              std::uint32_t& count) {
  statistics.fileCount = statistics.folderCount = 0;
  statistics.totalUncompressedSize = statistics.totalCompressedSize = 0;
  statistics.lowestVersionMadeBy = statistics.lowestVersionNeeded = 10;
  count = 0;
  gtkit::TarReader reader;
  int result = reader.Open(path, gtkit::TarReader::Use::Headers);
  if (result != gtkit::kOk) return result;
  const std::uint64_t size = std::max<std::uint64_t>(reader.FileSize(), 1);
  TarEntry entry;
  int lastPercent = -1;
  for (std::uint32_t i = 0; (result = reader.Next(entry)) == gtkit::kOk; ++i) {
    count = i + 1;
    const bool folder = entry.kind == TarKind::Folder;
    if (folder)
      ++statistics.folderCount;
    else
      ++statistics.fileCount;
    statistics.totalUncompressedSize += entry.size;
    statistics.totalCompressedSize += entry.size;
    if (items == nullptr) continue;
    const int percent = static_cast<int>(std::min<std::uint64_t>(100, 100 * reader.HeaderPosition() / size));
    if (callback_ != nullptr && percent != lastPercent) {
      lastPercent = percent;
      std::int32_t answer = 0;
      if (callback_(OperationCode::FoundItem, FoundItemText(entry.name).c_str(), percent, this, nullptr, 0, 0, nullptr,
                    nullptr, &answer) != 0) {
        return gtkit::kOk;
      }
    }
    ArchiveItemRecord record;
    record.SetName(entry.name);
    record.SetCrc(entry.headerChecksum);
    record.SetMethodText("Stored");
    record.SetRatioText(RatioText(1000));
    record.SetAttributesText(TarModeText(entry.mode));
    record.SetDateTimeText(FormatUnixDateTime(entry.mtime));
    record.folderFlag = folder ? 0x10 : 0;
    record.attributes = entry.mode;
    record.uncompressedSize = record.compressedSize = entry.size;
    record.index = static_cast<std::int32_t>(i);
    items->push_back(std::move(record));
  }
  // A damaged archive keeps the records read before the damage (or around it), and says so in its result.
  if (result != 1) return result;
  return reader.Damaged() ? gtkit::kInvalid : gtkit::kOk;
}

std::int32_t CTarReader::ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) {
  ArchiveInfoRecord statistics;
  return Walk(path, &items, statistics, count);
}

std::int32_t CTarReader::GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) {
  comment.clear();
  std::uint32_t count = 0;
  return Walk(path, nullptr, statistics, count);
}

std::int32_t CTarReader::TestArchive(const std::string& path) {
  std::lock_guard<std::mutex> lock(KitLock());
  CKitCommand command(CKitCommand::Kind::Test, callback_, this, OverwriteMode::Ask);
  // Tar keeps no checksum of the data, so a test walks the headers; where the quick walk is not sure of
  // the archive, the full reader tests it from the start.
  gtkit::TarHeaderWalk walk;
  if (walk.Open(path) == gtkit::kOk) {
    std::string name;
    int step;
    while ((step = walk.Next(&name)) == gtkit::kOk)
      if (!command.Status(name, 0)) return gtkit::kCancelled;
    if (step == gtkit::TarHeaderWalk::kEnd) return gtkit::kOk;
  }
  gtkit::TarReader reader;
  int result = reader.Open(path, gtkit::TarReader::Use::Headers);
  if (result != gtkit::kOk) return result;
  TarEntry entry;
  bool damaged = false;
  while ((result = reader.Next(entry)) == gtkit::kOk) {
    if (!command.Status(entry.name, 0)) return gtkit::kCancelled;
    // Each member's data is looked at as the extraction takes it: a file's place in the archive, the
    // pieces of a sparse one. Damage ends that member only, as it does there.
    int read = gtkit::kOk;
    std::uint64_t offset = 0, size = 0;
    if (entry.damaged) {
      read = gtkit::kInvalid;
    } else if (entry.kind == TarKind::File && entry.sparse) {
      read =
          reader.ReadData([](const unsigned char*, std::size_t) { return true; }, [](std::uint64_t) { return true; });
    } else if (entry.kind == TarKind::File) {
      read = reader.DataRange(offset, size);
    }
    damaged = damaged || read == gtkit::kInvalid;
    if (read != gtkit::kOk && read != gtkit::kInvalid) return read;
  }
  if (result != 1) return result;
  return damaged || reader.Damaged() ? gtkit::kInvalid : gtkit::kOk;
}

std::int32_t CTarReader::ExtractItems(const FormatExtractRequest& request) {
  std::lock_guard<std::mutex> lock(KitLock());
  const CPatternFilter selected(ExtractPatterns(request.selection, request.fileSpec, request.nameList),
                                request.recurse);
  CKitCommand command(CKitCommand::Kind::Extract, callback_, this, request.overwriteMode);
  // The headers are read and the data passed over: the writers copy each member's data from the
  // archive to its file themselves.
  gtkit::TarReader reader;
  int result = reader.Open(request.path, gtkit::TarReader::Use::Headers);
  if (result != gtkit::kOk) return result;
  const std::vector<std::string> names = HeaderNames(request.path);
  std::size_t reached = 0;
  ExtractRun run(request, command);
  TarEntry entry;
  while ((result = reader.Next(entry)) == gtkit::kOk) {
    ++reached;
    if (!selected.Takes(entry.name)) continue;
    result = run.Entry(reader, entry);
    if (result != gtkit::kOk) break;
  }
  const int written = run.Finish();  // the members before the end are written whole
  if (result == gtkit::kCancelled || written == gtkit::kCancelled) return gtkit::kCancelled;
  // An archive cut while it was read ends before members its headers held when the run started:
  // each of them is named.
  for (std::size_t i = reached; i < names.size(); ++i) {
    if (!selected.Takes(names[i])) continue;
    if (ReportMemberFailure(command.Callback(), command.Sender(), names[i], "the archive ends before it") != 0)
      return gtkit::kCancelled;
    if (result == 1) result = gtkit::kTruncated;
  }
  if (result != 1) return result;
  return written == gtkit::kOk && reader.Damaged() ? gtkit::kInvalid : written;
}

namespace {

const FormatRegistration kRegistration{FormatEntry{.probeOrder = ProbeOrder::TAR,
                                                   .extensions = {{".TAR", ArchiveType::TAR}},
                                                   .reader = &ProcessWideReader<CTarReader>}};

}  // namespace
