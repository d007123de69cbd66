/*
 * Builds cabinets in memory as byte strings. Apart from Deflate, which makes a bare stream, the
 * public functions choose a block coding and pass their folders to MakeFolders, which cuts the
 * contents into encoded blocks, and then to Lay, which writes headers, tables and blocks as one
 * cabinet or a set. The coding works out a block's number from its offset, so it must be given the
 * block size that MakeFolders cuts by. Lay keeps two measures apart: positions in the encoded data
 * decide which cabinet holds a block, positions in the uncompressed contents which members reach
 * it.
 */
#include "platform/cabkit/cab_test_fixtures.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/cabkit/mszip_block_reader.h"

namespace cab_test {

namespace {

// Low byte first whatever the machine's own order, as cabinets store numbers: 0x5A21 comes out as
// 21 5A.
void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// One folder's data block: the folder's contents from `at` on, size bytes of them, in a block's form.
using BlockMaker = std::function<std::string(const std::string& all, std::size_t at, std::size_t size)>;

struct BlockCoding {
  std::uint16_t compression = 0;
  BlockMaker make;  // empty: stored, and without checksums
};

// data is the encoded form, contentSize the length before encoding; the two are equal only where
// the coding leaves the bytes the same length.
struct Block {
  std::string data;
  std::size_t contentSize = 0;
  bool markedContinued = false;  // its size says it goes on in the next cabinet, wherever it ends
};

struct Folder {
  Members members;
  std::vector<Block> blocks;
};

std::vector<Folder> MakeFolders(const std::vector<StoredFolder>& folders, const BlockCoding& coding,
                                std::size_t blockSize) {
  std::vector<Folder> made;
  for (const StoredFolder& folder : folders) {
    Folder& out = made.emplace_back();
    out.members = folder.members;
    std::string all;
    for (const auto& [name, bytes] : folder.members) all += bytes;
    // Must be above 0, or the loop below would not advance. A split folder of 10 bytes gives
    // blocks of 4, 4 and 2.
    const std::size_t size = folder.splitFirstBlock ? 4 : blockSize;
    // An empty folder still gets one block, of no content: Lay leaves a folder out of any cabinet
    // that holds none of its blocks, and its empty members would go with it.
    for (std::size_t at = 0; at < all.size() || out.blocks.empty(); at += size) {
      const std::size_t contentSize = std::min(size, all.size() - at);
      Block& block = out.blocks.emplace_back();
      block.data = coding.make ? coding.make(all, at, contentSize) : all.substr(at, contentSize);
      block.contentSize = contentSize;
      block.markedContinued = folder.splitFirstBlock && out.blocks.size() == 1;
      if (all.empty()) break;
    }
  }
  return made;
}

// Where a block's data lies in the stream of every folder's blocks one after another.
struct Span {
  // Half-open: end is one past the last byte, so an empty block has start equal to end.
  std::size_t start = 0, end = 0;
};

// Which parts a member's data lies in: those holding a piece of a block it reaches.
std::pair<std::size_t, std::size_t> MemberParts(const Folder& folder, std::size_t offset, std::size_t length,
                                                const std::vector<std::pair<std::size_t, std::size_t>>& blockParts) {
  // The result is inclusive at both ends. With blocks of 4, 4 and 2 bytes, a member at offset 3 of
  // length 3 reaches the first two, so it runs from the first part of block 0 to the last part of
  // block 1.
  std::size_t first = SIZE_MAX, last = 0, at = 0;
  for (std::size_t b = 0; b < folder.blocks.size(); ++b) {
    const std::size_t end = at + folder.blocks[b].contentSize;
    // An empty member overlaps nothing, so it goes with the block its offset falls in, or with the
    // last block when it stands at the folder's end.
    const bool reached = length == 0 ? (offset >= at && (offset < end || b + 1 == folder.blocks.size()))
                                     : (offset < end && offset + length > at);
    if (reached) {
      first = std::min(first, blockParts[b].first);
      last = std::max(last, blockParts[b].second);
    }
    at = end;
  }
  return {first, last};
}

std::vector<std::string> Lay(const std::vector<Folder>& folders, const BlockCoding& coding,
                             const std::vector<std::string>& names) {
  constexpr std::uint16_t kPrevious = 0x0001, kNext = 0x0002;
  constexpr std::uint16_t kFromPrevious = 0xFFFD, kToNext = 0xFFFE, kPreviousAndNext = 0xFFFF;
  // With no names there is still one part, and names is then not indexed, as that part has no
  // neighbours.
  const std::size_t parts = std::max<std::size_t>(names.size(), 1);
  std::vector<std::vector<Span>> spans(folders.size());
  std::size_t total = 0;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    for (const Block& block : folders[f].blocks) {
      spans[f].push_back({total, total + block.data.size()});
      total += block.data.size();
    }
  }
  std::vector<std::size_t> cuts;
  // Part k runs from cuts[k] to cuts[k + 1]: 10 bytes in 3 parts give 0, 3, 6, 10. Rounding down
  // leaves the last cut exactly at total, so no byte is lost.
  for (std::size_t k = 0; k <= parts; ++k) cuts.push_back(total * k / parts);
  // The piece of a block in part k, if it has one there; an empty block lies in the part of its place.
  const auto piece = [&](const Span& span, std::size_t k) -> std::optional<Span> {
    // The last part also takes an empty block at the very end, which no half-open range would
    // hold; each empty block so lands in exactly one part.
    if (span.start == span.end) {
      if (span.start >= cuts[k] && (span.start < cuts[k + 1] || k + 1 == parts)) return span;
      return std::nullopt;
    }
    // A block at 4 to 9 with cuts 0, 6, 12 gives 4 to 6 in part 0 and 6 to 9 in part 1.
    const Span part{std::max(span.start, cuts[k]), std::min(span.end, cuts[k + 1])};
    if (part.start >= part.end) return std::nullopt;
    return part;
  };
  // The first and last part of each block of each folder.
  std::vector<std::vector<std::pair<std::size_t, std::size_t>>> blockParts(folders.size());
  for (std::size_t f = 0; f < folders.size(); ++f) {
    for (const Span& span : spans[f]) {
      std::pair<std::size_t, std::size_t> range{SIZE_MAX, 0};
      for (std::size_t k = 0; k < parts; ++k) {
        if (!piece(span, k)) continue;
        range.first = std::min(range.first, k);
        range.second = std::max(range.second, k);
      }
      blockParts[f].push_back(range);
    }
  }

  std::vector<std::string> cabinets;
  for (std::size_t k = 0; k < parts; ++k) {
    std::string links;
    std::uint16_t flags = 0;
    // The previous cabinet's names must come before the next one's. Disks count from 1, so the
    // middle cabinet of three (k = 1) names disk 1 and disk 3.
    if (k > 0) {
      flags |= kPrevious;
      links += names[k - 1] + '\0' + "disk " + std::to_string(k) + '\0';
    }
    if (k + 1 < parts) {
      flags |= kNext;
      links += names[k + 1] + '\0' + "disk " + std::to_string(k + 2) + '\0';
    }
    std::string files, data;
    std::vector<std::pair<std::size_t, std::uint16_t>> folderTable;  // (data offset in `data`, blocks)
    std::uint16_t fileCount = 0;
    for (std::size_t f = 0; f < folders.size(); ++f) {
      const std::size_t dataAt = data.size();
      std::uint16_t blocks = 0;
      for (std::size_t b = 0; b < spans[f].size(); ++b) {
        const std::optional<Span> part = piece(spans[f][b], k);
        if (!part) continue;
        const Block& block = folders[f].blocks[b];
        const std::string bytes = block.data.substr(part->start - spans[f][b].start, part->end - part->start);
        // A block's size is given where it ends; 0 says it goes on in the next cabinet.
        const bool ends = blockParts[f][b].second == k && !block.markedContinued;
        std::string sizes;
        Put16(sizes, static_cast<std::uint16_t>(bytes.size()));
        Put16(sizes, static_cast<std::uint16_t>(ends ? block.contentSize : 0));
        const auto* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
        // The data is summed first and its result carried into the sum over the two size fields,
        // so those must be final by now. A checksum of 0 stands for none given.
        Put32(data, coding.make ? cabkit::DataBlockChecksum(reinterpret_cast<const std::uint8_t*>(sizes.data()), 4,
                                                            cabkit::DataBlockChecksum(raw, bytes.size(), 0))
                                : 0);
        data += sizes + bytes;
        ++blocks;
      }
      if (blocks == 0) continue;
      // The index counts the folders in this cabinet, not in the set: where folder 1 alone has
      // data, it is listed as 0.
      const auto index = static_cast<std::uint16_t>(folderTable.size());
      folderTable.emplace_back(dataAt, blocks);
      // Counted from the start of the whole folder, also in a cabinet that holds only its later
      // blocks, so a member's entry gives the same offset in each cabinet that lists it.
      std::size_t offset = 0;
      for (const auto& [name, bytes] : folders[f].members) {
        const auto [first, last] = MemberParts(folders[f], offset, bytes.size(), blockParts[f]);
        if (first <= k && k <= last) {
          const bool before = first < k, after = k < last;
          Put32(files, static_cast<std::uint32_t>(bytes.size()));
          Put32(files, static_cast<std::uint32_t>(offset));
          // A member in parts 0 to 2 is marked kToNext, kPreviousAndNext and kFromPrevious in
          // turn; one within a single part gets the plain folder index.
          Put16(files, before && after ? kPreviousAndNext : before ? kFromPrevious : after ? kToNext : index);
          Put16(files, 0x5A21);  // 2025-01-01
          Put16(files, 0x6C65);  // 13:35:10
          Put16(files, 0x20);
          files += name + '\0';
          ++fileCount;
        }
        offset += bytes.size();
      }
    }
    // 36 bytes of fixed header and 8 for each folder entry. One folder, no links and the member
    // "a.txt" put the file table at 44 and, after its 16 + 6 bytes, the data at 66.
    const auto filesAt = static_cast<std::uint32_t>(36 + links.size() + 8 * folderTable.size());
    const auto dataAt = static_cast<std::uint32_t>(filesAt + files.size());
    std::string cab = "MSCF";
    // The order and widths from here to the cabinet's number are fixed and fill the 36 bytes: the
    // file table's offset lands at 16 and the folder count at 26, where ReadCabinetLayout looks
    // for them.
    Put32(cab, 0);
    Put32(cab, static_cast<std::uint32_t>(dataAt + data.size()));
    Put32(cab, 0);
    Put32(cab, filesAt);
    Put32(cab, 0);
    cab += '\x03';
    cab += '\x01';
    Put16(cab, static_cast<std::uint16_t>(folderTable.size()));
    Put16(cab, fileCount);
    Put16(cab, flags);
    Put16(cab, 0x1234);
    Put16(cab, static_cast<std::uint16_t>(k));
    cab += links;
    for (const auto& [at, blocks] : folderTable) {
      Put32(cab, static_cast<std::uint32_t>(dataAt + at));
      Put16(cab, blocks);
      Put16(cab, coding.compression);
    }
    cabinets.push_back(cab + files + data);
  }
  return cabinets;
}

BlockCoding MszipCoding(const std::function<bool(std::size_t block)>& refersBack, std::size_t blockSize) {
  BlockCoding coding;
  coding.compression = 1;
  // Captured by value, since the maker is called after this function has returned.
  coding.make = [refersBack, blockSize](const std::string& all, std::size_t at, std::size_t size) {
    // The dictionary is at most one frame long and shorter near the start: with blocks of 4096
    // bytes, block 2 has the 8192 bytes before it. Block 0 has none, whatever refersBack says.
    const std::size_t from = at >= cabkit::kMszipFrame ? at - cabkit::kMszipFrame : 0;
    const std::string dictionary = refersBack(at / blockSize) ? all.substr(from, at - from) : "";
    return "CK" + Deflate(all.substr(at, size), dictionary);
  };
  return coding;
}

const auto kAlone = [](std::size_t) { return false; };

std::string Single(const std::vector<StoredFolder>& folders, const BlockCoding& coding,
                   std::size_t blockSize = cabkit::kMszipFrame) {
  return Lay(MakeFolders(folders, coding, blockSize), coding, {"alone"}).front();
}

}  // namespace

std::string StoredCabinet(const Members& members) { return StoredCabinet(std::vector<StoredFolder>{{members, false}}); }

std::string StoredCabinet(const std::vector<StoredFolder>& folders) { return Single(folders, {}); }

std::string Deflate(const std::string& contents, const std::string& dictionary) {
  z_stream stream{};
  // Negative window bits give raw deflate, without zlib's header and trailer, as an MSZIP block
  // needs after its "CK".
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  if (!dictionary.empty()) {
    deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                         static_cast<uInt>(dictionary.size()));
  }
  // Sized by the bound, so that the single Z_FINISH call has room for the whole stream; the string
  // is then cut to the bytes written.
  std::string out(deflateBound(&stream, static_cast<uLong>(contents.size())) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(contents.data()));
  stream.avail_in = static_cast<uInt>(contents.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string MszipCabinet(const Members& members, const std::function<bool(std::size_t block)>& refersBack,
                         std::size_t blockSize) {
  return Single(std::vector<StoredFolder>{{members, false}}, MszipCoding(refersBack, blockSize), blockSize);
}

std::string MszipFolderPerMember(const Members& members) {
  std::vector<StoredFolder> folders;
  for (const auto& member : members) folders.push_back({{member}, false});
  return Single(folders, MszipCoding(kAlone, cabkit::kMszipFrame));
}

std::vector<std::string> CabinetSet(const std::vector<Members>& folders, const std::vector<std::string>& names,
                                    bool mszip, std::size_t blockSize) {
  std::vector<StoredFolder> stored;
  for (const Members& members : folders) stored.push_back({members, false});
  const BlockCoding coding = mszip ? MszipCoding(kAlone, blockSize) : BlockCoding{};
  return Lay(MakeFolders(stored, coding, blockSize), coding, names);
}

}  // namespace cab_test
