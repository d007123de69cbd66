#include "engine/formats/arj/arj_reader.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/formats/arj/arj_decoder.h"
#include "engine/formats/arj/arj_listing.h"
#include "platform/winbase/dos_time.h"

namespace {

using arj::CArjHeader;
using arj::HeaderRead;

// Why an entry the host may have asked for produced no file; the operation then ends with 1.
const char* SkipReasonFormat(const CArjHeader& header) {
  if (header.flags & arj::Flag::kGarbled) return "Skipping encrypted item '%s'...";
  return "Skipping unsupported item '%s'...";
}

// Entries that hold no file data to read: folders, volume labels, comment headers.
bool HoldsNoFile(const CArjHeader& header) {
  return header.fileType != arj::FileType::kBinary && header.fileType != arj::FileType::kText;
}

// The volume a set numbers step away from the one at path (NAME.arj, NAME.a01, NAME.a02, ...), by
// file name; empty where the name is not one of a set.
std::string NeighbourVolume(const std::string& path, int step) {
  const std::size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot < 4 || name.size() - dot > 5) return {};
  const std::string extension = name.substr(dot + 1);
  int number = 0;
  if (extension.size() == 3 && (extension[1] == 'r' || extension[1] == 'R') &&
      (extension[2] == 'j' || extension[2] == 'J')) {
    number = 0;
  } else if (std::all_of(extension.begin() + 1, extension.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    number = std::stoi(extension.substr(1));
  } else {
    return {};
  }
  number += step;
  if (number < 0) return {};
  if (number == 0) return name.substr(0, dot + 2) + (extension[0] == 'A' ? "RJ" : "rj");
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  return name.substr(0, dot + 2) + digits;
}

// Why an entry that is one piece of a file split over volumes is not handed over as the file; empty
// for a whole entry.
std::string PieceReason(const std::string& path, const CArjHeader& header) {
  const bool goesOn = (header.flags & arj::Flag::kVolume) != 0;
  if (!goesOn && !(header.flags & arj::Flag::kExtFile)) return {};
  const std::string volume = NeighbourVolume(path, goesOn ? 1 : -1);
  std::string reason = goesOn ? "continues in the next volume" : "continues from the previous volume";
  return volume.empty() ? reason : reason + " " + volume;
}

// Decodes the entry at the file's position and leaves the file after its data; true when the
// result reproduces the stored CRC (and, with output, every byte reached the target). The CRC runs
// over every decoded byte; unless testing, they are written to the target.
bool DecodeChecked(std::FILE* file, const CArjHeader& header, safefs::AtomicFile* output, CLhDecoderState& state) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const LhSink sink = [&](const std::uint8_t* data, std::size_t count) {
    crc = crc32(crc, data, static_cast<uInt>(count));
    return output == nullptr || output->Write(data, count);
  };
  const CLhaFileSource source(file);
  const arj::DecodeResult result =
      arj::DecodeEntryData(header.method, source, static_cast<std::uint64_t>(header.dataOffset), header.compressedSize,
                           header.originalSize, state, sink);
  const bool positioned = arj::SkipEntryData(file, header);
  return result == arj::DecodeResult::kOk && static_cast<std::uint32_t>(crc) == header.crc && positioned;
}

// Extracted files keep the entry's time: seconds since 1970 from UNIX hosts, MS-DOS local time otherwise.
std::time_t ModificationTime(const CArjHeader& header) {
  if (header.hostSystem == arj::kHostUnix) return static_cast<std::time_t>(header.modified);
  return DosDateTimeToUnix(static_cast<std::uint16_t>(header.modified >> 16),
                           static_cast<std::uint16_t>(header.modified));
}

}  // namespace

CArjReader::File CArjReader::OpenAtFirstEntry(const std::string& path, std::string* comment) {
  File file(std::fopen(path.c_str(), "rb"));
  CArjHeader main;
  if (!file || !arj::FindMainHeader(file.get()) || arj::ReadHeader(file.get(), main) != HeaderRead::kHeader) {
    return nullptr;
  }
  if (comment != nullptr) *comment = main.comment;
  return file;
}

bool CArjReader::Walk(const std::string& path) {
  NoteListed(path);
  entryCount_ = 0;
  comment_.clear();
  statistics_ = EmptyArjStatistics();
  File file = OpenAtFirstEntry(path, &comment_);
  if (!file) return false;
  CArjHeader header;
  while (arj::ReadHeader(file.get(), header) == HeaderRead::kHeader) {
    ++entryCount_;
    AddToArjStatistics(header, statistics_);
    // The first comment met stands for the archive, normally the main header's own.
    if (comment_.empty()) comment_ = header.comment;
    if (!arj::SkipEntryData(file.get(), header)) break;
  }
  return true;
}

void CArjReader::WalkUnlessCurrent(const std::string& path) {
  if (!ListedIs(path)) Walk(path);
}

std::int32_t CArjReader::Report(std::uint32_t code, const std::string& text, std::int32_t value,
                                std::int32_t firstNumber, std::int32_t secondNumber) {
  if (callback_ == nullptr) return 0;
  std::int32_t answer = 0;
  return callback_(code, text.c_str(), value, nullptr, nullptr, firstNumber, secondNumber, nullptr, nullptr, &answer);
}

std::int32_t CArjReader::Percent(std::uint32_t entryNumber) const {
  const std::uint64_t base = entryCount_ == 0 ? 1 : entryCount_;
  return static_cast<std::int32_t>(100 * std::uint64_t{entryNumber} / base);
}

std::int32_t CArjReader::OpenArchive(const std::string& path, std::uint32_t& count) {
  const bool recognised = Walk(path);
  count = entryCount_;
  return recognised ? 0 : 1;
}

std::int32_t CArjReader::ListItems(const std::string& path, ArchiveItemVector& items, std::uint32_t& count) {
  count = 0;
  WalkUnlessCurrent(path);
  File file = OpenAtFirstEntry(path);
  if (!file) return 1;
  CArjHeader header;
  std::uint32_t number = 0;
  while (arj::ReadHeader(file.get(), header) == HeaderRead::kHeader) {
    ++number;
    if (Report(OperationCode::FoundItem, FoundItemText(header.name), Percent(number)) != 0) break;
    items.push_back(MakeArjItemRecord(header));
    ++count;
    if (!arj::SkipEntryData(file.get(), header)) break;
  }
  return count > 0 ? 0 : 1;
}

std::int32_t CArjReader::TestArchive(const std::string& path) {
  WalkUnlessCurrent(path);
  File file = OpenAtFirstEntry(path);
  if (!file) return 1;
  if (entryCount_ == 0) return -1;
  bool failed = false;
  CArjHeader header;
  std::uint32_t number = 0;
  HeaderRead read;
  while ((read = arj::ReadHeader(file.get(), header)) == HeaderRead::kHeader) {
    ++number;
    std::string text = ItemText("Testing '%s'...", header.name);
    if (const std::string piece = PieceReason(path, header); !piece.empty() && !HoldsNoFile(header)) {
      failed = true;
      if (ReportMemberFailure(callback_, nullptr, header.name, piece) != 0) return 1;
      if (!arj::SkipEntryData(file.get(), header)) return 1;
      continue;
    }
    if (arj::IsExtractable(header)) {
      if (!DecodeChecked(file.get(), header, nullptr, decoder_)) return 1;
    } else {
      if (!HoldsNoFile(header) || (header.flags & arj::Flag::kGarbled)) {
        failed = true;
        text = ItemText(SkipReasonFormat(header), header.name);
      }
      if (!arj::SkipEntryData(file.get(), header)) return 1;
    }
    if (Report(OperationCode::ItemProgress, text, Percent(number)) != 0) return 1;
  }
  // Headers that stop short of the end marker are damage, not the end of the archive.
  return failed || read == HeaderRead::kBad ? 1 : 0;
}

std::int32_t CArjReader::ExtractItems(const FormatExtractRequest& request) {
  const std::string& path = request.path;
  if (path.empty()) return -1;
  WalkUnlessCurrent(path);
  File file = OpenAtFirstEntry(path);
  if (!file) return 1;
  if (entryCount_ == 0) return -1;

  COverwriteDecision overwrite(request.overwriteMode, OperationCode::EngineOverwrite, OverwriteNotice::MemberNameAtItem,
                               callback_, nullptr);
  safefs::MemberWriter writer(request.destination, safefs::Backslash::NameCharacter, request.recreateFolders);
  std::int32_t endResult = 0;
  const CSelectionFilter selected(request.selection, request.recurse);
  CArjHeader header;
  std::uint32_t number = 0;
  HeaderRead read;
  while ((read = arj::ReadHeader(file.get(), header)) == HeaderRead::kHeader) {
    ++number;
    if (selected.Takes(header.name)) {
      const std::int32_t result =
          ExtractEntry(file.get(), PieceReason(path, header), header, writer, overwrite, endResult);
      if (result != 0) return result;
    }
    if (!arj::SkipEntryData(file.get(), header)) return 1;
    if (Report(OperationCode::ItemAndTotal, ItemText("Extracting '%s'...", header.name), 0, 0, Percent(number)) != 0) {
      return 1;
    }
  }
  return read == HeaderRead::kBad ? 1 : endResult;
}

std::int32_t CArjReader::ExtractEntry(std::FILE* file, const std::string& piece, const CArjHeader& header,
                                      safefs::MemberWriter& writer, COverwriteDecision& overwrite,
                                      std::int32_t& endResult) {
  // A member that is not written is named and fails the extraction; the rest goes on.
  const auto failed = [&](std::string_view reason) {
    if (endResult == 0) endResult = 1;
    ReportMemberFailure(callback_, nullptr, header.name, reason);
    return 0;
  };
  if (header.fileType == arj::FileType::kDirectory && !(header.flags & arj::Flag::kGarbled)) {
    // ARJ stores a folder after the files in it: the writer sets its time once every file is written.
    std::string target;
    const safefs::Placement placed = writer.Place(header.name, safefs::MemberKind::Folder, target);
    if (placed == safefs::Placement::Placed) writer.NoteFolder(header.name, ModificationTime(header));
    if (placed == safefs::Placement::FolderFailed) return failed(PlaceFailureReason(placed, writer.Placer().Error()));
    if (placed == safefs::Placement::Refused) {
      endResult = safefs::kResultLeavesDestination;
      Report(OperationCode::ItemAndTotal, ItemText("Skipping unsafe item '%s'...", header.name), 0, 100, 0);
    }
    return 0;
  }
  if (!arj::IsExtractable(header)) {
    if (HoldsNoFile(header) && !(header.flags & arj::Flag::kGarbled)) return 0;
    if (endResult == 0) endResult = 1;
    Report(OperationCode::ItemAndTotal, ItemText(SkipReasonFormat(header), header.name), 0, 100, 0);
    return 0;
  }
  // One piece of a file split over volumes is not the file.
  if (!piece.empty()) return failed(piece);
  std::string target;
  const safefs::Placement placed = writer.Place(header.name, safefs::MemberKind::File, target);
  if (placed == safefs::Placement::Refused) {
    endResult = safefs::kResultLeavesDestination;
    Report(OperationCode::ItemAndTotal, ItemText("Skipping unsafe item '%s'...", header.name), 0, 100, 0);
    return 0;
  }
  if (placed != safefs::Placement::Placed) return failed(PlaceFailureReason(placed, writer.Placer().Error()));

  switch (overwrite.Decide(target, header.name, &writer.Placer())) {
    case COverwriteDecision::Verdict::Fail:
      return -1;
    case COverwriteDecision::Verdict::Skip:
      return 0;
    case COverwriteDecision::Verdict::Write:
      break;
  }
  const safefs::MemberMetadata metadata{.mode = (header.fileAttributes & 0x01) ? 0444 : 0644,
                                        .modified = ModificationTime(header)};
  safefs::AtomicFile output;
  if (!writer.Open(output, target, metadata)) return failed(WriteFailureReason(output.Error()));
  if (!DecodeChecked(file, header, &output, decoder_))
    return failed(output.Error() != 0 ? WriteFailureReason(output.Error()) : "bad CRC");
  return safefs::CommitMemberFile(output, metadata) ? 0 : failed(WriteFailureReason(output.Error()));
}

std::int32_t CArjReader::GetArchiveInfo(const std::string& path, ArchiveInfoRecord& statistics, std::string& comment) {
  WalkUnlessCurrent(path);
  CopyListingFigures(statistics_, statistics);
  comment = comment_;
  return 0;
}

namespace {

// A volume after the first of a set (NAME.a01, NAME.a02 ...) starts with its own main header, as
// every ARJ archive that is no self-extractor does: the claim looks at the file's first bytes only.
bool StartsWithMainHeader(const std::string& path) {
  const auto close = [](std::FILE* file) { std::fclose(file); };
  const std::unique_ptr<std::FILE, decltype(close)> file(std::fopen(path.c_str(), "rb"), close);
  CArjHeader main;
  return file && arj::ReadHeader(file.get(), main) == HeaderRead::kHeader &&
         main.fileType == arj::FileType::kCommentHeader;
}

const FormatRegistration kRegistration{FormatEntry{.probeOrder = ProbeOrder::ARJ,
                                                   .extensions = {{".ARJ", ArchiveType::ARJ}},
                                                   .reader = &ProcessWideReader<CArjReader>,
                                                   .claims = &StartsWithMainHeader}};

}  // namespace
