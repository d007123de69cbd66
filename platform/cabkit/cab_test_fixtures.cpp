#include "platform/cabkit/cab_test_fixtures.h"

#include <cstdint>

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

}  // namespace

std::string StoredCabinet(const std::vector<std::pair<std::string, std::string>>& members) {
  return StoredCabinet(std::vector<StoredFolder>{{members, false}});
}

std::string StoredCabinet(const std::vector<StoredFolder>& folders) {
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
      const std::string block = all.substr(at, blockSize);
      Put32(data[f], 0);  // no checksum
      Put16(data[f], static_cast<std::uint16_t>(block.size()));
      // An uncompressed size of 0 says the block goes on in the next cabinet of a set.
      const bool continues = folders[f].splitFirstBlock && blocks[f] == 0;
      Put16(data[f], static_cast<std::uint16_t>(continues ? 0 : block.size()));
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
    Put16(folderTable, 0);  // no compression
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

}  // namespace cab_test
