/*
 * Treats a gzip file as an archive with exactly one member, and makes such files. Listing,
 * testing, extracting and the archive information all rest on ProbeMember, which reads the header
 * and settles the member's name and time; a failed probe ends them with its code. Testing,
 * extracting and adding hold KitLock() throughout and send questions and progress through a
 * CKitCommand, whose Status returns false when the work is to stop. Extracting and adding write
 * through WriteTargetFile, and adding makes one archive for each source.
 */
#include "engine/formats/gztar/gzip_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/utility/utility_kit_files.h"
#include "common/utility/utility_kit_paths.h"
#include "common/utility/utility_kit_text.h"
#include "platform/safefs/file_mode.h"
#include "engine/formats/gztar/gztar_command.h"
#include "engine/formats/reader_support.h"
#include "platform/gztarkit/gzip_format.h"
#include "platform/winbase/archive_lock.h"

namespace {

constexpr std::uint32_t kArchiveBit = 0x20;
constexpr std::size_t kCommentLimit = 131072;

std::string Lower(std::string text) {
  // The parameter is unsigned char because tolower is undefined for negative values other than
  // EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The file's own modification time, for members that store none.
std::int64_t FileTime(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_mtime) : 0;
}

// One place per table row, in the table's order, with a dash for a bit that is not set: 0x20 gives
// "A-------".
std::string AttributesText(std::uint32_t bits) {
  static const struct {
    std::uint32_t bit;
    char letter;
  } kLetters[] = {{0x20, 'A'}, {0x10, 'D'}, {0x08, 'V'},   {0x04, 'S'},
                  {0x02, 'H'}, {0x01, 'R'}, {0x8000, '*'}, {0x10000, 'L'}};
  std::string text;
  for (const auto& letter : kLetters) text += (bits & letter.bit) ? letter.letter : '-';
  return text;
}

struct Member {
  gtkit::GzipProbe probe;
  std::string name;
  std::int64_t mtime = 0;
};

int ProbeMember(const std::string& path, Member& member) {
  const int result = gtkit::ProbeGzipFile(path, member.probe);
  // On failure the name and time are not filled in, so callers leave at once with the code.
  if (result != gtkit::kOk) return result;
  member.name = GzipMemberName(path, member.probe.header.hasName, member.probe.header.name);
  // A header time of 0 means that none is stored.
  member.mtime = member.probe.header.mtime ? member.probe.header.mtime : FileTime(path);
  return gtkit::kOk;
}

// The files a create command compresses: each named path, and for a name with wildcards every file of
// its folder that matches it, in name order.
std::vector<std::string> SourceFiles(const std::vector<std::string>& items) {
  // Matches are sorted within each item, so the items keep the order in which they were named, and
  // a file matched by two of them is returned twice.
  std::vector<std::string> files;
  for (const auto& item : items) {
    const auto parts = CUtilityKit::SplitPath(item);
    const std::string pattern = parts.name + parts.extension;
    // A plain path is taken without looking whether it exists; AddItems finds that out with its
    // stat.
    if (pattern.find_first_of("*?") == std::string::npos) {
      files.push_back(item);
      continue;
    }
    std::vector<std::string> matches;
    std::error_code error;
    // With the error argument, a folder that cannot be opened gives an empty range instead of an
    // exception, and so no matches.
    for (const auto& entry : std::filesystem::directory_iterator(parts.folder.empty() ? "." : parts.folder, error)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file(error) && CUtilityKit::MatchWildcardName(name, pattern) == 1) {
        matches.push_back(CUtilityKit::JoinPath(parts.folder, name));
      }
    }
    std::sort(matches.begin(), matches.end());
    files.insert(files.end(), matches.begin(), matches.end());
  }
  return files;
}

}  // namespace

// Keeps the last part of the stored name, after either kind of slash: "a/b\c.txt" gives "c.txt".
// Without a usable stored name the archive's own is taken: "x.tgz" gives "x.tar" and "x.txt.gz"
// gives "x.txt".
std::string GzipMemberName(const std::string& archivePath, bool hasStoredName, const std::string& storedName) {
  if (hasStoredName) {
    const auto cut = storedName.find_last_of("/\\");
    std::string name = cut == std::string::npos ? storedName : storedName.substr(cut + 1);
    // An empty name, "." and ".." cannot name a file to write, so a stored "dir/" or "dir/.."
    // falls through to the archive's name.
    if (!name.empty() && name != "." && name != "..") return name;
  }
  const auto parts = CUtilityKit::SplitPath(archivePath);
  const std::string extension = Lower(parts.extension);
  if (extension == ".tgz" || extension == ".taz") return parts.name + ".tar";
  // Any other extension is dropped too, so the member does not take the archive's own name.
  return parts.name.empty() ? parts.extension : parts.name;
}

// The probe's code is passed on. Since count is 1 even when the probe fails, it means something
// only after kOk.
std::int32_t CGzipReader::OpenArchive(const std::string& path, std::uint32_t& count) {
  count = 1;
  gtkit::GzipProbe probe;
  return gtkit::ProbeGzipFile(path, probe);
}

// The record is appended only after the whole stream has been decoded without error, so a damaged
// file adds nothing to items.
std::int32_t CGzipReader::ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& /*count*/) {
  Member member;
  int result = ProbeMember(path, member);
  if (result != gtkit::kOk) return result;
  // The whole stream is decoded: ISIZE wraps at 4 GiB and counts only the last member.
  gtkit::GzipTotals totals;
  result = gtkit::InflateGzipFile(path, nullptr, nullptr, &totals);
  if (result != gtkit::kOk) return result;

  ArchiveItemRecord record;
  record.SetName(member.name);
  record.SetCrc(totals.crc);
  record.SetMethodText(member.probe.header.method == 8 ? "Deflate" : "Unknown");
  record.SetRatioText(RatioText(CUtilityKit::RatioPerMille(member.probe.fileSize, totals.originalSize)));
  record.attributes = kArchiveBit;
  record.SetAttributesText(AttributesText(kArchiveBit));
  record.SetDateTimeText(FormatUnixDateTime(member.mtime));
  record.uncompressedSize = totals.originalSize;
  record.compressedSize = member.probe.fileSize;
  if (callback_ != nullptr) {
    // The callback's result and answer are not looked at: the single item has been read by now, so
    // there is nothing left to stop.
    std::int32_t answer = 0;
    callback_(OperationCode::FoundItem, FoundItemText(member.name).c_str(), 100, this, nullptr, 0, 0, nullptr, nullptr,
              &answer);
  }
  items.push_back(std::move(record));
  return gtkit::kOk;
}

std::int32_t CGzipReader::TestArchive(const std::string& path) {
  // Held while the callback runs too, and one thread cannot take a std::mutex twice, so a callback
  // must not start another operation that needs this lock.
  std::lock_guard<std::mutex> lock(KitLock());
  Member member;
  int result = ProbeMember(path, member);
  if (result != gtkit::kOk) return result;
  CKitCommand command(CKitCommand::Kind::Test, callback_, this, OverwriteMode::Ask);
  if (!command.Status(member.name, 0)) return gtkit::kCancelled;
  // No sink is given, so the decoded bytes go nowhere; what counts is whether the decoding
  // succeeds.
  result = gtkit::InflateGzipFile(
      path, nullptr, [&](int percent) { return command.Status(member.name, percent); }, nullptr);
  return result;
}

std::int32_t CGzipReader::ExtractItems(const FormatExtractRequest& request) {
  std::lock_guard<std::mutex> lock(KitLock());
  Member member;
  int result = ProbeMember(request.path, member);
  if (result != gtkit::kOk) return result;
  std::string target;
  safefs::MemberWriter writer(request.destination, safefs::Backslash::NameCharacter, request.recreateFolders);
  // This fills target, so it has to come before the question about an existing file.
  if (writer.Place(member.name, safefs::MemberKind::File, target) != safefs::Placement::Placed)
    return gtkit::kCannotCreate;
  CKitCommand command(CKitCommand::Kind::Extract, callback_, this, request.overwriteMode);
  switch (command.ExistingTarget(member.name, target, &writer.Placer())) {
    // Skipping counts as success, while Fail is handed on as a cancellation.
    case COverwriteDecision::Verdict::Skip:
      return gtkit::kOk;
    case COverwriteDecision::Verdict::Fail:
      return gtkit::kCancelled;
    case COverwriteDecision::Verdict::Write:
      break;
  }
  if (!command.Status(member.name, 0)) return gtkit::kCancelled;
  // A gzip header holds no permissions, so the file gets those of a new one: 0644 less the umask,
  // which is 0600 under 077.
  result = WriteTargetFile(
      target, {.mode = safefs::PermissionsUnderUmask(0644, safefs::ProcessUmask()), .modified = member.mtime},
      [&](const gtkit::ByteSink& sink, const gtkit::HoleSink&) {
        return gtkit::InflateGzipFile(
            request.path, sink, [&](int percent) { return command.Status(member.name, percent); }, nullptr);
      },
      &writer);
  // A cancelled extraction sends neither the closing message nor a failure.
  if (result == gtkit::kOk)
    command.Message(member.name, 100);
  else if (result != gtkit::kCancelled)
    command.Failed(member.name, result);
  return result;
}

std::int32_t CGzipReader::AddItems(const FormatAddRequest& request) {
  std::lock_guard<std::mutex> lock(KitLock());
  const std::string folder = CUtilityKit::ExtractFolder(request.path, true);
  const auto sources = SourceFiles(ItemNames(request.fileSpec));
  if (sources.empty()) return gtkit::kNotFound;
  CKitCommand command(CKitCommand::Kind::Add, callback_, this, OverwriteMode::Ask);
  // Levels outside the range are pulled to its ends: 12 becomes 9 and -1 becomes 0.
  const int level = std::clamp(request.level, 0, 9);
  int result = gtkit::kOk;
  for (const auto& source : sources) {
    struct stat info {};
    // Folders and devices are turned away like missing files. As stat follows symbolic links, a
    // link to a regular file is accepted.
    if (stat(source.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      result = gtkit::kNotFound;
      continue;
    }
    const std::string name = CUtilityKit::ExtractFileName(source, true);
    std::string target = CUtilityKit::JoinPath(folder.empty() ? "." : folder, name + ".gz");
    switch (command.ExistingTarget(name, target)) {
      case COverwriteDecision::Verdict::Skip:
        continue;
      case COverwriteDecision::Verdict::Fail:
        return gtkit::kCancelled;
      case COverwriteDecision::Verdict::Write:
        break;
    }
    if (!command.Status(name, 0)) return gtkit::kCancelled;
    // Declared inside the loop, so each target has a lock object of its own; a target that cannot
    // be locked leaves out only this source.
    ArchiveLock lock;
    if (lock.Acquire(target) != ArchiveLockResult::Held) {
      result = gtkit::kBusy;
      continue;
    }
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
      result = gtkit::kCannotOpen;
      continue;
    }
    const gtkit::GzipWriteOptions options{name, request.comment, static_cast<std::uint32_t>(info.st_mtime), level};
    // A new archive gets the mode of a new file; one that replaces an old archive keeps its mode.
    const int written =
        WriteTargetFile(target, {.modified = info.st_mtime}, [&](const gtkit::ByteSink& sink, const gtkit::HoleSink&) {
          return gtkit::WriteGzipMember(in, sink, options, [&](int percent) { return command.Status(name, percent); });
        });
    // Closed before the result is looked at, so the return on cancellation does not leave the
    // source open.
    close(in);
    // A cancellation ends the whole run; archives finished before it stay.
    if (written == gtkit::kCancelled) return written;
    if (written != gtkit::kOk)
      result = written;
    else
      command.Message(target, 100);
  }
  return result;
}
// The two versions are set before the probe, so they are filled in even when it fails.
std::int32_t CGzipReader::GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) {
  statistics.lowestVersionMadeBy = 10;
  statistics.lowestVersionNeeded = 10;
  Member member;
  const int result = ProbeMember(path, member);
  if (result != gtkit::kOk) return result;
  // A comment of 131072 bytes or more is given as empty, not cut short; 131071 is the longest
  // passed on.
  comment = member.probe.header.comment.size() < kCommentLimit ? member.probe.header.comment : "";
  return gtkit::kOk;
}

namespace {

// Recognised by content, whatever the extension.
const FormatRegistration kRegistration{FormatEntry{.probeOrder = ProbeOrder::GZIP,
                                                   .extensions = {},
                                                   .reader = &ProcessWideReader<CGzipReader>,
                                                   .probesEveryFile = true,
                                                   .contentType = ArchiveType::GZIP}};

}  // namespace
