/*
 * Puts two functions in place of the runner's unzip and zip entries; they log each command block
 * and answer from the scripted fields. Being static, they reach the one live kit through
 * g_current, which the constructor sets and the destructor clears. A count request rewinds the
 * cursor that the next-member and listing requests advance, so a count has to come before each new
 * pass over the members.
 */
#include "common/zip/testdata/recording_zip_kit.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace parvel_test {

namespace {
RecordingZipKit* g_current = nullptr;

// Null and empty both become empty here, so the records keep a separate flag where a test must
// tell them apart.
std::string Copy(const char* text) { return text ? text : ""; }
}  // namespace

RecordingZipKit::RecordingZipKit() {
  // Thrown before anything is changed, so the kit already in place keeps working.
  if (g_current) throw std::logic_error("one recording kit at a time");
  g_current = this;
  previous_ = CZipCommandRunner::SetKitEntries({RunUnzip, RunZip});
}

RecordingZipKit::~RecordingZipKit() {
  CZipCommandRunner::SetKitEntries(previous_);
  g_current = nullptr;
}

// Valid only while a kit is alive, since the pointer is not checked.
RecordingZipKit& RecordingZipKit::Current() { return *g_current; }

int RecordingZipKit::CountUnzip(std::int32_t function) const {
  int n = 0;
  for (const RecordedUnzipBlock& recorded : unzipBlocks) n += recorded.block.Function == function;
  return n;
}

int RecordingZipKit::RunZip(ZipCommandBlock* block) {
  RecordingZipKit& kit = Current();
  // The block's pointers belong to the caller and may dangle after the call, so the texts are
  // copied beside it; tests should read the copies.
  RecordedZipBlock recorded{*block,
                            Copy(block->lpszItemList),
                            Copy(block->lpszComment),
                            Copy(block->lpszIncludeFollowing),
                            Copy(block->lpszEncryptCode),
                            block->lpszItemList != nullptr,
                            block->pulFileSizeArray ? block->pulFileSizeArray[0] : 0};
  kit.zipBlocks.push_back(recorded);
  if (block->lpMajorStatus) block->lpMajorStatus("Zipping", 50, block->lpMajorUserData);
  return kit.zipResult;
}

int RecordingZipKit::RunUnzip(UnzipCommandBlock* block) {
  RecordingZipKit& kit = Current();
  kit.unzipBlocks.push_back({*block, Copy(block->lpszFilespec), Copy(block->lpszDestination),
                             Copy(block->lpszDecryptCode), block->lpszFilespec != nullptr});
  switch (block->Function) {
    case UnzipFunction::CountMembers:
      kit.nextMember_ = 0;
      if (kit.countResult != 0) return kit.countResult;
      // A countGiven of 0 or more wins: with three members and countGiven 2 the answer is 2, while
      // a listing still delivers all three.
      block->returnCount = kit.countGiven >= 0 ? kit.countGiven : static_cast<std::int64_t>(kit.members.size());
      return 0;
    case UnzipFunction::NextMember:
      // Checked before the end of the list and without advancing, so a repeated request fails
      // again. The default of -1 matches no index.
      if (static_cast<int>(kit.nextMember_) == kit.nextMemberResultAt) return 3;
      if (kit.nextMember_ >= kit.members.size()) return 11;
      *block->pZipInfoEx = kit.members[kit.nextMember_++];
      return 0;
    case UnzipFunction::ListMembers:
      // Starts where the cursor stands. A nonzero answer from the hook ends the listing with 40
      // and leaves the cursor on that member.
      for (; kit.nextMember_ < kit.members.size(); ++kit.nextMember_) {
        if (static_cast<int>(kit.nextMember_) == kit.nextMemberResultAt) return 3;
        *block->pZipInfoEx = kit.members[kit.nextMember_];
        if (block->lpMemberHook(block->pZipInfoEx, block->lpMemberUserData) != 0) return 40;
      }
      return 0;
    case UnzipFunction::CommentLength:
      block->returnCount = static_cast<std::int64_t>(kit.comment.size());
      return 0;
    case UnzipFunction::CommentText:
      // Here returnCount is an input, the room the caller offers, and the copy stops at it or at
      // the comment's end, whichever comes first.
      std::memcpy(block->lpszReturnString, kit.comment.data(),
                  std::min<std::size_t>(kit.comment.size(), static_cast<std::size_t>(block->returnCount)));
      return 0;
    case UnzipFunction::Extract:
      block->lpMajorStatus("Extracting", 100, block->lpMajorUserData);
      for (const UnzipMemberInfo& member : kit.members) {
        if (block->lpMinorStatus) block->lpMinorStatus(member.name.c_str(), 0, block->lpMinorUserData);
        // A test run still reports each member's name above but asks for no rename.
        if (block->testFlag || !block->lpRenameProcEX) continue;
        ZipRenameRequest request;
        request.memberName = member.name;
        request.targetPath = kit.extractFolder + member.name;
        // Taken before the request is logged, so the first gets 0, the second 1, and the numbering
        // runs on over later extracts.
        request.numbers[4] = static_cast<std::int32_t>(kit.renames.size());
        kit.renameAnswers.push_back(block->lpRenameProcEX(&request, block->lpRenameUserData));
        // Logged after the hook has run, so that the record shows any changes it made to the
        // request.
        kit.renames.push_back(request);
      }
      return kit.extractResult;
    default:
      return 47;
  }
}

std::int32_t RecordingZipKit::Callback(std::uint32_t code, const char* text, std::int32_t value, void*, void* record,
                                       std::int32_t, std::int32_t, std::string* firstOutput, std::string*,
                                       std::int32_t* answer) {
  RecordingZipKit& kit = Current();
  // Like the archive window's receiver: the cell is cleared before a report is handled.
  *answer = 0;
  kit.reports.push_back({code, Copy(text), value, firstOutput ? *firstOutput : "", record != nullptr});
  // The report is logged first, so a scripted answer can also look at the log with this report in
  // it. Without a script the result is 0 and the answer stays cleared.
  return kit.answerWith ? kit.answerWith(kit.reports.back(), firstOutput, answer) : 0;
}

}  // namespace parvel_test
