#include "engine/formats/lha/lha_test_fixtures.h"

#include "platform/unlha/lha_crc16.h"

namespace {

void Le(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string StoredMember(int level, const std::string& nameBytes, const std::string& data, std::uint8_t attributes) {
  std::string h(2, '\0');
  h += "-lh0-";
  Le(h, data.size(), 4);
  Le(h, data.size(), 4);
  Le(h, (0x5A8Fu << 16) | 0x6000u, 4);  // 2025-04-15 12:00:00
  h += static_cast<char>(attributes);
  h += static_cast<char>(level);
  h += static_cast<char>(nameBytes.size());
  h += nameBytes;
  Le(h, LhaCrc16(0, data.data(), data.size()), 2);
  if (level == 1) {
    h += 'M';
    Le(h, 0, 2);  // no extensions
  }
  h[0] = static_cast<char>(h.size() - 2);
  std::uint8_t sum = 0;
  for (std::size_t i = 2; i < h.size(); ++i) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(h[i]));
  h[1] = static_cast<char>(sum);
  return h + data;
}

std::string LhaArchive(const std::vector<std::string>& members) {
  std::string out;
  for (const auto& m : members) out += m;
  return out + std::string(1, '\0');
}
