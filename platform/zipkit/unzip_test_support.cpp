/*
 * Runs count, listing and extract requests through RunUnzipCommand, and builds ZIP archives in
 * memory for them to read. A listing first asks for the count, then issues one request per member.
 * The builder grows the local records and the central directory side by side, then joins them and
 * adds the end records. Extracted trees are read back as sorted path and content pairs, so two
 * trees can be compared index by index.
 */
#include "platform/zipkit/unzip_test_support.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>

#include "platform/zipkit/zip_format.h"
#include "testing/test_env.h"

namespace unzip_test {

int Count(const std::string& archive, std::int64_t* count) {
  UnzipCommandBlock b{};
  b.size = sizeof b;
  b.Function = UnzipFunction::CountMembers;
  b.lpszZIPFile = archive.c_str();
  int rc = RunUnzipCommand(&b);
  *count = b.returnCount;
  return rc;
}

std::vector<UnzipMemberInfo> List(const std::string& archive, int* result) {
  std::vector<UnzipMemberInfo> members;
  std::int64_t count = 0;
  int rc = Count(archive, &count);
  // Each pass sends an identical fresh block with index -1, so the position in the listing is kept
  // outside the block. The first failure ends the loop.
  for (std::int64_t i = 0; rc == 0 && i < count; ++i) {
    UnzipMemberInfo info;
    UnzipCommandBlock b{};
    b.size = sizeof b;
    b.Function = UnzipFunction::NextMember;
    b.lpszZIPFile = archive.c_str();
    b.index = -1;
    b.pZipInfoEx = &info;
    rc = RunUnzipCommand(&b);
    if (rc == 0) members.push_back(info);
  }
  if (result) *result = rc;
  // A listing that fails midway gives no members rather than the first few.
  if (rc) members.clear();
  return members;
}

Extract::Extract(std::string archive, const char* filespec, std::string destination)
    : archive_(std::move(archive)), filespec_(filespec ? filespec : ""), destination_(std::move(destination)) {
  b.size = sizeof b;
  b.Function = UnzipFunction::Extract;
  // The block holds bare pointers into this object's strings, so it is valid only as long as the
  // object.
  b.lpszZIPFile = archive_.c_str();
  b.lpszFilespec = filespec ? filespec_.c_str() : nullptr;
  b.lpszDestination = destination_.c_str();
  b.recurseFlag = 1;
}

std::vector<std::pair<std::string, std::string>> TreeFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::string>> files;
  if (!fs::exists(folder)) return files;
  for (const auto& item : fs::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    files.emplace_back(fs::relative(item.path(), folder).string(), parvel_test::ReadFile(item.path().string()));
  }
  // Directory iteration has no fixed order.
  std::sort(files.begin(), files.end());
  return files;
}

std::string BuildArchive(const std::vector<RawMember>& members, const std::string& comment, std::uint64_t base,
                         std::int64_t statedCount) {
  std::string out, central;
  std::vector<zipfmt::CentralEntry> written;
  for (const RawMember& m : members) {
    if (m.dataOf >= 0) {
      // dataOf must name an earlier member: at() throws for any other index. Aliases are pushed to
      // written too, so its indexes match those of members.
      zipfmt::CentralEntry e = written.at(static_cast<std::size_t>(m.dataOf));
      e.rawName = m.name;
      central += zipfmt::EncodeCentralHeader(e);
      written.push_back(e);
      continue;
    }
    zipfmt::CentralEntry e;
    e.versionMadeBy = m.madeBy;
    e.versionNeeded = 20;
    e.flags = m.flags;
    e.method = m.method;
    e.dosDate = (44 << 9) | (6 << 5) | 15;  // 2024-06-15 12:30:00
    e.dosTime = (12 << 11) | (30 << 5);
    // A given crc counts only while plain is empty; otherwise the computed one wins.
    e.crc32 = m.plain.empty() && m.crc
                  ? m.crc
                  : static_cast<std::uint32_t>(
                        ::crc32(0, reinterpret_cast<const Bytef*>(m.plain.data()), static_cast<uInt>(m.plain.size())));
    e.compressedSize = m.data.size();
    e.uncompressedSize = m.plain.size();
    e.externalAttributes = m.external;
    // Taken before the local header is appended, so it is where that header starts.
    e.localHeaderOffset = base + out.size();
    e.rawName = m.name;
    e.extra = m.extra;
    out += zipfmt::EncodeLocalHeader(e, false);
    out += m.data;
    central += zipfmt::EncodeCentralHeader(e);
    written.push_back(e);
  }
  zipfmt::EndOfCentral end;
  end.entriesOnDisk = end.totalEntries = statedCount >= 0 ? static_cast<std::uint64_t>(statedCount) : members.size();
  end.centralSize = central.size();
  end.centralOffset = base + out.size();
  end.comment = comment;
  // With base 0, 100 bytes of local records and 50 of directory, centralOffset is 100 and
  // centralEnd 150.
  std::uint64_t centralEnd = base + out.size() + central.size();
  return out + central + zipfmt::EncodeEndRecords(end, centralEnd);
}

}  // namespace unzip_test
