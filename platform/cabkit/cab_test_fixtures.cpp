#include "platform/cabkit/cab_test_fixtures.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>

#include "platform/cabkit/mszip_folder.h"

namespace cab_test {

namespace {

void Put16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}

// One folder's data blocks: the folder's contents from `at` on, into data, in a block's form.
using BlockMaker = std::function<std::string(const std::string& all, std::size_t at, std::size_t size)>;

struct BlockCoding {
  std::uint16_t compression = 0;
  BlockMaker make;  // empty: stored
};

std::string Cabinet(const std::vector<StoredFolder>& folders, const BlockCoding& coding);

}  // namespace

std::string StoredCabinet(const std::vector<std::pair<std::string, std::string>>& members) {
  return StoredCabinet(std::vector<StoredFolder>{{members, false}});
}

std::string StoredCabinet(const std::vector<StoredFolder>& folders) { return Cabinet(folders, {}); }

std::string Deflate(const std::string& contents, const std::string& dictionary) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  if (!dictionary.empty()) {
    deflateSetDictionary(&stream, reinterpret_cast<const Bytef*>(dictionary.data()),
                         static_cast<uInt>(dictionary.size()));
  }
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

std::string MszipCabinet(const std::vector<std::pair<std::string, std::string>>& members,
                         const std::function<bool(std::size_t block)>& refersBack) {
  BlockCoding coding;
  coding.compression = 1;
  coding.make = [&](const std::string& all, std::size_t at, std::size_t size) {
    const std::size_t from = at >= cabkit::kMszipFrame ? at - cabkit::kMszipFrame : 0;
    const std::string dictionary = refersBack(at / cabkit::kMszipFrame) ? all.substr(from, at - from) : "";
    return "CK" + Deflate(all.substr(at, size), dictionary);
  };
  return Cabinet(std::vector<StoredFolder>{{members, false}}, coding);
}

namespace {

std::string Cabinet(const std::vector<StoredFolder>& folders, const BlockCoding& coding) {
  constexpr std::uint32_t kHeader = 36, kFolder = 8;
  std::string files;
  std::vector<std::string> data(folders.size());
  std::vector<std::uint16_t> blocks(folders.size(), 0);
  std::uint16_t memberCount = 0;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    std::string all;
    std::uint32_t offset = 0;
    for (const auto& [name, bytes] : folders[f].members) {
      Put32(files, static_cast<std::uint32_t>(bytes.size()));
      Put32(files, offset);
      Put16(files, static_cast<std::uint16_t>(f));
      Put16(files, 0x5A21);  // 2025-01-01
      Put16(files, 0x6C65);  // 13:35:10
      Put16(files, 0x20);
      files += name;
      files += '\0';
      offset += static_cast<std::uint32_t>(bytes.size());
      all += bytes;
      ++memberCount;
    }
    const std::size_t blockSize = folders[f].splitFirstBlock ? 4 : 32768;
    for (std::size_t at = 0; at < all.size() || blocks[f] == 0; at += blockSize) {
      const std::size_t contentSize = std::min(blockSize, all.size() - at);
      const std::string block = coding.make ? coding.make(all, at, contentSize) : all.substr(at, blockSize);
      // An uncompressed size of 0 says the block goes on in the next cabinet of a set.
      const bool continues = folders[f].splitFirstBlock && blocks[f] == 0;
      std::string sizes;
      Put16(sizes, static_cast<std::uint16_t>(block.size()));
      Put16(sizes, static_cast<std::uint16_t>(continues ? 0 : contentSize));
      // Stored blocks go without a checksum; the others have theirs.
      const auto* raw = reinterpret_cast<const std::uint8_t*>(block.data());
      Put32(data[f], coding.make ? cabkit::DataBlockChecksum(reinterpret_cast<const std::uint8_t*>(sizes.data()), 4,
                                                             cabkit::DataBlockChecksum(raw, block.size(), 0))
                                 : 0);
      data[f] += sizes;
      data[f] += block;
      ++blocks[f];
      if (all.empty()) break;
    }
  }
  const auto filesAt = static_cast<std::uint32_t>(kHeader + kFolder * folders.size());
  std::uint32_t dataAt = static_cast<std::uint32_t>(filesAt + files.size());
  std::string folderTable, allData;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    Put32(folderTable, dataAt + static_cast<std::uint32_t>(allData.size()));
    Put16(folderTable, blocks[f]);
    Put16(folderTable, coding.compression);
    allData += data[f];
  }
  std::string cab = "MSCF";
  Put32(cab, 0);
  Put32(cab, static_cast<std::uint32_t>(dataAt + allData.size()));
  Put32(cab, 0);
  Put32(cab, filesAt);
  Put32(cab, 0);
  cab += '\x03';
  cab += '\x01';
  Put16(cab, static_cast<std::uint16_t>(folders.size()));
  Put16(cab, memberCount);
  Put16(cab, 0);
  Put16(cab, 0x1234);
  Put16(cab, 0);
  return cab + folderTable + files + allData;
}

}  // namespace

}  // namespace cab_test
