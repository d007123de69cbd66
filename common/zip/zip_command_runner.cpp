#include "common/zip/zip_command_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

#include "common/utility/utility_kit_paths.h"
#include "common/utility/utility_kit_text.h"
#include "common/zip/zip_listing_text.h"
#include "platform/winbase/item_list.h"

namespace {

constexpr std::uint32_t kMinimumSpanSize = 65536;
constexpr std::uint16_t kUnzipSubOptions = 0x242;
constexpr std::int32_t kUnzipSubOptions2 = 0x2;
constexpr std::uint16_t kZipSubOptions = 0x2;
constexpr std::int32_t kZipSubOptions2 = 0x1;
constexpr std::int64_t kCommentLengthLimit = 2047;

// Which file the listing's figures describe: a changed size or time means another archive.
struct ListedArchive {
  bool valid = false;
  std::string path;
  off_t size = 0;
  timespec modified{};

  static ListedArchive Of(const char* path) {
    ListedArchive archive;
    struct stat status {};
    if (!path || ::stat(path, &status) != 0) return archive;
    archive.valid = true;
    archive.path = path;
    archive.size = status.st_size;
    archive.modified = status.st_mtim;
    return archive;
  }
  bool Same(const ListedArchive& other) const {
    return valid && other.valid && path == other.path && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
  }
};

// One copy per process: the kit's hooks find the callback and the answer here.
struct RunnerProcessState {
  OperationCallback callback = nullptr;
  std::int32_t answer = 0;
  std::string majorText;
  std::int32_t majorPercent = 0;
  std::uint32_t spanSizes[2] = {};
  ArchiveInfoRecord listing;  // the figures of the last listing
  ListedArchive listed;
  ZipKitEntries kit;
};

RunnerProcessState& State() {
  static RunnerProcessState state;
  return state;
}

// One leading blank skipped, one trailing blank removed.
std::string TrimOneBlank(const char* text) {
  std::string_view view(text);
  if (!view.empty() && view.front() == ' ') view.remove_prefix(1);
  if (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  return std::string(view);
}

// The kit takes blank-separated names; callers separate them with ", ". A name holding a blank is
// quoted so that it stays whole.
std::string RewriteNameList(const char* list) {
  return FormatItemList(ParseItemList(list, ItemSeparator::CommaBlank).items);
}

// What people put between groups of three digits: the Options page lists "1,457,664"; other locales
// write a full stop, a blank, a no-break space (plain or narrow), an apostrophe or its typographic form.
constexpr std::string_view kDigitGroupSeparators[] = {",", ".", " ", "'", "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x99"};

std::size_t DigitGroupSeparatorAt(std::string_view text) {
  for (const std::string_view separator : kDigitGroupSeparators)
    if (text.substr(0, separator.size()) == separator) return separator.size();
  return 0;
}

bool IsDigit(std::string_view text, std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; }

// The whole number at the start of the text, its digits grouped or not; what follows it is left alone.
// A separator stands only between groups of three digits after a first group of one to three, and is
// the same throughout: "1,45", "1234,567" and "1,457.664" are no numbers rather than a 1 or a 1234.
// False too when the text does not begin with a digit or the number passes limit.
bool ReadGroupedNumber(std::string_view text, std::uint64_t limit, std::uint64_t* value) {
  std::uint64_t number = 0;
  std::size_t at = 0;
  const auto digit = [&] {
    number = number * 10 + static_cast<std::uint64_t>(text[at++] - '0');
    return number <= limit;
  };
  while (IsDigit(text, at))
    if (!digit()) return false;
  if (at == 0) return false;
  const std::size_t leading = at;
  std::string_view separator;
  for (;;) {
    const std::size_t length = DigitGroupSeparatorAt(text.substr(at));
    if (length == 0 || !IsDigit(text, at + length)) break;
    const std::string_view found = text.substr(at, length);
    if (leading > 3 || (!separator.empty() && found != separator)) return false;
    separator = found;
    at += length;
    for (int i = 0; i < 3; ++i) {
      if (!IsDigit(text, at) || !digit()) return false;
    }
    if (IsDigit(text, at)) return false;
  }
  *value = number;
  return true;
}

// The whole number at the start of the text (after blanks and a plus sign), raised to the smallest
// volume; false for text that is not a positive number or does not fit a volume size.
bool ParseSpanSize(const char* text, std::uint32_t* size) {
  std::string_view view(text);
  while (!view.empty() && std::isspace(static_cast<unsigned char>(view.front()))) view.remove_prefix(1);
  if (!view.empty() && view.front() == '+') view.remove_prefix(1);
  std::uint64_t value = 0;
  if (!ReadGroupedNumber(view, UINT32_MAX, &value) || value == 0) return false;
  *size = std::max(static_cast<std::uint32_t>(value), kMinimumSpanSize);
  return true;
}

// A name typed in the rename question replaces only the file-name part of the target.
bool IsPlainFileName(const std::string& name) {
  return name != "." && name != ".." && name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

// A fresh member info that keeps its name's buffer: a listing fills one for every member.
void ClearMemberInfo(UnzipMemberInfo& info) {
  std::string name = std::move(info.name);
  name.clear();
  info = UnzipMemberInfo{};
  info.name = std::move(name);
}

// What the listing's member hook works on, and why it stopped the kit's walk.
struct ListingWalk {
  ZipListingSink* sink = nullptr;
  std::int64_t members = 0;  // as the archive counts them
  std::int64_t listed = 0;
  std::int32_t lastPercent = -1;
  bool stopped = false;
  std::int32_t result = 0;

  std::int32_t Stop(std::int32_t why) {
    stopped = true;
    result = why;
    return 1;
  }
};

// Members reserved for at most; a longer listing grows its blocks from there.
constexpr std::int64_t kReservedMembersLimit = 1 << 20;

std::int32_t Report(std::uint32_t code, const char* text, std::int32_t value, void* context, std::string* output,
                    std::int32_t* answer) {
  return State().callback(code, text, value, context, nullptr, 0, 0, output, output, answer);
}

}  // namespace

CZipCommandRunner::CZipCommandRunner() {
  State().answer = 0;
  State().callback = nullptr;
}

ZipKitEntries CZipCommandRunner::SetKitEntries(ZipKitEntries entries) {
  const ZipKitEntries previous = State().kit;
  State().kit = entries;
  return previous;
}

template <typename Block>
Block CZipCommandRunner::NewBlock(std::int32_t function, const char* path) {
  Block block{};
  block.size = sizeof block;
  block.Function = function;
  block.lpszZIPFile = path;
  block.lpMinorStatus = OnMinorStatus;
  block.lpMinorUserData = this;
  block.lpMajorStatus = OnMajorStatus;
  block.lpMajorUserData = this;
  // The kit's messages ("Skipping '<member>': <reason>") go to the message hook and on to the user.
  block.quietFlag = 0;
  block.lpMessageDisplay = OnMessageDisplay;
  block.lpMessageDisplayData = this;
  return block;
}

UnzipCommandBlock CZipCommandRunner::NewUnzipBlock(std::int32_t function, const char* path) {
  UnzipCommandBlock block = NewBlock<UnzipCommandBlock>(function, path);
  block.index = -1;
  block.recurseFlag = 1;
  block.wUnzipSubOptions = kUnzipSubOptions;
  block.lpRenameUserData = this;
  block.pZipInfoEx = &memberInfo_;
  block.lUnZipSubOptions2 = kUnzipSubOptions2;
  block.lpRenameProcEX = OnRename;
  return block;
}

std::int32_t CZipCommandRunner::RunUnzip(UnzipCommandBlock& block, std::int64_t* countCell) {
  if (!block.lpszZIPFile) return kResultNotHandled;
  // The members of a listing go on from its count: no overall step of their own.
  const bool listing = block.Function == UnzipFunction::ListMembers;
  if (listing || block.Function == UnzipFunction::Extract) ClearMemberInfo(memberInfo_);
  // A new request starts without the overall step of the one before, which its closing report would repeat:
  // a listing after an add was labelled "Adding files...".
  if (!listing) {
    State().majorText.clear();
    State().majorPercent = 0;
  }
  std::int32_t result = State().kit.runUnzip(&block);
  if (countCell) *countCell = block.returnCount;
  if (result == zipkit::kSkipped) result = zipkit::kOk;
  if (result == 0 && !listing && State().callback) {
    std::string scratch = State().majorText;
    result = State().callback(OperationCode::OverallStatus, State().majorText.c_str(), State().majorPercent, nullptr,
                              nullptr, 0, 0, &scratch, &scratch, &result);
  }
  return result;
}

ZipCommandBlock CZipCommandRunner::NewZipBlock(std::int32_t function, const char* path) {
  ZipCommandBlock block = NewBlock<ZipCommandBlock>(function, path);
  block.noDirectoryEntriesFlag = 1;
  block.wZipSubOptions = kZipSubOptions;
  block.lZipSubOptions2 = kZipSubOptions2;
  return block;
}

std::int32_t CZipCommandRunner::RunZip(ZipCommandBlock& block) {
  State().majorText.clear();
  State().majorPercent = 0;
  if (!block.lpszZIPFile) return kResultNotHandled;
  return State().kit.runZip(&block);
}

std::int32_t CZipCommandRunner::List(const char* path, ZipListingSink* sink, std::int32_t* count) {
  RunnerProcessState& state = State();
  if (count) *count = 0;
  if (sink) sink->Clear();
  state.listing = ArchiveInfoRecord{};
  state.listed = ListedArchive{};
  const ListedArchive archive = ListedArchive::Of(path);

  UnzipCommandBlock countBlock = NewUnzipBlock(UnzipFunction::CountMembers, path);
  std::int64_t members = 0;
  std::int32_t result = RunUnzip(countBlock, &members);
  if (result != 0) {
    if (count) *count = -1;
    return result;
  }
  if (members <= 0) {
    state.listed = archive;
    return 0;
  }
  members = std::min<std::int64_t>(members, INT32_MAX);
  if (count) *count = static_cast<std::int32_t>(members);
  if (sink) sink->Reserve(static_cast<std::size_t>(std::min(members, kReservedMembersLimit)));

  // One request walks every member: a request a member cost the listing as much as the kit's own reading.
  ListingWalk walk{sink, members};
  UnzipCommandBlock block = NewUnzipBlock(UnzipFunction::ListMembers, path);
  block.lpMemberHook = OnListedMember;
  block.lpMemberUserData = &walk;
  result = RunUnzip(block, nullptr);
  if (walk.stopped) result = walk.result;
  if (result != 0) return result;
  state.listed = archive;
  return 0;
}

std::int32_t CZipCommandRunner::OnListedMember(UnzipMemberInfo* member, void* userData) {
  ListingWalk& walk = *static_cast<ListingWalk*>(userData);
  RunnerProcessState& state = State();
  // A directory that goes on past the count is listed as far as the count, as the end records say.
  if (walk.listed >= walk.members) return walk.Stop(0);
  const bool aes = ZipEncryptionClass(member->attributes, member->encryption) == kZipEncryptionAes;
  AddZipListingMember(state.listing, *member, aes);
  if (state.callback) {
    const auto percent = static_cast<std::int32_t>(walk.listed * 100 / walk.members);
    if (percent != walk.lastPercent) {
      walk.lastPercent = percent;
      const std::string text = "Found Item '" + member->name + "'...";
      std::string first = member->name;
      std::string second = member->name;
      std::int32_t listingResult = 0;
      if (state.callback(OperationCode::FoundItem, text.c_str(), percent, nullptr, nullptr, 0, 0, &first, &second,
                         &listingResult) != 0) {
        return walk.Stop(listingResult);
      }
    }
  }
  if (walk.sink && !walk.sink->Add(*member, static_cast<std::size_t>(walk.listed)))
    return walk.Stop(zipkit::kOutOfMemory);
  ++walk.listed;
  return 0;
}

std::int32_t CZipCommandRunner::Extract(const char* path, const char* fileSpec, const char* destination,
                                        const char* password, std::int32_t recurse, std::int32_t recreateFolders,
                                        bool test) {
  UnzipCommandBlock block = NewUnzipBlock(UnzipFunction::Extract, path);
  block.lpszFilespec = fileSpec;
  // The kit's texts name the member each hook is about; only the list of clean members reads its
  // description, so a plain test or an extraction spares the kit describing every member. With no
  // callback either, nothing hears of a finished member: the kit is spared a call a member.
  if (!cleanMembers_) block.pZipInfoEx = nullptr;
  if (!cleanMembers_ && !State().callback) block.lpMinorStatus = nullptr;
  if (test) {
    block.testFlag = 1;
  } else {
    block.lpszDestination = destination;
    block.noDirectoryNamesFlag = recreateFolders ? 0 : 1;
    block.noDirectoryItemsFlag = block.noDirectoryNamesFlag;
    block.recurseFlag = recurse;
  }
  if (password && *password) {
    block.decryptFlag = 1;
    block.lpszDecryptCode = password;
  }
  return RunUnzip(block, nullptr);
}

std::int32_t CZipCommandRunner::CountZipMembers(void*, void*, const char* path, std::int32_t* count) {
  CZipCommandRunner runner;
  UnzipCommandBlock block = runner.NewUnzipBlock(UnzipFunction::CountMembers, path);
  std::int64_t members = 0;
  const std::int32_t result = runner.RunUnzip(block, &members);
  if (count) *count = result == 0 ? static_cast<std::int32_t>(std::min<std::int64_t>(members, INT32_MAX)) : -1;
  return result;
}

std::int32_t CZipCommandRunner::ListZipMembers(void*, void*, const char* path, ZipListingSink* items,
                                               std::int32_t* count, OperationCallback callback) {
  if (!items) return kResultNotHandled;
  CZipCommandRunner runner;
  State().callback = callback;
  return runner.List(path, items, count);
}

std::int32_t CZipCommandRunner::AddFilesToZip(void*, void*, const char* path, const char* fileSpec,
                                              const char* includeList, const char* comment, const char* password,
                                              std::int32_t encryptionKind, const char* baseFolder,
                                              const char* spanSizeText, std::int32_t action, std::int32_t pathMode,
                                              std::int32_t level, std::int32_t recurse, std::int32_t enhancedDeflate,
                                              OperationCallback callback) {
  if (!path) return kResultNullPath;
  CZipCommandRunner runner;
  State().callback = callback;

  const bool newArchive = action == kAddActionNewArchive;
  if (action != ZipFunction::Add) {
    const bool keeps =
        (action == ZipFunction::Freshen || action == ZipFunction::Update) && CUtilityKit::FileExists(path);
    if (!keeps) action = ZipFunction::Add;
  }
  const bool includeOnly = pathMode == 0 && baseFolder && *baseFolder;
  const bool hasPassword = password && *password;
  const bool aes = hasPassword && encryptionKind >= 2 && encryptionKind <= 4;

  ZipCommandBlock block = runner.NewZipBlock(action, path);
  if (fileSpec) {
    runner.fileSpec_ = TrimOneBlank(fileSpec);
    block.lpszItemList = runner.fileSpec_.c_str();
  }
  if (includeList) {
    runner.includeList_ = includeList;
    if (!runner.includeList_.empty() && runner.includeList_.back() == ' ') runner.includeList_.pop_back();
  }
  const std::string& effectiveList = includeOnly ? runner.includeList_ : runner.fileSpec_;
  block.recurseFlag = recurse;
  // Recursion stays only for a list that takes every name of a folder ("/*.*", the separator included).
  if (!effectiveList.empty() && effectiveList.find("/*.*") == std::string::npos) block.recurseFlag = 0;
  block.compFactor = level + (enhancedDeflate ? 10 : 0);
  block.noDirectoryNamesFlag = pathMode == 2 ? 1 : 0;
  block.addCommentFlag = comment && *comment ? 1 : 0;
  block.lpszComment = comment;
  if (includeOnly && !runner.includeList_.empty()) {
    block.includeOnlyFollowingFlag = 1;
    block.lpszIncludeFollowing = runner.includeList_.c_str();
  }
  if (hasPassword) {
    block.encryptFlag = 1;
    block.lpszEncryptCode = password;
  }
  if (action == ZipFunction::Add && spanSizeText && *spanSizeText) {
    std::uint32_t span = 0;
    if (!ParseSpanSize(spanSizeText, &span)) return kZipBadSpanSize;
    State().spanSizes[0] = span;
    State().spanSizes[1] = 0;
    block.wMultiVolControl = kZipMultiVolumeSplit;
    block.pulFileSizeArray = State().spanSizes;
  }
  // Folders holding files stay implicit in their names; an empty one needs an entry to come back.
  block.lZipSubOptions2 |= kZipSub2EmptyFolderEntries;
  if (includeOnly) block.wZipSubOptions |= kZipSubRelativePaths;
  if (newArchive) block.lZipSubOptions2 |= kZipSub2NewArchive;
  if (aes) {
    block.lZipSubOptions2 |= kZipSub2Aes;
    block.lSEInfo = encryptionKind - 1;
  }
  return runner.RunZip(block);
}

std::int32_t CZipCommandRunner::ExtractFromZip(void*, void*, const char* path, const char* fileSpec,
                                               const char* destination, const char* nameList, const char* password,
                                               std::int32_t recurse, std::int32_t, std::int32_t recreateFolders,
                                               std::int32_t overwriteMode, OperationCallback callback) {
  CZipCommandRunner runner;
  State().callback = callback;
  runner.overwriteMode_ = overwriteMode;
  const char* spec = nullptr;
  if (nameList && *nameList) {
    runner.fileSpec_ = RewriteNameList(nameList);
    spec = runner.fileSpec_.c_str();
  } else if (fileSpec) {
    runner.fileSpec_ = TrimOneBlank(fileSpec);
    spec = runner.fileSpec_.c_str();
  }
  return runner.Extract(path, spec, destination, password, recurse, recreateFolders, false);
}

std::int32_t CZipCommandRunner::TestZip(void*, void*, const char* path, const char* password,
                                        OperationCallback callback) {
  CZipCommandRunner runner;
  State().callback = callback;
  return runner.Extract(path, "*.*", nullptr, password, 1, 1, true);
}

std::int32_t CZipCommandRunner::TestZipMembers(void* instance, void* owner, const char* path, const char* password,
                                               ZipListingSink* clean) {
  return TestSelectedZipMembers(instance, owner, path, "*.*", password, clean);
}

std::int32_t CZipCommandRunner::TestSelectedZipMembers(void*, void*, const char* path, const char* fileSpec,
                                                       const char* password, ZipListingSink* clean) {
  if (!clean) return kResultNotHandled;
  CZipCommandRunner runner;
  clean->Clear();
  runner.cleanMembers_ = clean;
  return runner.Extract(path, fileSpec, nullptr, password, 1, 1, true);
}

void CZipCommandRunner::MemberTested(const char* name) {
  // The kit reports a failed member before it says the member is done, both with its information filled in.
  if (!memberFailed_ && name && memberInfo_.name == name) {
    UnzipMemberInfo tested = memberInfo_;  // the sink may take the name, which the kit's hooks still show
    cleanMembers_->Add(tested, cleanCount_++);
  }
  memberFailed_ = false;
}

std::int32_t CZipCommandRunner::DeleteFromZip(void*, void*, const char* path, const char* nameList, std::int32_t,
                                              OperationCallback callback) {
  CZipCommandRunner runner;
  State().callback = callback;
  ZipCommandBlock block = runner.NewZipBlock(ZipFunction::Delete, path);
  if (nameList) {
    runner.fileSpec_ = TrimOneBlank(nameList);
    block.lpszItemList = runner.fileSpec_.c_str();
  }
  return runner.RunZip(block);
}

std::int32_t CZipCommandRunner::SetZipComment(void*, void*, const char* path, const char* comment) {
  CZipCommandRunner runner;
  ZipCommandBlock block = runner.NewZipBlock(ZipFunction::Add, path);
  block.addCommentFlag = 1;
  block.lpszComment = comment ? comment : "";
  return runner.RunZip(block);
}

std::int32_t CZipCommandRunner::GetZipInfo(void*, void*, const char* path, ArchiveInfoRecord* info) {
  if (!info) return kResultNotHandled;
  CZipCommandRunner runner;

  std::string comment;
  UnzipCommandBlock lengthBlock = runner.NewUnzipBlock(UnzipFunction::CommentLength, path);
  lengthBlock.returnCount = kCommentLengthLimit;
  std::int64_t length = 0;
  std::int32_t result = runner.RunUnzip(lengthBlock, &length);
  if (result == 0 && length > 0) {
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    UnzipCommandBlock textBlock = runner.NewUnzipBlock(UnzipFunction::CommentText, path);
    textBlock.returnCount = length;
    textBlock.lpszReturnString = buffer.data();
    result = runner.RunUnzip(textBlock, nullptr);
    if (result == 0) comment.assign(buffer.data(), ::strnlen(buffer.data(), static_cast<std::size_t>(length)));
  }
  info->comment = BStr::FromUtf8(comment);

  if (!State().listed.Same(ListedArchive::Of(path))) {
    std::int32_t count = 0;
    const std::int32_t listed = runner.List(path, nullptr, &count);
    if (result == 0) result = listed;
  }
  const ArchiveInfoRecord& listing = State().listing;
  CopyListingFigures(listing, *info);
  info->aesCount = listing.aesCount;
  info->deflate64OrUnknownCount = listing.deflate64OrUnknownCount;
  return result;
}

std::int32_t CZipCommandRunner::GetZipTotals(void*, void*, const char* path, std::uint64_t* encrypted,
                                             std::uint64_t* aes, std::uint64_t* deflate64OrUnknown) {
  for (std::uint64_t* cell : {encrypted, aes, deflate64OrUnknown}) {
    if (cell) *cell = 0;
  }
  if (!path) return kResultNotHandled;
  CZipCommandRunner runner;
  std::int32_t count = 0;
  if (runner.List(path, nullptr, &count) != 0) return kResultNotHandled;
  const ArchiveInfoRecord& statistics = State().listing;
  if (encrypted) *encrypted = statistics.encryptedCount;
  if (aes) *aes = statistics.aesCount;
  if (deflate64OrUnknown) *deflate64OrUnknown = statistics.deflate64OrUnknownCount;
  return statistics.aesCount || statistics.deflate64OrUnknownCount ? 1 : 0;
}

std::int32_t CZipCommandRunner::HasEncryptedMembers(void*, void*, const char* path) {
  CZipCommandRunner runner;
  std::int32_t count = 0;
  return runner.List(path, nullptr, &count) == 0 && State().listing.encryptedCount > 0 ? 1 : 0;
}

std::int32_t CZipCommandRunner::OnMinorStatus(const char* text, std::int32_t percent, void* userData) {
  auto* runner = static_cast<CZipCommandRunner*>(userData);
  if (runner && runner->cleanMembers_ && percent == 100) runner->MemberTested(text);
  if (!State().callback) return 0;
  std::string scratch;
  return Report(OperationCode::ItemStatus, text, percent, userData, &scratch, &State().answer);
}

std::int32_t CZipCommandRunner::OnMajorStatus(const char* text, std::int32_t percent, void* userData) {
  State().majorText = text ? text : "";
  State().majorPercent = percent;
  if (!State().callback) return 0;
  std::string scratch;
  return Report(OperationCode::OverallStatus, text, percent, userData, &scratch, &State().answer);
}

std::int32_t CZipCommandRunner::OnRename(ZipRenameRequest* request, void* userData) {
  RunnerProcessState& state = State();
  if (!userData || !request) return 0;
  auto* runner = static_cast<CZipCommandRunner*>(userData);
  switch (runner->overwriteMode_) {
    case OverwriteMode::Ask: {
      if (!state.callback) return 0;
      RenameQuestionRecord question;
      question.memberName = request->memberName;
      question.targetPath = request->targetPath;
      std::copy(std::begin(request->numbers), std::end(request->numbers), question.kitNumbers);
      std::string newName;
      std::string shownName;
      state.callback(OperationCode::RenameQuestion, nullptr, 0, runner, &question, 0, 0, &newName, &shownName,
                     &state.answer);
      if (!request->targetPath.empty() && !newName.empty()) {
        // A typed name with a folder part could move the file elsewhere: keep the target untouched
        // and skip the member instead.
        if (IsPlainFileName(newName)) {
          request->targetPath = CUtilityKit::ExtractFolder(request->targetPath) + newName;
        } else {
          state.answer = OperationAnswer::No;
        }
      }
      if (state.answer == OperationAnswer::YesToAll) runner->overwriteMode_ = OverwriteMode::Overwrite;
      break;
    }
    case OverwriteMode::Skip:
    case OverwriteMode::Overwrite: {
      const bool skip = runner->overwriteMode_ == OverwriteMode::Skip;
      const std::string text = (skip ? "Skipping '" : "Overwritting '") + request->memberName + "'...";
      // The decision needs nobody to ask, so it holds without a callback too. The receiver clears the
      // cell it is given, so it gets one of its own.
      if (state.callback) {
        std::string scratch;
        std::int32_t receiverAnswer = 0;
        Report(OperationCode::ItemStatus, text.c_str(), 100, runner, &scratch, &receiverAnswer);
      }
      state.answer = skip ? OperationAnswer::No : OperationAnswer::YesToAll;
      break;
    }
    default:
      break;
  }
  return state.answer;
}

std::int32_t CZipCommandRunner::OnMessageDisplay(std::int32_t kind, std::int32_t, std::int32_t firstNumber,
                                                 std::int32_t, const char* text, std::string* caption, void* userData) {
  auto* runner = static_cast<CZipCommandRunner*>(userData);
  if (runner && runner->cleanMembers_ && kind == MessageKind::Warning && firstNumber != 0) runner->memberFailed_ = true;
  // The programs define no caption texts for the kit's messages, so every caption is empty.
  if (caption && kind != MessageKind::AnswerYesToAll && kind != MessageKind::Silent) caption->clear();
  switch (kind) {
    case MessageKind::AnswerYesToAll:
      return OperationAnswer::YesToAll;
    case MessageKind::Question:
    case MessageKind::Alert:
    case MessageKind::Silent:
      // The kit asks nothing of the user: it sends only notes and warnings.
      return kMessageNotShown;
    default: {
      // A note or warning about one member reaches the user as an item status line, the way the
      // runner's own "Skipping '%s'..." does. The receiver clears the cell it is given, so it gets
      // one of its own.
      if (!State().callback || !text) return kMessageNotShown;
      std::string scratch;
      std::int32_t receiverAnswer = 0;
      Report(OperationCode::ItemStatus, text, 100, userData, &scratch, &receiverAnswer);
      return kMessageNotShown;
    }
  }
}
