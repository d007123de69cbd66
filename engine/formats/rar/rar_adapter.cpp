/*
 * Reads RAR archives through a library reached by function pointers: counts, lists, tests and
 * extracts their items. Every walk opens a handle with Open, then alternates readHeaderEx and
 * processFile, because the next header is reached only once the current item has been processed,
 * if only by skipping it. The library calls back into OnLibraryMessage for passwords and for item
 * data. Extraction never lets the library write files: it runs each item as a test and takes the
 * bytes through data_ into the member writer. The password, the item count and the last listing's
 * figures are kept in the adapter between calls, so one adapter serves one operation at a time.
 */
#include "engine/formats/rar/rar_adapter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "common/utility/utility_kit_text.h"
#include "engine/formats/link_rules.h"
#include "engine/formats/reader_support.h"
#include "platform/safefs/file_mode.h"
#include "platform/safefs/safe_destination.h"

namespace {

constexpr std::size_t kCommentBufferSize = 16384;

// The method arrives as a character code, not a number: '3' (51) gives index 3, "Normal(m3)". A
// code outside '0' to '5' gives an empty text instead of reading past the table.
std::string MethodText(std::uint32_t method) {
  static const char* const kNames[] = {"Stored(m0)", "Fastest(m1)", "Fast(m2)", "Normal(m3)", "Good(m4)", "Best(m5)"};
  return method >= '0' && method <= '5' ? kNames[method - '0'] : "";
}

// Each flag keeps its own column, so the text is eight characters long whatever is set: 0x21 gives
// "a----r" and two spaces. ListItems adds the 0x8000 bit itself for items whose header flag 0x04
// is set.
std::string AttributesText(std::uint32_t attributes) {
  std::string text;
  text += (attributes & 0x20) ? 'a' : '-';
  text += (attributes & 0x10) ? 'd' : '-';
  text += (attributes & 0x08) ? 'v' : '-';
  text += (attributes & 0x04) ? 's' : '-';
  text += (attributes & 0x02) ? 'h' : '-';
  text += (attributes & 0x01) ? 'r' : '-';
  text += (attributes & 0x8000) ? 'E' : ' ';
  text += (attributes & 0x10000) ? 'L' : ' ';
  return text;
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 5 give 4294967301.
std::uint64_t Join(std::uint32_t low, std::uint32_t high) { return static_cast<std::uint64_t>(high) << 32 | low; }

// The two refusals end differently in ExtractItems: Leaves makes the run return
// kResultLeavesDestination, while CannotMake counts as a failed item and by itself gives
// kRarCreateError.
enum class LinkVerdict { Make, Leaves, CannotMake };

// Whether a link item may be made at its place: a symbolic link when its target stays inside the
// destination; a hard link or copy when the file it repeats was extracted inside it (source names it).
LinkVerdict JudgeLink(const std::string& destination, const RARHeaderDataEx& header, bool recreateFolders,
                      std::string& source) {
  // Only a view into the header, which the next readHeaderEx overwrites; it must not outlive this
  // call.
  const std::string_view target = header.RedirName;
  if (header.RedirType == RAR_REDIR_HARDLINK || header.RedirType == RAR_REDIR_FILECOPY) {
    bool leaves = false;
    // An empty source means no link can be made, and only then does leaves matter: it tells a
    // target outside the destination from one that is merely not available.
    source = HardLinkSource(destination, target, recreateFolders, leaves);
    if (!source.empty()) return LinkVerdict::Make;
    return leaves ? LinkVerdict::Leaves : LinkVerdict::CannotMake;
  }
  // Checked before the containment question, so that a link without a target is reported as one
  // that cannot be made and not as an unsafe one.
  if (target.empty()) return LinkVerdict::CannotMake;
  // A relative target counts from the folder the link lands in, and that folder depends on
  // recreateFolders; the value passed here has to be the one the writer places items with.
  return SymbolicLinkStaysInside(destination, PlacedFolder(header.FileName, recreateFolders), target)
             ? LinkVerdict::Make
             : LinkVerdict::Leaves;
}

// Why the library failed an item; an item that goes on in a missing volume names it.
std::string FailureText(int result, const RARHeaderDataEx& header) {
  if (result == kRarMissingVolume) return std::string(RarResultText(result)) + " " + header.NextVolume;
  return RarResultText(result);
}

// The walk ended at a volume that cannot be opened after one that ends between items: what it holds
// is not known, so the set is named instead of its items.
std::string UnreadVolumeText(const RARHeaderDataEx& header) {
  return std::string("Skipping the items from ") + header.NextVolume + " on: the volume cannot be opened";
}

// Wipes the password when an operation ends, however it ends.
struct PasswordScope {
  std::string& password;
  // Wiping at the start as well means no operation begins with an earlier password, so
  // OnLibraryMessage asks again for each operation that needs one.
  explicit PasswordScope(std::string& p) : password(p) { Wipe(); }
  ~PasswordScope() { Wipe(); }
  void Wipe() {
    // clear() only sets the length to zero, so the characters are overwritten first, while the
    // size still covers them.
    std::fill(password.begin(), password.end(), '\0');
    password.clear();
  }
};

}  // namespace

// One missing export leaves loaded_ false. Open then returns null before touching the library, and
// the operation that called it returns 1.
CRarAdapter::CRarAdapter(RarLibraryExports library) : library_(library) {
  // The callback is no option: an extraction takes every item's data through it.
  loaded_ = library_.openArchiveEx && library_.closeArchive && library_.readHeaderEx && library_.processFile &&
            library_.setCallback;
}

// Zero means go on, and is also the answer when there is no callback. The callback may write to
// the two strings and the answer, but they are copies dropped on return; only its return value
// counts.
std::int32_t CRarAdapter::Report(std::uint32_t code, const std::string& text, std::int32_t value, std::int32_t first,
                                 std::int32_t second) const {
  if (!callback_) return 0;
  std::int32_t answer = 0;
  std::string firstOut = text, secondOut = text;
  return callback_(code, text.c_str(), value, nullptr, nullptr, first, second, &firstOut, &secondOut, &answer);
}

// The product is taken in 64 bits, as 100 * n would wrap in 32 bits for n above 42949672. Item 3
// of 8 gives 37. An item count of zero is replaced by 1 to avoid dividing by zero.
std::int32_t CRarAdapter::Percent(std::uint32_t n) const {
  return static_cast<std::int32_t>(100ull * n / (itemCount_ == 0 ? 1 : itemCount_));
}

// Open registers this with the adapter's address as userData, so the adapter must stay where it is
// while a handle is open. A return of -1 tells the library to stop, 0 to go on.
int CRarAdapter::OnLibraryMessage(std::uint32_t message, std::intptr_t userData, std::intptr_t p1, std::intptr_t p2) {
  auto& adapter = *reinterpret_cast<CRarAdapter*>(userData);
  if (message == UCM_PROCESSDATA) {
    const auto* data = reinterpret_cast<const char*>(p1);
    // With no data_ set, as in TestArchive, the blocks are accepted and dropped. A false from
    // data_ becomes -1, which is how a failed open or write in WriteItem stops the item.
    return !adapter.data_ || adapter.data_(data, static_cast<std::size_t>(p2)) ? 0 : -1;
  }
  if (message != UCM_NEEDPASSWORD) return 0;
  // Asked only while no password is held, so one answer serves all later items of the operation.
  // Without a callback the library is handed an empty password.
  if (adapter.password_.empty() && adapter.callback_) {
    std::string scratch;
    std::int32_t answer = 0;
    if (adapter.callback_(OperationCode::PasswordRequest, nullptr, 0, nullptr, nullptr, 0, 0, &adapter.password_,
                          &scratch, &answer) != 0 ||
        answer == OperationAnswer::Cancel)
      return -1;
  }
  auto* buffer = reinterpret_cast<char*>(p1);
  const auto size = static_cast<std::size_t>(p2);
  // A size of zero would make size - 1 below wrap to a huge value.
  if (!buffer || size == 0) return -1;
  // One byte is kept for the closing zero: with room for 128 bytes, a longer password is cut to
  // 127.
  const std::size_t length = std::min(adapter.password_.size(), size - 1);
  std::copy_n(adapter.password_.data(), length, buffer);
  buffer[length] = '\0';
  return 0;
}

// The caller owns the handle returned and must close it. Null covers an unloaded library, no
// handle and an archive opened with an error alike.
RarHandle CRarAdapter::Open(const std::string& path, std::uint32_t mode, std::string* comment) {
  if (!loaded_) return nullptr;
  // Zero-filled, so that the test of its first character below holds even when the library writes
  // no comment.
  std::vector<char> buffer(kCommentBufferSize, '\0');
  RAROpenArchiveDataEx data;
  data.ArcName = path.c_str();
  data.OpenMode = mode;
  data.CmtBuf = buffer.data();
  data.CmtBufSize = static_cast<std::uint32_t>(buffer.size());
  RarHandle handle = library_.openArchiveEx(&data);
  if (!handle) return nullptr;
  // A handle can come back together with an error; it is closed here because the caller sees only
  // null.
  if (data.OpenResult != 0) {
    library_.closeArchive(handle);
    return nullptr;
  }
  library_.setCallback(handle, &CRarAdapter::OnLibraryMessage, reinterpret_cast<std::intptr_t>(this));
  if (comment && buffer[0] != '\0') *comment = buffer.data();
  return handle;
}

// The count is taken by walking the whole archive, and Percent relies on it afterwards. A walk cut
// short by an error still returns 0, with the items counted so far.
std::int32_t CRarAdapter::OpenArchive(const std::string& path, std::uint32_t& count) {
  PasswordScope scope(password_);
  itemCount_ = 0;
  count = 0;
  RarHandle handle = Open(path, RAR_OM_LIST, nullptr);
  if (!handle) return 1;
  RARHeaderDataEx header;
  std::uint32_t items = 0;
  while (library_.readHeaderEx(handle, &header) == 0 && library_.processFile(handle, RAR_SKIP, nullptr, nullptr) == 0)
    ++items;
  library_.closeArchive(handle);
  count = itemCount_ = items;
  return 0;  // an archive of service headers only (a comment, a recovery record) holds no item
}

std::int32_t CRarAdapter::ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& /*count*/) {
  PasswordScope scope(password_);
  NoteListed(path);
  comment_.clear();
  statistics_ = ArchiveInfoRecord{};
  statistics_.lowestVersionMadeBy = 30;
  statistics_.lowestVersionNeeded = 20;
  // The caller's vector may already hold items, so whether this call added one is judged against
  // its starting size.
  const std::size_t before = items.size();
  RarHandle handle = Open(path, RAR_OM_LIST, &comment_);
  if (!handle) return 1;
  RARHeaderDataEx header;
  bool stopped = false;
  for (std::uint32_t n = 1; library_.readHeaderEx(handle, &header) == 0; ++n) {
    const bool folder = (header.FileAttr & 0x10) != 0 || (header.Flags & 0x20) != 0;
    const std::uint64_t packed = Join(header.PackSize, header.PackSizeHigh);
    const std::uint64_t unpacked = Join(header.UnpSize, header.UnpSizeHigh);
    std::string name = header.FileName;
    if (folder) name += '/';
    const std::uint32_t attributes = header.FileAttr | ((header.Flags & 0x04) ? 0x8000 : 0);
    ArchiveItemRecord record;
    record.SetName(name);
    record.SetCrc(header.FileCRC);
    record.SetMethodText(MethodText(header.Method));
    record.SetRatioText(RatioText(std::min<std::uint32_t>(CUtilityKit::RatioPerMille(packed, unpacked), 1000)));
    record.SetAttributesText(AttributesText(attributes));
    record.SetDateTimeText(ReaderSupport::FormatEntryDateTime(header.FileTime, true));
    record.folderFlag = folder ? 1 : 0;
    record.uncompressedSize = unpacked;
    record.compressedSize = packed;
    (folder ? statistics_.folderCount : statistics_.fileCount) += 1;
    if (header.Flags & 0x04) statistics_.encryptedCount += 1;
    statistics_.totalUncompressedSize += unpacked;
    statistics_.totalCompressedSize += packed;
    statistics_.lowestVersionNeeded = static_cast<std::int32_t>(header.UnpVer);
    // Reported before the record is stored: an item at which the caller stops is in the statistics
    // but not in the list.
    if (Report(OperationCode::FoundItem, FoundItemText(header.FileName), Percent(n)) != 0) {
      stopped = true;
      break;
    }
    items.push_back(std::move(record));
    // The item is already listed when its skip fails, whereas OpenArchive leaves such an item out
    // of its count.
    if (library_.processFile(handle, RAR_SKIP, nullptr, nullptr) != 0) break;
  }
  library_.closeArchive(handle);
  // Stopping at the first item gives 1; stopping at the third gives 0, with two items listed.
  return stopped && items.size() == before ? 1 : 0;
}

std::int32_t CRarAdapter::TestArchive(const std::string& path) {
  PasswordScope scope(password_);
  if (path.empty()) return -1;
  RarHandle handle = Open(path, RAR_OM_EXTRACT, nullptr);
  if (!handle) return 1;
  std::int32_t result = 0;
  RARHeaderDataEx header;
  int read = 0;
  // The code that ended the walk is kept, as a missing volume is told from the ordinary end after
  // the loop.
  for (std::uint32_t n = 1; (read = library_.readHeaderEx(handle, &header)) == 0; ++n) {
    const int tested = library_.processFile(handle, RAR_TEST, nullptr, nullptr);
    if (tested == -1) {
      result = tested;
      break;
    }
    if (tested != 0) {
      // The item fails the test alone; the rest are tested still (and named, when the library can
      // read no further).
      if (result == 0) result = tested;
      // Breaking here keeps the first failure's code as the result, while a stop at the progress
      // report below replaces it with 1.
      if (ReportMemberFailure(callback_, nullptr, header.FileName, FailureText(tested, header)) != 0) break;
      continue;
    }
    if (Report(OperationCode::ItemProgress, ItemText("Testing '%s'...", header.FileName), Percent(n)) != 0) {
      result = 1;
      break;
    }
  }
  if (read == kRarMissingVolume) {
    if (result == 0) result = kRarMissingVolume;
    Report(OperationCode::ItemAndTotal, UnreadVolumeText(header), 0, 100);
  }
  library_.closeArchive(handle);
  return result;
}

std::int32_t CRarAdapter::ExtractItems(const FormatExtractRequest& request) {
  const std::string& path = request.path;
  const std::string& destination = request.destination;
  const ItemSelectionVector* selection = request.selection;
  const bool recurse = request.recurse;
  const bool recreateFolders = request.recreateFolders;
  PasswordScope scope(password_);
  if (path.empty()) return -1;
  RarHandle handle = Open(path, RAR_OM_EXTRACT, nullptr);
  if (!handle) return 1;
  umask_ = safefs::ProcessUmask();
  COverwriteDecision overwrite(request.overwriteMode, OperationCode::EngineOverwrite,
                               OverwriteNotice::TargetPathAtTotal, callback_, nullptr);
  safefs::MemberWriter writer(destination, safefs::Backslash::NameCharacter, recreateFolders);
  const safefs::MemberPlacer& placer = writer.Placer();
  // Stays -1 until an item is written or skipped by the overwrite decision, so a run whose
  // selection matches nothing returns -1.
  std::int32_t result = -1;
  // Items passed over while the rest goes on: names or links that would leave the destination, and
  // items that could not be made.
  bool leaving = false;
  bool failed = false;
  std::int32_t firstFailure = 0;  // the library's code of the first item that failed
  const CSelectionFilter selected(selection, recurse);
  RARHeaderDataEx header;
  int read = 0;
  for (std::uint32_t n = 1; (read = library_.readHeaderEx(handle, &header)) == 0; ++n) {
    const bool folder = (header.FileAttr & 0x10) != 0 || (header.Flags & 0x20) != 0;
    if (!selected.Takes(header.FileName)) {
      if (library_.processFile(handle, RAR_SKIP, nullptr, nullptr) != 0) break;
      continue;
    }
    std::string target;
    const safefs::Placement placed =
        writer.Place(header.FileName, folder ? safefs::MemberKind::Folder : safefs::MemberKind::File, target);
    if (placed != safefs::Placement::Placed) {
      // A folder naming the destination itself is there already; every other item is named.
      const bool there = placed == safefs::Placement::NothingLeft && folder;
      if (placed == safefs::Placement::Refused) leaving = true;
      if (placed != safefs::Placement::Refused && !there) failed = true;
      if (!there &&
          ReportMemberFailure(callback_, nullptr, header.FileName, PlaceFailureReason(placed, placer.Error())) != 0) {
        result = 1;
        break;
      }
      if (library_.processFile(handle, RAR_SKIP, nullptr, nullptr) != 0) break;
      continue;
    }
    // Tested only after placing, so a folder whose name is refused is still reported when folders
    // are not recreated.
    if (folder && !recreateFolders) {
      if (library_.processFile(handle, RAR_SKIP, nullptr, nullptr) != 0) break;
      continue;
    }
    std::string linkSource;
    const LinkVerdict verdict =
        header.RedirType == 0 ? LinkVerdict::Make : JudgeLink(destination, header, recreateFolders, linkSource);
    if (verdict != LinkVerdict::Make) {
      (verdict == LinkVerdict::Leaves ? leaving : failed) = true;
      const char* format = verdict == LinkVerdict::Leaves ? "Skipping unsafe item '%s'..." : "Skipping '%s'...";
      if (Report(OperationCode::ItemAndTotal, ItemText(format, header.FileName), 0, 100, Percent(n)) != 0 ||
          library_.processFile(handle, RAR_SKIP, nullptr, nullptr) != 0) {
        result = 1;
        break;
      }
      continue;
    }
    int error = 0;
    // Folders skip the overwrite question. An existing file the user keeps is a success when the
    // library skips it, while Fail gives -1, which ends the walk below.
    switch (folder ? COverwriteDecision::Verdict::Write : overwrite.Decide(target, {}, &placer)) {
      case COverwriteDecision::Verdict::Write:
        result = WriteItem(handle, header, folder, target, linkSource, writer, error);
        break;
      case COverwriteDecision::Verdict::Skip:
        result = library_.processFile(handle, RAR_SKIP, nullptr, nullptr);
        break;
      case COverwriteDecision::Verdict::Fail:
        result = -1;
        break;
    }
    if (result != 0 && header.RedirType != 0 && result != -1 && result != kRarBadArchive) {
      // A link that cannot be made is passed over like one that may not be: the rest goes on.
      failed = true;
      result = 0;
      if (Report(OperationCode::ItemAndTotal, ItemText("Skipping '%s'...", header.FileName), 0, 100, Percent(n)) != 0)
        result = 1;
    }
    if (result != 0 && result != -1) {
      // An item that fails is passed over with the reason, and so is every item after it where the
      // library can read no further: the walk ends only where the archive does.
      const bool write = result == kRarCreateError || result == kRarWriteError;
      // Only the first code is kept for the return value; result itself goes back to 0 so that the
      // loop continues.
      if (firstFailure == 0) firstFailure = result;
      const std::int32_t stop = ReportMemberFailure(callback_, nullptr, header.FileName,
                                                    write ? WriteFailureReason(error) : FailureText(result, header));
      result = stop != 0 ? 1 : 0;
    }
    if (result != 0) break;
    if (Report(OperationCode::ItemAndTotal, ItemText("Extracting '%s'...", header.FileName), 0, 100, Percent(n)) != 0) {
      result = 1;
      break;
    }
  }
  if (read == kRarMissingVolume) {
    if (firstFailure == 0) firstFailure = kRarMissingVolume;
    if (Report(OperationCode::ItemAndTotal, UnreadVolumeText(header), 0, 100) != 0) result = 1;
  }
  library_.closeArchive(handle);
  // Reached however the walk ended, because the loop leaves by break and never by return.
  writer.Finish();
  // A result of 1 is returned as it is. Otherwise a refused name outranks the library's first
  // failure, and that outranks items that could not be made: one of each gives
  // kResultLeavesDestination.
  if (result == 0 || result == -1) {
    if (leaving) return safefs::kResultLeavesDestination;
    if (firstFailure != 0) return firstFailure;
    if (failed) return kRarCreateError;
  }
  return result;
}

int CRarAdapter::WriteItem(RarHandle handle, const RARHeaderDataEx& header, bool folder, const std::string& target,
                           const std::string& linkSource, safefs::MemberWriter& writer, int& error) {
  // The library tests the item and hands its data over as it checks it: a file's bytes go into its
  // file, which goes in place only once the item passed; a link's target is gathered and made then.
  const safefs::MemberMetadata metadata{
      .mode = safefs::PermissionsUnderUmask(static_cast<mode_t>(header.Mode), umask_),
      .modified = static_cast<std::time_t>(header.UnixTime),
  };
  // The data_ functions set below hold references to locals of WriteItem, so data_ is cleared as
  // soon as the library is done with the item. It has to be set before test() is called.
  const auto test = [&] {
    const int tested = library_.processFile(handle, RAR_TEST, nullptr, nullptr);
    data_ = nullptr;
    return tested;
  };
  if (folder) {
    const int tested = test();
    if (tested == 0) writer.NoteFolder(header.FileName, metadata.modified.value());
    return tested;
  }
  if (header.RedirType == 0) {
    // The file is opened once the library has checked what it can before the data, as when it wrote
    // the file itself; an empty item is opened after its test.
    safefs::AtomicFile file;
    bool openFailed = false;
    const auto open = [&] {
      openFailed = !writer.Open(file, target, metadata);
      return !openFailed;
    };
    // Opens the file at the first block. When opening fails the block is refused and the library
    // stops with a code of its own.
    data_ = [&](const char* data, std::size_t size) { return (file.IsOpen() || open()) && file.Write(data, size); };
    const int tested = test();
    // An empty item delivers no block, so its file is made here.
    if (tested == 0 && !file.IsOpen()) open();
    // Comes before the look at tested, whose code would hide that it was the open that failed.
    if (openFailed) {
      error = file.Error();
      return kRarCreateError;
    }
    if (tested == kRarWriteError) error = file.Error();
    if (tested != 0) return tested;
    if (safefs::CommitMemberFile(file, metadata)) return 0;
    error = file.Error();
    return kRarWriteError;
  }
  std::string text;
  data_ = [&](const char* data, std::size_t size) {
    text.append(data, size);
    return true;
  };
  const int tested = test();
  if (tested != 0) return tested;
  bool made = false;
  switch (header.RedirType) {
    case RAR_REDIR_HARDLINK:
      made = writer.MakeHardLink(linkSource, target);
      break;
    case RAR_REDIR_FILECOPY:
      made = writer.CopyFile(linkSource, target, metadata);
      break;
    default:
      if (text.empty()) return kRarBadData;
      made = writer.MakeSymbolicLink(text, target, metadata);
      break;
  }
  // Read before another call can change errno; it has meaning only when made is false.
  error = errno;
  return made ? 0 : kRarCreateError;
}

// Answers from the figures and comment that ListItems leaves in the adapter.
std::int32_t CRarAdapter::GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) {
  ListUnlessCurrent(path);
  CopyListingFigures(statistics_, statistics);
  comment = comment_;
  return 0;
}

namespace {

const FormatRegistration kRegistration{FormatEntry{.probeOrder = ProbeOrder::RAR,
                                                   .extensions = {{".RAR", ArchiveType::RAR}},
                                                   .reader = &ProcessWideReader<CRarAdapter>}};

}  // namespace
