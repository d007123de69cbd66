// What the GZIP and TAR readers share: the one lock around every test, extract and create command,
// the host's file spec and name list as lists of names, and the reports of a running command (item
// status 256, overall messages 257 and the overwrite or rename question 272).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/records/operation_callback.h"
#include "engine/formats/reader_support.h"
#include "platform/safefs/member_writer.h"
#include "platform/gztarkit/gztar_result.h"
#include "platform/winbase/item_list.h"

// The names an extract or test takes: the host's selection when it holds any, else the name list
// (names separated by ", ") when it is not empty, otherwise the file spec (blank-separated); both
// lists in the grammar of platform/winbase/item_list.h, read by ListedSelection.
ItemSelectionVector ExtractPatterns(const ItemSelectionVector* selection, std::string_view fileSpec,
                                    std::string_view nameList);

// The member names a list of patterns takes, built once for a run: an exact entry takes its own
// name alone; "*" and "*.*" take everything, otherwise the selection rule with the recurse flag for
// sub-folders, and a folder entry ("docs/") is taken by the patterns that take what lies in it. No
// patterns take nothing. "\" in patterns and names counts as "/", since the host writes its lists
// with either.
class CPatternFilter {
 public:
  CPatternFilter(const ItemSelectionVector& patterns, bool recurse);
  bool Takes(std::string_view memberName) const;
  void CountComparisonsInto(std::size_t* counter) { filter_.CountComparisonsInto(counter); }

 private:
  CSelectionFilter filter_;
  bool all_ = false;
};

// Serialises the kit's test, extract and create commands across every engine object.
std::mutex& KitLock();

class CKitCommand {
 public:
  enum class Kind { Test, Extract, Add, Delete };
  // overwriteMode seeds the overwrite decision, which asks with the kit's question (272).
  CKitCommand(Kind kind, OperationCallback callback, void* sender, std::int32_t overwriteMode)
      : kind_(kind),
        callback_(callback),
        sender_(sender),
        overwrite_(overwriteMode, OperationCode::RenameQuestion, OverwriteNotice::None, callback, sender) {}

  // Item status (256) with the command's text for the item; false when the host asked to stop.
  bool Status(std::string_view item, std::int32_t percent);
  // Overall message (257); false when the host asked to stop.
  bool Message(std::string_view text, std::int32_t value);
  // The note that the item failed with the kit's result, and why; false when the host asked to stop.
  bool Failed(std::string_view item, int result) {
    return ReportMemberFailure(callback_, sender_, item, gtkit::ResultReason(result)) == 0;
  }
  OperationCallback Callback() const { return callback_; }
  void* Sender() const { return sender_; }

  // For a target that exists: replace it (target may be renamed), keep it, or stop the command (Fail).
  // With the placer that placed it, the target is looked up in the folder the placer holds open.
  COverwriteDecision::Verdict ExistingTarget(std::string_view memberName, std::string& target,
                                             const safefs::MemberPlacer* placer = nullptr) {
    return overwrite_.Decide(target, memberName, placer);
  }

 private:
  Kind kind_;
  OperationCallback callback_;
  void* sender_;
  COverwriteDecision overwrite_;
};

// Fills a target file: the bytes go to the sink, runs of zeros may go to the hole sink instead.
using TargetProducer = std::function<int(const gtkit::ByteSink& sink, const gtkit::HoleSink& hole)>;

// Writes one file at a safe target as an atomic file: produce fills it, holes stay holes in the file;
// the file takes the metadata's mode and times and replaces what stood there only when complete. With
// a member writer the target is the last one it placed (or renamed in the same folder) and the file is
// made there as the writer makes every member; without one it is a new archive (the mode rule of
// AtomicFile unless the metadata gives one, flushed to disk). A write that fails gives kDiskFull or
// kCannotCreate.
int WriteTargetFile(const std::string& target, const safefs::MemberMetadata& metadata, const TargetProducer& produce,
                    safefs::MemberWriter* writer = nullptr);
