/*
 * Composes LHA members as byte strings, one builder for header levels 0 and 1 and another for
 * level 2, with BuildMember choosing between them by the level. Both append the fields in order
 * over placeholder bytes and fill in lengths and checksums last, because those cover bytes that
 * must already be final. StoredMember is the short way to a plain member and patches the finished
 * bytes for another attribute. The strings are then joined by LhaArchive.
 */
#include "engine/formats/lha/lha_test_fixtures.h"

#include "platform/unlha/lha_crc16.h"

namespace {

// Low byte first, and anything above the given width is dropped: 0x1234 in 2 bytes appends 0x34,
// 0x12.
void Le(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Overwrites in place, so out must already reach at + 1.
void PutLe16(std::string& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}

// The date half 0x5A8F splits into 45 years after 1980, month 4 and day 15; the time half 0x6000
// is hour 12 with no minutes or seconds.
constexpr std::uint32_t kDosTime = (0x5A8Fu << 16) | 0x6000u;  // 2025-04-15 12:00:00

std::string OldLevel(const FixtureMember& m) {
  std::string h(2, '\0');
  h += m.method;
  const std::size_t packedAt = h.size();
  // Stored data has equal packed and original sizes. This first field is replaced further down for
  // level 1.
  Le(h, m.data.size(), 4);
  Le(h, m.data.size(), 4);
  Le(h, kDosTime, 4);
  h += static_cast<char>(0x20);
  h += static_cast<char>(m.level);
  // One byte holds the length, so a name can have at most 255 bytes.
  h += static_cast<char>(m.nameBytes.size());
  h += m.nameBytes;
  if (m.withCrc) Le(h, LhaCrc16(0, m.data.data(), m.data.size()), 2);
  std::string extensions;
  if (m.level == 0) {
    h += m.osArea;
  } else {
    h += m.osArea.substr(0, 1);
    for (const auto& [type, data] : m.extensions) {
      extensions += static_cast<char>(type);
      extensions += data;
      Le(extensions, 0, 2);
    }
    // An extension takes its type byte, its data and a 2-byte size field, hence 3 more than its
    // data: 5 data bytes give 8. Zero says there is none.
    Le(h, extensions.empty() ? 0 : 3 + m.extensions.front().second.size(), 2);
    // Each extension's closing field is the size of the one after it.
    std::size_t at = 0;
    // With extensions of 4 and 6 data bytes, at is 5 when the first closing field gets 9, then 14
    // when the last one gets 0.
    for (std::size_t i = 0; i < m.extensions.size(); ++i) {
      at += 1 + m.extensions[i].second.size();
      const std::size_t next = i + 1 < m.extensions.size() ? 3 + m.extensions[i + 1].second.size() : 0;
      PutLe16(extensions, at, static_cast<std::uint16_t>(next));
      at += 2;
    }
    // Level 1 counts the extensions in the packed size.
    std::string packed;
    Le(packed, m.data.size() + extensions.size(), 4);
    h.replace(packedAt, 4, packed);
  }
  // The size leaves out its own byte and the checksum's. The extensions are not in h yet, so
  // neither value covers them, and the packed size must have been replaced before the sum is
  // taken.
  h[0] = static_cast<char>(h.size() - 2);
  std::uint8_t sum = 0;
  for (std::size_t i = 2; i < h.size(); ++i) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(h[i]));
  h[1] = static_cast<char>(sum);
  return h + extensions + m.data;
}

std::string Level2(const FixtureMember& m) {
  // The header CRC's extension comes first so that its two data bytes always start at offset 27:
  // 26 bytes of fixed fields, given a 5-byte method and an OS byte, then the type byte.
  std::vector<std::pair<std::uint8_t, std::string>> extensions = {{0x00, std::string(2, '\0')}};
  if (!m.nameBytes.empty()) extensions.emplace_back(0x01, m.nameBytes);
  extensions.insert(extensions.end(), m.extensions.begin(), m.extensions.end());
  std::string h(2, '\0');
  h += m.method;
  const std::uint64_t sizeFields = m.sizeFields >= 0 ? static_cast<std::uint64_t>(m.sizeFields) : m.data.size();
  Le(h, sizeFields, 4);
  Le(h, sizeFields, 4);
  Le(h, m.unixTime, 4);
  h += static_cast<char>(0x20);
  h += static_cast<char>(2);
  Le(h, LhaCrc16(0, m.data.data(), m.data.size()), 2);
  h += m.osArea.substr(0, 1);
  Le(h, 3 + extensions.front().second.size(), 2);
  for (std::size_t i = 0; i < extensions.size(); ++i) {
    h += static_cast<char>(extensions[i].first);
    h += extensions[i].second;
    Le(h, i + 1 < extensions.size() ? 3 + extensions[i + 1].second.size() : 0, 2);
  }
  // The length goes in before the CRC, which covers it; at this level it counts the whole header,
  // extensions included.
  PutLe16(h, 0, static_cast<std::uint16_t>(h.size() - m.lengthShort));
  PutLe16(h, 27, LhaCrc16(0, h.data(), h.size()));  // the CRC extension's data, computed over zeros there
  return h + m.data;
}

}  // namespace

std::string BuildMember(const FixtureMember& member) { return member.level == 2 ? Level2(member) : OldLevel(member); }

std::string StoredMember(int level, const std::string& nameBytes, const std::string& data, std::uint8_t attributes) {
  FixtureMember member;
  member.level = level;
  member.nameBytes = nameBytes;
  member.data = data;
  // Level 1 has a fixed OS byte after the CRC, while a level 0 header may end with the CRC.
  member.osArea = level == 1 ? "M" : "";
  std::string built = BuildMember(member);
  if (attributes != 0x20) {
    // Byte 19 follows two leading bytes, the 5-byte method and three 4-byte fields. The checksum
    // covers it and is taken again, in the form levels 0 and 1 use.
    built[19] = static_cast<char>(attributes);
    std::uint8_t sum = 0;
    const std::size_t size = static_cast<std::uint8_t>(built[0]) + 2u;
    for (std::size_t i = 2; i < size; ++i) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(built[i]));
    built[1] = static_cast<char>(sum);
  }
  return built;
}

std::string Utf16Le(const std::u16string& text) {
  std::string out;
  for (char16_t unit : text) Le(out, unit, 2);
  return out;
}

std::string LhaArchive(const std::vector<std::string>& members) {
  std::string out;
  for (const auto& m : members) out += m;
  return out + std::string(1, '\0');
}
