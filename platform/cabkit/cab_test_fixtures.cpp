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
  constexpr std::uint32_t kHeader = 36, kFolder = 8;
  std::string files, data, all;
  std::uint32_t offset = 0;
  for (const auto& [name, bytes] : members) {
    Put32(files, static_cast<std::uint32_t>(bytes.size()));
    Put32(files, offset);
    Put16(files, 0);       // folder 0
    Put16(files, 0x5A21);  // 2025-01-01
    Put16(files, 0x6C65);  // 13:35:10
    Put16(files, 0x20);
    files += name;
    files += '\0';
    offset += static_cast<std::uint32_t>(bytes.size());
    all += bytes;
  }
  std::uint16_t blocks = 0;
  for (std::size_t at = 0; at < all.size() || blocks == 0; at += 32768) {
    const std::string block = all.substr(at, 32768);
    Put32(data, 0);  // no checksum
    Put16(data, static_cast<std::uint16_t>(block.size()));
    Put16(data, static_cast<std::uint16_t>(block.size()));
    data += block;
    ++blocks;
    if (all.empty()) break;
  }
  const auto filesAt = kHeader + kFolder;
  const auto dataAt = static_cast<std::uint32_t>(filesAt + files.size());
  std::string cab = "MSCF";
  Put32(cab, 0);
  Put32(cab, static_cast<std::uint32_t>(dataAt + data.size()));
  Put32(cab, 0);
  Put32(cab, filesAt);
  Put32(cab, 0);
  cab += '\x03';
  cab += '\x01';
  Put16(cab, 1);
  Put16(cab, static_cast<std::uint16_t>(members.size()));
  Put16(cab, 0);
  Put16(cab, 0x1234);
  Put16(cab, 0);
  Put32(cab, dataAt);
  Put16(cab, blocks);
  Put16(cab, 0);  // no compression
  return cab + files + data;
}

}  // namespace cab_test
