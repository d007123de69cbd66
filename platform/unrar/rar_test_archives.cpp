#include "platform/unrar/rar_test_archives.h"

#include <zlib.h>

#include <ctime>

namespace rar_test {

namespace {

void Put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutVint(std::string& out, std::uint64_t v) {
  do {
    std::uint8_t byte = v & 0x7F;
    v >>= 7;
    if (v) byte |= 0x80;
    out += static_cast<char>(byte);
  } while (v);
}
std::uint32_t Crc(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}
std::uint32_t Dos(std::uint32_t unixTime) {
  const std::time_t t = unixTime;
  std::tm local{};
  localtime_r(&t, &local);
  return (((local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday) << 16) |
         (local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

// A RAR 4 block: the CRC of everything after it, then type, flags, size and the rest.
std::string Block4(std::uint8_t type, std::uint16_t flags, const std::string& rest) {
  std::string body;
  body += static_cast<char>(type);
  Put16(body, flags);
  Put16(body, static_cast<std::uint32_t>(7 + rest.size()));
  body += rest;
  std::string block;
  Put16(block, Crc(body) & 0xFFFF);
  return block + body;
}

// A RAR 5 header: CRC32 of the size and the fields, the size, the fields.
std::string Header5(const std::string& fields) {
  std::string sized;
  PutVint(sized, fields.size());
  sized += fields;
  std::string header;
  Put32(header, Crc(sized));
  return header + sized;
}

// Where an item stands in a volume set: its stored bytes, and whether they go on from a previous
// volume or in the next one. A whole item stores all its data (a RAR 4 link its target).
struct Piece {
  std::string stored;
  bool fromPrevious = false;
  bool goesOn = false;
};

Piece Whole(int format, const Item& item) {
  const bool link = format == 4 && !item.linkTarget.empty();
  return {item.packed.empty() ? (link ? item.linkTarget : item.data) : item.packed};
}

// A volume's CRC field: a piece that goes on holds the CRC of its own bytes, the last one the item's.
std::uint32_t PieceCrc(const std::string& data, const Piece& piece) { return Crc(piece.goesOn ? piece.stored : data); }

std::string Rar4Item(const Item& item, int hostOs, const Piece& piece) {
  if (item.blockType != 0) return Block4(item.blockType, 0, item.data);
  const bool link = !item.linkTarget.empty();
  const std::string& data = link ? item.linkTarget : item.data;
  std::string name = item.name;
  std::uint16_t flags = 0x8000;
  if (item.folder) flags |= 0x00E0;
  if (item.encrypted) flags |= 0x0004;
  if (piece.fromPrevious) flags |= 0x0001;
  if (piece.goesOn) flags |= 0x0002;
  if (!item.unicodeName.empty()) {
    flags |= 0x0200;
    name += '\0';
    name += item.unicodeName;
  }
  std::string rest;
  Put32(rest, static_cast<std::uint32_t>(piece.stored.size()));
  Put32(rest, static_cast<std::uint32_t>(data.size()));
  rest += static_cast<char>(link ? 3 : hostOs);
  Put32(rest, PieceCrc(data, piece));
  Put32(rest, Dos(item.mtime));
  rest += static_cast<char>(29);
  rest += item.packed.empty() ? '0' : '3';
  Put16(rest, static_cast<std::uint32_t>(name.size()));
  if (link)
    Put32(rest, 0120777u);
  else
    Put32(rest, item.folder ? (hostOs == 3 ? 040755u : 0x10u) : (hostOs == 3 ? 0100000u | item.mode : 0x20u));
  rest += name;
  return Block4(item.service ? 0x7A : 0x74, flags, rest) + piece.stored;
}

// A RAR 4 archive, or one volume of a set (new naming) when volume is set.
std::string Rar4(const std::vector<std::pair<Item, Piece>>& pieces, int hostOs, bool volume, bool more) {
  std::string out = std::string("Rar!\x1A\x07\x00", 7);
  out += Block4(0x73, volume ? 0x0011 : 0, std::string(6, '\0'));
  for (const auto& [item, piece] : pieces) out += Rar4Item(item, hostOs, piece);
  out += Block4(0x7B, 0x4000 | (more ? 0x0001 : 0), "");
  return out;
}

std::string Rar5Item(const Item& item, const Piece& piece) {
  std::string extra;
  if (item.encrypted) {
    // An encryption record: version, flags, KDF count, salt, IV (never decrypted here).
    std::string record;
    PutVint(record, 1);
    PutVint(record, 0);
    PutVint(record, 0);
    record += '\x0F';
    record += std::string(32, '\x11');
    PutVint(extra, record.size());
    extra += record;
  }
  if (item.version != 0) {
    // A file-version record: type, flags, version number.
    std::string record;
    PutVint(record, 4);
    PutVint(record, 0);
    PutVint(record, static_cast<std::uint64_t>(item.version));
    PutVint(extra, record.size());
    extra += record;
  }
  if (!item.linkTarget.empty()) {
    // A redirection record: type, flags, target name.
    std::string record;
    PutVint(record, 5);
    PutVint(record, static_cast<std::uint64_t>(item.linkType));
    PutVint(record, 0);
    PutVint(record, item.linkTarget.size());
    record += item.linkTarget;
    PutVint(extra, record.size());
    extra += record;
  }
  std::string fields;
  PutVint(fields, item.service ? 3 : 2);  // service or file header
  PutVint(fields,
          0x0002 | (extra.empty() ? 0 : 0x0001) | (piece.fromPrevious ? 0x0008 : 0) | (piece.goesOn ? 0x0010 : 0));
  if (!extra.empty()) PutVint(fields, extra.size());
  PutVint(fields, piece.stored.size());
  PutVint(fields, (item.folder ? 0x0001 : 0) | 0x0002 | 0x0004);
  PutVint(fields, item.data.size());
  PutVint(fields, !item.linkTarget.empty() ? 0120777 : item.folder ? 040755 : 0100000 | item.mode);
  Put32(fields, item.mtime);
  Put32(fields, PieceCrc(item.data, piece));
  PutVint(fields, item.packed.empty() ? 0 : 3 << 7);  // compression: version 0, stored or normal
  PutVint(fields, 1);                                 // Unix host
  PutVint(fields, item.name.size());
  fields += item.name;
  fields += extra;
  return Header5(fields) + piece.stored;
}

// A RAR 5 archive, or the volume of this number (0 the first) of a set when volume is set.
std::string Rar5(const std::vector<std::pair<Item, Piece>>& pieces, bool volume, int number, bool more) {
  std::string out = std::string("Rar!\x1A\x07\x01\x00", 8);
  std::string main;
  PutVint(main, 1);  // main header
  PutVint(main, 0);
  PutVint(main, (volume ? 0x0001 : 0) | (number > 0 ? 0x0002 : 0));  // archive flags
  if (number > 0) PutVint(main, static_cast<std::uint64_t>(number));
  out += Header5(main);
  for (const auto& [item, piece] : pieces) out += Rar5Item(item, piece);
  std::string end;
  PutVint(end, 5);
  PutVint(end, 0);
  PutVint(end, more ? 0x0001 : 0);
  out += Header5(end);
  return out;
}

std::vector<std::pair<Item, Piece>> Wholes(int format, const std::vector<Item>& items) {
  std::vector<std::pair<Item, Piece>> pieces;
  for (const Item& item : items) pieces.emplace_back(item, Whole(format, item));
  return pieces;
}

}  // namespace

Item Link(std::string name, std::string target, int linkType) {
  Item item(std::move(name), "");
  item.linkTarget = std::move(target);
  item.linkType = linkType;
  return item;
}

std::string StoredRar4(const std::vector<Item>& items, int hostOs) {
  return Rar4(Wholes(4, items), hostOs, false, false);
}

std::string StoredRar5(const std::vector<Item>& items) { return Rar5(Wholes(5, items), false, 0, false); }

std::vector<std::string> StoredVolumes(int format, const std::vector<Item>& items, std::size_t split) {
  std::vector<std::pair<Item, Piece>> first = Wholes(format, items);
  const Item& last = items.back();
  const std::string whole = first.back().second.stored;
  first.back().second = {whole.substr(0, split), false, true};
  const std::vector<std::pair<Item, Piece>> second = {{last, {whole.substr(split), true, false}}};
  if (format == 4) return {Rar4(first, 2, true, true), Rar4(second, 2, true, false)};
  return {Rar5(first, true, 0, true), Rar5(second, true, 1, false)};
}

std::vector<std::string> StoredVolumesOfWholeItems(int format, const std::vector<std::vector<Item>>& volumes) {
  std::vector<std::string> set;
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    const bool more = i + 1 < volumes.size();
    set.push_back(format == 4 ? Rar4(Wholes(4, volumes[i]), 2, true, more)
                              : Rar5(Wholes(5, volumes[i]), true, static_cast<int>(i), more));
  }
  return set;
}

}  // namespace rar_test
