#include "platform/zipkit/zip_format.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/winbase/byte_cursor.h"

namespace zipfmt {

void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& out, std::uint32_t v) {
  Put16(out, static_cast<std::uint16_t>(v & 0xffff));
  Put16(out, static_cast<std::uint16_t>(v >> 16));
}
void Put64(std::string& out, std::uint64_t v) {
  Put32(out, static_cast<std::uint32_t>(v & 0xffffffffu));
  Put32(out, static_cast<std::uint32_t>(v >> 32));
}

namespace {

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Calls fn(id, data) for each well-formed field, in order, without allocating; fn returns false to
// stop.
template <typename Fn>
void ForEachExtra(std::string_view extra, Fn fn) {
  ByteCursor fields(extra.data(), extra.size());
  while (fields.Has(4)) {
    const std::uint16_t id = fields.U16();
    const std::string_view data = fields.Text(fields.U16());
    if (!fields.Ok() || !fn(id, data)) return;
  }
}

// 100 ns steps from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kNtfsEpochOffset = 116444736000000000ull;

void ApplyExtras(CentralEntry* e) {
  // The old Unix field (0x5855, still written on macOS) gives way to the fields made to replace it.
  bool exactTime = false;
  std::optional<std::time_t> oldUnixTime;
  ForEachExtra(e->extra, [e, &exactTime, &oldUnixTime](std::uint16_t id, std::string_view data) {
    const unsigned char* d = Bytes(data);
    std::size_t n = data.size();
    if (id == kExtraAes) {
      e->hasAes = ParseAesExtra(data, &e->aes);
    } else if (id == kExtraUnicodePath) {
      UnicodePathName(static_cast<std::uint32_t>(::crc32(0, Bytes(e->rawName), static_cast<uInt>(e->rawName.size()))),
                      data, &e->name);
    } else if (id == kExtraTimestamp && n >= 5 && (d[0] & 1)) {
      e->modified = static_cast<std::time_t>(static_cast<std::int32_t>(LoadLe32(d + 1)));
      exactTime = true;
    } else if (id == kExtraOldUnix && n >= 8) {
      oldUnixTime = static_cast<std::time_t>(static_cast<std::int32_t>(LoadLe32(d + 4)));  // after the access time
    } else if (id == kExtraNtfs && n >= 4) {
      ByteCursor attributes(d + 4, n - 4);
      while (attributes.Has(4)) {
        const std::uint16_t tag = attributes.U16();
        ByteCursor value(attributes.Bytes(attributes.U16()));
        if (!attributes.Ok()) break;
        const std::uint64_t t = value.U64();  // modification time first
        if (tag == 1 && value.Ok() && t >= kNtfsEpochOffset) {
          e->modified = static_cast<std::time_t>((t - kNtfsEpochOffset) / 10000000ull);
          exactTime = true;
        }
      }
    }
    return true;
  });
  if (oldUnixTime && !exactTime) e->modified = *oldUnixTime;
}

// A field at its largest value stands for a Zip64 one. Most entries have none: the check is small
// enough to sit in the parsers, so that a listing pays no call an entry for it.
bool StatesZip64(const EntryPlace& place) {
  return place.uncompressedSize == 0xffffffffu || place.compressedSize == 0xffffffffu ||
         place.localHeaderOffset == 0xffffffffu || place.diskStart == 0xffff;
}

// Reads the Zip64 extra field's data: only the fields that hold their maximum are present, in
// this order.
template <class Place>
bool ApplyZip64Field(Place* place, std::string_view data, const EntryPlace& stated) {
  ByteCursor field(data.data(), data.size());
  if (stated.uncompressedSize == 0xffffffffu) place->uncompressedSize = field.U64();
  if (stated.compressedSize == 0xffffffffu) place->compressedSize = field.U64();
  if (stated.localHeaderOffset == 0xffffffffu) place->localHeaderOffset = field.U64();
  if (stated.diskStart == 0xffff) place->diskStart = field.U32();
  return field.Ok();
}

// The place as stated, into an EntryPlace or the CentralEntry it is parsed into. Some writers put
// 0xFFFFFFFF in a field without any Zip64 data: the value then stands as it is.
template <class Place>
bool ApplyZip64(std::string_view extra, const EntryPlace& stated, Place* place) {
  bool ok = true;
  ForEachExtra(extra, [&](std::uint16_t id, std::string_view data) {
    if (id != kExtraZip64) return true;
    ok = ApplyZip64Field(place, data, stated);
    return false;
  });
  return ok;
}

// The length of the central record at p, 0 when it is not one or runs past size. Once it is known to
// be there, its fixed fields are loaded at their offsets without a check each: a walk reads every
// entry.
std::size_t CentralRecordLength(const unsigned char* p, std::size_t size) {
  if (size < kCentralHeaderSize || LoadLe32(p) != kCentralHeaderSig) return 0;
  const std::size_t total = kCentralHeaderSize + LoadLe16(p + 28) + LoadLe16(p + 30) + LoadLe16(p + 32);
  return total <= size ? total : 0;
}

// The place the fixed fields state, before any Zip64 value.
EntryPlace StatedPlace(const unsigned char* p) {
  return {LoadLe32(p + 20), LoadLe32(p + 24), LoadLe16(p + 34), LoadLe32(p + 42)};
}

}  // namespace

bool CentralEntry::IsDirectory() const { return IsFolderEntry(rawName, externalAttributes, versionMadeBy); }

bool CentralEntry::IsSymlink() const { return zipfmt::IsSymlinkEntry(externalAttributes, versionMadeBy); }

bool ParseEntryPlace(const unsigned char* p, std::size_t size, EntryPlace* place) {
  if (!CentralRecordLength(p, size)) return false;
  const EntryPlace stated = StatedPlace(p);
  *place = stated;
  if (!StatesZip64(stated)) return true;
  const char* extra = reinterpret_cast<const char*>(p) + kCentralHeaderSize + LoadLe16(p + 28);
  return ApplyZip64(std::string_view(extra, LoadLe16(p + 30)), stated, place);
}

std::size_t ParseCentralEntry(const unsigned char* p, std::size_t size, CentralEntry* e, DosTimeConverter& times) {
  // One pass over the record: a listing reads every entry whole, and reading the place first would
  // read the fixed fields twice.
  const std::size_t total = CentralRecordLength(p, size);
  if (!total) return 0;
  e->versionMadeBy = LoadLe16(p + 4);
  e->versionNeeded = LoadLe16(p + 6);
  e->flags = LoadLe16(p + 8);
  e->method = LoadLe16(p + 10);
  e->dosTime = LoadLe16(p + 12);
  e->dosDate = LoadLe16(p + 14);
  e->crc32 = LoadLe32(p + 16);
  e->internalAttributes = LoadLe16(p + 36);
  e->externalAttributes = LoadLe32(p + 38);
  const EntryPlace stated = StatedPlace(p);
  e->compressedSize = stated.compressedSize;
  e->uncompressedSize = stated.uncompressedSize;
  e->diskStart = stated.diskStart;
  e->localHeaderOffset = stated.localHeaderOffset;
  const char* texts = reinterpret_cast<const char*>(p) + kCentralHeaderSize;
  const std::size_t nameLen = LoadLe16(p + 28), extraLen = LoadLe16(p + 30);
  e->rawName.assign(texts, nameLen);
  e->extra.assign(texts + nameLen, extraLen);
  const std::string_view comment(texts + nameLen + extraLen, LoadLe16(p + 32));
  if (StatesZip64(stated) && !ApplyZip64(e->extra, stated, e)) return 0;
  const bool utf8 = NameMeansUtf8(e->flags, e->versionMadeBy);
  DecodeNameInto(e->rawName, utf8, &e->name);
  DecodeNameInto(comment, utf8, &e->comment);
  e->hasAes = false;
  e->modified = times.ToUnix(e->dosDate, e->dosTime);
  ApplyExtras(e);
  // A name ends at a NUL, as the C strings of the writers and of the other readers have it; only a
  // name with nothing before its NUL stays whole, to be refused rather than lost silently.
  const std::size_t nul = e->name.find('\0');
  if (nul != std::string::npos && nul > 0) e->name.resize(nul);
  return total;
}

bool ParseLocalHeader(const unsigned char* p, LocalHeader* h) {
  ByteCursor record(p, kLocalHeaderSize);
  if (record.U32() != kLocalHeaderSig) return false;
  h->versionNeeded = record.U16();
  h->flags = record.U16();
  h->method = record.U16();
  h->dosTime = record.U16();
  h->dosDate = record.U16();
  h->crc32 = record.U32();
  h->compressedSize = record.U32();
  h->uncompressedSize = record.U32();
  h->nameLength = record.U16();
  h->extraLength = record.U16();
  return true;
}

std::vector<ExtraField> ParseExtraFields(std::string_view extra) {
  std::vector<ExtraField> fields;
  ForEachExtra(extra, [&fields](std::uint16_t id, std::string_view data) {
    fields.push_back({id, data});
    return true;
  });
  return fields;
}

std::string BuildExtraField(std::uint16_t id, std::string_view data) {
  std::string out;
  Put16(out, id);
  Put16(out, static_cast<std::uint16_t>(data.size()));
  out.append(data);
  return out;
}

std::string StripExtraField(std::string_view extra, std::uint16_t id) {
  std::string out;
  for (const ExtraField& f : ParseExtraFields(extra))
    if (f.id != id) out += BuildExtraField(f.id, f.data);
  return out;
}

bool ParseAesExtra(std::string_view data, AesInfo* info) {
  if (data.size() < 7) return false;
  const unsigned char* d = Bytes(data);
  if (d[2] != 'A' || d[3] != 'E') return false;
  info->vendorVersion = LoadLe16(d);
  info->strength = d[4];
  info->method = LoadLe16(d + 5);
  return true;
}

std::string EncodeAesExtra(const AesInfo& info) {
  std::string data;
  Put16(data, info.vendorVersion);
  data += "AE";
  data.push_back(static_cast<char>(info.strength));
  Put16(data, info.method);
  return BuildExtraField(kExtraAes, data);
}

namespace {

// The fields local and central headers share, from version needed to the extra length.
void PutHeaderFields(std::string& out, const CentralEntry& e, bool zip64, bool bigC, bool bigU, std::size_t extraSize) {
  Put16(out, zip64 ? std::max<std::uint16_t>(e.versionNeeded, 45) : e.versionNeeded);
  Put16(out, e.flags);
  Put16(out, e.method);
  Put16(out, e.dosTime);
  Put16(out, e.dosDate);
  Put32(out, e.crc32);
  Put32(out, bigC ? 0xffffffffu : static_cast<std::uint32_t>(e.compressedSize));
  Put32(out, bigU ? 0xffffffffu : static_cast<std::uint32_t>(e.uncompressedSize));
  Put16(out, static_cast<std::uint16_t>(e.rawName.size()));
  Put16(out, static_cast<std::uint16_t>(extraSize));
}

}  // namespace

std::string EncodeLocalHeader(const CentralEntry& e, bool forceZip64) {
  bool zip64 = forceZip64 || e.compressedSize >= 0xffffffffu || e.uncompressedSize >= 0xffffffffu;
  std::string extra = StripExtraField(e.extra, kExtraZip64);
  if (zip64) {
    std::string z;
    Put64(z, e.uncompressedSize);
    Put64(z, e.compressedSize);
    extra = BuildExtraField(kExtraZip64, z) + extra;
  }
  std::string out;
  Put32(out, kLocalHeaderSig);
  PutHeaderFields(out, e, zip64, zip64, zip64, extra.size());
  out += e.rawName;
  out += extra;
  return out;
}

std::string EncodeCentralHeader(const CentralEntry& e) {
  bool bigU = e.uncompressedSize >= 0xffffffffu, bigC = e.compressedSize >= 0xffffffffu;
  bool bigO = e.localHeaderOffset >= 0xffffffffu, bigD = e.diskStart >= 0xffffu;
  std::string extra = StripExtraField(e.extra, kExtraZip64);
  if (bigU || bigC || bigO || bigD) {
    std::string z;
    if (bigU) Put64(z, e.uncompressedSize);
    if (bigC) Put64(z, e.compressedSize);
    if (bigO) Put64(z, e.localHeaderOffset);
    if (bigD) Put32(z, e.diskStart);
    extra = BuildExtraField(kExtraZip64, z) + extra;
  }
  bool zip64 = bigU || bigC || bigO || bigD;
  std::string out;
  Put32(out, kCentralHeaderSig);
  Put16(out, e.versionMadeBy);
  PutHeaderFields(out, e, zip64, bigC, bigU, extra.size());
  Put16(out, static_cast<std::uint16_t>(e.comment.size()));
  Put16(out, bigD ? 0xffff : static_cast<std::uint16_t>(e.diskStart));
  Put16(out, e.internalAttributes);
  Put32(out, e.externalAttributes);
  Put32(out, bigO ? 0xffffffffu : static_cast<std::uint32_t>(e.localHeaderOffset));
  out += e.rawName;
  out += extra;
  out += e.comment;
  return out;
}

std::string EncodeDataDescriptor(std::uint32_t crc, std::uint64_t csize, std::uint64_t usize, bool zip64) {
  std::string out;
  Put32(out, kDataDescriptorSig);
  Put32(out, crc);
  if (zip64) {
    Put64(out, csize);
    Put64(out, usize);
  } else {
    Put32(out, static_cast<std::uint32_t>(csize));
    Put32(out, static_cast<std::uint32_t>(usize));
  }
  return out;
}

std::string EncodeEndRecords(const EndOfCentral& end, std::uint64_t centralEnd) {
  bool zip64 = end.zip64 || end.totalEntries >= 0xffff || end.entriesOnDisk >= 0xffff ||
               end.centralSize >= 0xffffffffu || end.centralOffset >= 0xffffffffu || end.diskNumber >= 0xffff ||
               end.centralDisk >= 0xffff;
  std::string out;
  if (zip64) {
    Put32(out, kZip64EndSig);
    Put64(out, kZip64EndSize - 12);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, end.diskNumber);
    Put32(out, end.centralDisk);
    Put64(out, end.entriesOnDisk);
    Put64(out, end.totalEntries);
    Put64(out, end.centralSize);
    Put64(out, end.centralOffset);
    Put32(out, kZip64LocatorSig);
    Put32(out, end.diskNumber);
    Put64(out, centralEnd);
    Put32(out, end.diskNumber + 1);
  }
  auto clip16 = [&](std::uint64_t v) { return static_cast<std::uint16_t>(zip64 && v >= 0xffff ? 0xffff : v); };
  auto clip32 = [&](std::uint64_t v) {
    return static_cast<std::uint32_t>(zip64 && v >= 0xffffffffu ? 0xffffffffu : v);
  };
  Put32(out, kEndOfCentralSig);
  Put16(out, clip16(end.diskNumber));
  Put16(out, clip16(end.centralDisk));
  Put16(out, clip16(end.entriesOnDisk));
  Put16(out, clip16(end.totalEntries));
  Put32(out, clip32(end.centralSize));
  Put32(out, clip32(end.centralOffset));
  std::size_t commentLen = std::min<std::size_t>(end.comment.size(), 0xffff);
  Put16(out, static_cast<std::uint16_t>(commentLen));
  out.append(end.comment, 0, commentLen);
  return out;
}

}  // namespace zipfmt
