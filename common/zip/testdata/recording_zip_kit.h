// A stand-in ZIP kit for the runner's and dispatcher's tests: it keeps a copy of every command block
// it is handed (with the texts the block pointed at) and answers from a scripted archive, calling the
// runner's hooks the way the kit does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/records/operation_callback.h"
#include "common/zip/zip_command_runner.h"

namespace parvel_test {

struct RecordedZipBlock {
  ZipCommandBlock block;
  std::string itemList, comment, includeList, password;
  bool hasItemList = false;
  std::uint32_t spanSize = 0;
};

struct RecordedUnzipBlock {
  UnzipCommandBlock block;
  std::string filespec, destination, password;
  bool hasFilespec = false;
};

// One report the test callback received.
struct ReceivedReport {
  std::uint32_t code;
  std::string text;
  std::int32_t value;
  std::string firstOutput;
  bool hadRecord;
};

class RecordingZipKit {
 public:
  RecordingZipKit();
  ~RecordingZipKit();

  static RecordingZipKit& Current();

  // The scripted archive.
  std::vector<UnzipMemberInfo> members;
  std::string comment;
  int countResult = 0;
  // The count request's answer when 0 or more, instead of the members' number (an archive that grew
  // between the count and the listing).
  std::int64_t countGiven = -1;
  int nextMemberResultAt = -1;  // the next-member request for this index fails with 3
  int extractResult = 0;
  int zipResult = 0;
  // Sent through the hooks during an extract: major status first, then per member a rename request
  // for targets under this folder.
  std::string extractFolder = "/dest/";
  std::vector<ZipRenameRequest> renames;  // what each rename request looked like after the hook
  std::vector<std::int32_t> renameAnswers;

  std::vector<RecordedZipBlock> zipBlocks;
  std::vector<RecordedUnzipBlock> unzipBlocks;
  int CountUnzip(std::int32_t function) const;

  // The test callback's log and its scripted answers.
  static std::int32_t Callback(std::uint32_t code, const char* text, std::int32_t value, void* context, void* record,
                               std::int32_t firstNumber, std::int32_t secondNumber, std::string* firstOutput,
                               std::string* secondOutput, std::int32_t* answer);
  std::vector<ReceivedReport> reports;
  std::function<std::int32_t(const ReceivedReport&, std::string* firstOutput, std::int32_t* answer)> answerWith;

 private:
  static int RunZip(ZipCommandBlock* block);
  static int RunUnzip(UnzipCommandBlock* block);
  ZipKitEntries previous_;
  std::size_t nextMember_ = 0;
};

}  // namespace parvel_test
