/*
 * Walks the block headers of a RAR archive, in the RAR 1.5-4 or the RAR 5 layout, and lists its
 * items without unpacking them. WalkRarArchive opens a volume, finds its signature and hands the
 * offset after it to that format's walker, which steps from header to header and adds to the
 * shared RarArchive. The walker also fills a VolumeState, from which WalkRarArchive decides
 * whether to ask NextVolumeName for another path. A volume must be in archive.volumes before it is
 * walked, because AddEntry takes its index from there.
 */
#include "platform/unrar/rar_headers.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/winbase/bstr.h"
#include "platform/winbase/byte_cursor.h"
#include "platform/winbase/dos_time.h"
#include "platform/winbase/latin1.h"

namespace unrar {

namespace {

// The two signatures agree in their first six bytes and differ in the seventh, so neither can
// match in place of the other. As arrays without a closing zero of their own, sizeof gives their
// exact lengths, 7 and 8.
constexpr char kRar4Signature[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr char kRar5Signature[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
constexpr std::uint64_t kSignatureSearch = 1 << 20;  // a self-extracting stub may come first
// Tested before the header's buffer is allocated, so a damaged size field cannot ask for a huge
// block of memory.
constexpr std::uint64_t kMaxRar5HeaderSize = 2 * 1024 * 1024;

// unique_ptr calls its deleter for a non-null pointer only, so fclose never receives null after a
// failed fopen.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string SlashSeparated(std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

// A reader of the headers of one volume, bounded by the file's size.
class VolumeReader {
 public:
  bool Open(const std::string& path) {
    file_.reset(std::fopen(path.c_str(), "rb"));
    if (!file_) return false;
    struct stat info {};
    if (::fstat(::fileno(file_.get()), &info) != 0) return false;
    // The size is taken once, here; Read checks its ranges against this value.
    size_ = static_cast<std::uint64_t>(info.st_size);
    return true;
  }
  std::uint64_t Size() const { return size_; }
  // Succeeds only when all of length was read; after a failure the buffer may be partly written.
  // Each call seeks for itself, so calls may come in any order.
  bool Read(std::uint64_t at, void* out, std::size_t length) {
    // Testing at first keeps size_ - at from wrapping. With size_ 100, at 98 and length 4, the
    // test is 4 > 2 and the read is refused; at + length could overflow instead.
    if (at > size_ || length > size_ - at) return false;
    return ::fseeko(file_.get(), static_cast<off_t>(at), SEEK_SET) == 0 &&
           std::fread(out, 1, length, file_.get()) == length;
  }
  // Offset just after the signature, or 0 when there is none in the first MiB.
  std::uint64_t FindSignature(int& format) {
    // A file shorter than the search limit is searched whole. An empty one gives a window of 0,
    // the loop does not run and the result is 0, which no match can return since the smallest is
    // 7.
    const std::size_t window = static_cast<std::size_t>(std::min<std::uint64_t>(size_, kSignatureSearch));
    std::vector<char> head(window);
    if (!Read(0, head.data(), window)) return 0;
    for (std::size_t at = 0; at + sizeof kRar4Signature <= window; ++at) {
      // This signature is a byte longer than the one the loop's bound allows for, so it needs a
      // bound of its own.
      if (at + sizeof kRar5Signature <= window &&
          std::memcmp(head.data() + at, kRar5Signature, sizeof kRar5Signature) == 0) {
        format = 5;
        return at + sizeof kRar5Signature;
      }
      if (std::memcmp(head.data() + at, kRar4Signature, sizeof kRar4Signature) == 0) {
        format = 4;
        return at + sizeof kRar4Signature;
      }
    }
    return 0;
  }

 private:
  File file_;
  std::uint64_t size_ = 0;
};

// A variable-length number of RAR 5: seven bits a byte, low first, at most ten bytes.
bool ReadVint(const std::vector<std::uint8_t>& data, std::size_t& at, std::uint64_t& value) {
  value = 0;
  // The bytes 0x96 0x01 give 0x16 + (1 << 7) = 150. The shift reaches 63 at the tenth byte; a
  // tenth byte that still has its high bit set makes the number invalid. On failure, at has
  // already moved past the bytes read.
  for (int shift = 0; shift < 70; shift += 7) {
    if (at >= data.size()) return false;
    const std::uint8_t byte = data[at++];
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return true;
  }
  return false;
}

// A redirection record after its type: the kind of link, flags, and the target's name.
void ReadRedirection(const std::vector<std::uint8_t>& head, std::size_t at, std::size_t end, RarEntry& entry) {
  std::uint64_t kind = 0, flags = 0, length = 0;
  const std::vector<std::uint8_t> record(head.begin() + static_cast<std::ptrdiff_t>(at),
                                         head.begin() + static_cast<std::ptrdiff_t>(end));
  std::size_t p = 0;
  // The flags are read just to step over them. The range test on kind comes before the cast to
  // RarLink, and a record that fails any test leaves the entry as it was.
  if (!ReadVint(record, p, kind) || !ReadVint(record, p, flags) || !ReadVint(record, p, length) ||
      length > record.size() - p || kind < 1 || kind > 5) {
    return;
  }
  entry.link = static_cast<RarLink>(kind);
  entry.linkTarget =
      Utf8OrLatin1(std::string(reinterpret_cast<const char*>(record.data() + p), static_cast<std::size_t>(length)));
}

// What one walker learns about its volume, for WalkRarArchive to read afterwards. A fresh one is
// made for each volume, so no flag carries over from the volume before.
struct VolumeState {
  bool mainHeader = false;
  bool volume = false;
  bool newNaming = false;
  // Overwritten at each file header, so after the walk it describes the last file in the volume.
  bool lastEntrySplitAfter = false;
  bool ended = false;
  bool moreVolumes = false;  // the end block says the next volume follows
};

// Appends an item, or adds a continued part to the item it continues.
void AddEntry(RarArchive& archive, RarEntry entry, bool continued) {
  // A continued part with no matching entry before it, as when the walk starts in the middle of a
  // set, becomes an entry of its own. Parts of 700 and 300 packed bytes merge into one entry of
  // 1000, which keeps the volume index and unpacked size of its first part.
  if (continued && !archive.entries.empty() && archive.entries.back().name == entry.name) {
    RarEntry& whole = archive.entries.back();
    whole.packedSize += entry.packedSize;
    whole.crc = entry.crc;  // the last part carries the item's whole CRC
    whole.hasCrc = entry.hasCrc;
    return;
  }
  // The current volume is the last one in the list, since WalkRarArchive adds it before calling
  // the walker.
  entry.volume = archive.volumes.empty() ? 0 : archive.volumes.size() - 1;
  archive.entries.push_back(std::move(entry));
}

WalkResult WalkRar4Volume(VolumeReader& reader, std::uint64_t at, RarArchive& archive, VolumeState& state,
                          std::string& error) {
  // Seven bytes are the fixed start of a block: CRC, type, flags and header size. A shorter
  // remainder ends the walk without an error.
  while (at + 7 <= reader.Size()) {
    std::uint8_t base[7];
    if (!reader.Read(at, base, 7)) break;
    const std::uint16_t headCrc = LoadLe16(base);
    const std::uint8_t type = base[2];
    const std::uint16_t flags = LoadLe16(base + 3);
    const std::uint16_t headSize = LoadLe16(base + 5);
    // The header size counts these seven bytes too. A smaller value could not hold them, and a
    // size of 0 would keep the walk from moving on.
    if (headSize < 7) {
      error = "a header is too short";
      return WalkResult::Damaged;
    }
    std::vector<std::uint8_t> head(headSize);
    if (!reader.Read(at, head.data(), headSize)) {
      error = "a header runs past the end of the file";
      return WalkResult::Damaged;
    }
    // The stored CRC is the low half of a CRC-32 over the header from its type byte on: a full
    // value of 0x1234ABCD matches a stored 0xABCD.
    if ((crc32(0, head.data() + 2, headSize - 2) & 0xFFFF) != headCrc) {
      error = "a header fails its CRC";
      return WalkResult::Damaged;
    }
    std::uint64_t addSize = 0;
    // Data follows the header of file and service blocks, and of other blocks when flag 0x8000 is
    // set. Its size lies in bytes 7 to 10, hence the minimum of 11.
    if ((flags & 0x8000) || type == 0x74 || type == 0x7A) {
      if (headSize < 11) {
        error = "a header is too short";
        return WalkResult::Damaged;
      }
      addSize = LoadLe32(head.data() + 7);
    }
    switch (type) {
      case 0x73:  // main header
        state.mainHeader = true;
        state.volume = (flags & 0x0001) != 0;
        state.newNaming = (flags & 0x0010) != 0;
        // Once one volume has set this it stays set, while solid takes the value of the main
        // header read last.
        archive.multiVolume |= state.volume;
        archive.solid = (flags & 0x0008) != 0;
        // The headers after this one cannot be read without a key, so the walk stops here.
        if (flags & 0x0080) {
          error = "the archive's headers are encrypted";
          return WalkResult::EncryptedHeaders;
        }
        break;
      case 0x74: {  // file header
        // The fixed fields fill 32 bytes; this test covers all the loads below up to the
        // attributes at offset 28.
        if (headSize < 32) {
          error = "a file header is too short";
          return WalkResult::Damaged;
        }
        RarEntry entry;
        entry.packedSize = LoadLe32(head.data() + 7);
        entry.unpackedSize = LoadLe32(head.data() + 11);
        entry.hostOs = head[15];
        entry.crc = LoadLe32(head.data() + 16);
        entry.hasCrc = true;
        entry.dosDateTime = LoadLe32(head.data() + 20);
        // The date is the high half and the time the low half: 0x5A216000 splits into 0x5A21, 1
        // January 2025, and 0x6000, 12:00.
        entry.unixTime = DosDateTimeToUnix(static_cast<std::uint16_t>(entry.dosDateTime >> 16),
                                           static_cast<std::uint16_t>(entry.dosDateTime));
        entry.versionNeeded = head[24];
        entry.method = head[25];
        const std::uint16_t nameSize = LoadLe16(head.data() + 26);
        entry.attributes = LoadLe32(head.data() + 28);
        std::size_t nameAt = 32;
        // With this flag the high halves of both sizes stand between the fixed fields and the
        // name, which moves from 32 to 40. A low half of 0 and a high half of 1 make 4 GiB.
        if (flags & 0x0100) {
          if (headSize < 40) {
            error = "a file header is too short";
            return WalkResult::Damaged;
          }
          entry.packedSize |= static_cast<std::uint64_t>(LoadLe32(head.data() + 32)) << 32;
          entry.unpackedSize |= static_cast<std::uint64_t>(LoadLe32(head.data() + 36)) << 32;
          nameAt = 40;
          // The step to the next header needs the full 64-bit size; with the low half alone the
          // walk would land inside the item's data.
          addSize = entry.packedSize;
        }
        if (nameAt + nameSize > headSize) {
          error = "a file name runs past its header";
          return WalkResult::Damaged;
        }
        const std::string raw(reinterpret_cast<const char*>(head.data() + nameAt), nameSize);
        const std::size_t zero = raw.find('\0');
        // The name field can hold a byte name, a zero and then the encoded Unicode name. Without a
        // zero, find gives npos and substr takes the whole field.
        const std::string legacy = raw.substr(0, zero);
        // A Unicode part cut short enough to give nothing leaves the byte name.
        if ((flags & 0x0200) && zero != std::string::npos)
          entry.name =
              Utf16ToUtf8(DecodeRar4UnicodeName(legacy, head.data() + nameAt + zero + 1, raw.size() - zero - 1));
        if (entry.name.empty()) entry.name = Utf8OrLatin1(legacy);
        // "\" separates folders in these headers whatever the host (RAR 5 keeps it in Unix names).
        entry.name = SlashSeparated(entry.name);
        entry.unixHost = entry.hostOs == 3;
        if (entry.unixHost && (entry.attributes & 0170000) == 0120000) entry.link = RarLink::UnixSymlink;
        entry.encrypted = (flags & 0x0004) != 0;
        entry.solid = (flags & 0x0010) != 0;
        // A folder is marked by all three bits of 0x00E0, or by its attributes, which are a Unix
        // mode or DOS attributes depending on the host. Mode 040755 masked with 0170000 gives
        // 040000, a folder; 0120777 gives 0120000, the link above.
        entry.directory = (flags & 0x00E0) == 0x00E0 ||
                          (entry.unixHost ? (entry.attributes & 0170000) == 0040000 : (entry.attributes & 0x10) != 0);
        // Flag 0x0002 says the item goes on into the next volume, and 0x0001, passed to AddEntry,
        // that it began in an earlier one.
        state.lastEntrySplitAfter = (flags & 0x0002) != 0;
        AddEntry(archive, std::move(entry), (flags & 0x0001) != 0);
        break;
      }
      case 0x7A: {  // service header: a stored archive comment is kept
        // Method '0' means stored, so the data bytes are the comment itself and need no unpacking.
        // An encrypted comment is passed over.
        if (headSize >= 32 && !(flags & 0x0004) && head[25] == '0') {
          const std::uint16_t nameSize = LoadLe16(head.data() + 26);
          if (32 + nameSize <= headSize &&
              std::string(reinterpret_cast<const char*>(head.data() + 32), nameSize) == "CMT" && addSize < 65536) {
            std::string comment(static_cast<std::size_t>(addSize), '\0');
            if (reader.Read(at + headSize, comment.data(), comment.size())) archive.comment = comment;
          }
        }
        break;
      }
      case 0x7B:  // end of archive
        state.ended = true;
        // The walk returns at the end block, so bytes that follow it in the file are not looked
        // at.
        state.moreVolumes = (flags & 0x0001) != 0;
        return WalkResult::Ok;
      default:
        break;
    }
    // This bound keeps the 64-bit sum below from wrapping round to an earlier offset.
    if (addSize > reader.Size()) {
      error = "an item's data runs past the end of the file";
      return WalkResult::Damaged;
    }
    at += headSize + addSize;
  }
  return WalkResult::Ok;
}

WalkResult WalkRar5Volume(VolumeReader& reader, std::uint64_t at, RarArchive& archive, VolumeState& state,
                          std::string& error) {
  state.newNaming = true;
  while (at + 7 <= reader.Size()) {
    std::uint8_t prefix[14];
    // 14 bytes hold the 4-byte CRC and the longest size number, ten bytes; near the end of the
    // file fewer are left. The loop's condition ensures at least 7, enough for the CRC load.
    const std::size_t prefixSize = static_cast<std::size_t>(std::min<std::uint64_t>(14, reader.Size() - at));
    if (!reader.Read(at, prefix, prefixSize)) break;
    const std::uint32_t crc = LoadLe32(prefix);
    std::vector<std::uint8_t> sizeBytes(prefix + 4, prefix + prefixSize);
    std::size_t sizeAt = 0;
    std::uint64_t headerSize = 0;
    if (!ReadVint(sizeBytes, sizeAt, headerSize) || headerSize == 0 || headerSize > kMaxRar5HeaderSize) {
      error = "a header has an impossible size";
      return WalkResult::Damaged;
    }
    const std::uint64_t headerStart = at + 4;
    // The size counts what comes after the size field, but the CRC covers that field as well, so
    // both are read together. A size of 150 takes two bytes, which makes total 152 and puts the
    // type at offset 2 of head.
    const std::uint64_t total = sizeAt + headerSize;
    std::vector<std::uint8_t> head(static_cast<std::size_t>(total));
    if (!reader.Read(headerStart, head.data(), head.size())) {
      error = "a header runs past the end of the file";
      return WalkResult::Damaged;
    }
    if (static_cast<std::uint32_t>(crc32(0, head.data(), static_cast<uInt>(head.size()))) != crc) {
      error = "a header fails its CRC";
      return WalkResult::Damaged;
    }
    std::size_t p = sizeAt;
    std::uint64_t type = 0, flags = 0, extraSize = 0, dataSize = 0;
    // The order of these reads is the order of the fields, and the two sizes are present only when
    // their flags are set; otherwise they stay 0. The last test keeps the subtraction below from
    // wrapping.
    if (!ReadVint(head, p, type) || !ReadVint(head, p, flags) || ((flags & 0x0001) && !ReadVint(head, p, extraSize)) ||
        ((flags & 0x0002) && !ReadVint(head, p, dataSize)) || extraSize > head.size()) {
      error = "a header is damaged";
      return WalkResult::Damaged;
    }
    // The extra area is the tail of the header, so it is found from the end: 60 bytes with an
    // extra size of 12 put it at 48. The file fields are checked against this limit.
    const std::size_t extraAt = head.size() - static_cast<std::size_t>(extraSize);
    if (type == 1) {  // main
      state.mainHeader = true;
      std::uint64_t archiveFlags = 0;
      if (!ReadVint(head, p, archiveFlags)) {
        error = "the main header is damaged";
        return WalkResult::Damaged;
      }
      state.volume = (archiveFlags & 0x0001) != 0;
      archive.multiVolume |= state.volume;
      archive.solid = (archiveFlags & 0x0004) != 0;
    } else if (type == 4) {
      // Everything after this block is encrypted, so no further header can be listed.
      error = "the archive's headers are encrypted";
      return WalkResult::EncryptedHeaders;
    } else if (type == 2 || type == 3) {  // file, service
      RarEntry entry;
      std::uint64_t fileFlags = 0, unpacked = 0, attributes = 0, compression = 0, host = 0, nameLength = 0;
      if (!ReadVint(head, p, fileFlags) || !ReadVint(head, p, unpacked) || !ReadVint(head, p, attributes)) {
        error = "a file header is damaged";
        return WalkResult::Damaged;
      }
      // The time and the CRC are optional and take four plain bytes each, not variable-length
      // numbers. When one is absent, the entry keeps its default and p stays put.
      if (fileFlags & 0x0002) {
        if (p + 4 > extraAt) {
          error = "a file header is damaged";
          return WalkResult::Damaged;
        }
        entry.unixTime = LoadLe32(head.data() + p);
        p += 4;
      }
      if (fileFlags & 0x0004) {
        if (p + 4 > extraAt) {
          error = "a file header is damaged";
          return WalkResult::Damaged;
        }
        entry.crc = LoadLe32(head.data() + p);
        entry.hasCrc = true;
        p += 4;
      }
      // The name's length is tested alone first, because a huge value could make p + nameLength
      // wrap and pass the second test.
      if (!ReadVint(head, p, compression) || !ReadVint(head, p, host) || !ReadVint(head, p, nameLength) ||
          nameLength > extraAt || p + nameLength > extraAt) {
        error = "a file header is damaged";
        return WalkResult::Damaged;
      }
      const std::string name(reinterpret_cast<const char*>(head.data() + p), static_cast<std::size_t>(nameLength));
      // Extra records: type 1 marks file encryption, type 4 an older version of a file, type 5 a
      // link or a copy of another item.
      std::string version;
      std::size_t e = extraAt;
      while (e < head.size()) {
        std::uint64_t recordSize = 0, recordType = 0;
        const std::size_t recordStart = e;
        // A record's size counts from just after its own size field. A record that does not fit
        // ends the scan but not the walk; what was found before it is kept.
        if (!ReadVint(head, e, recordSize) || recordSize > head.size() - e) break;
        const std::size_t recordEnd = e + static_cast<std::size_t>(recordSize);
        if (ReadVint(head, e, recordType) && recordType == 1) entry.encrypted = true;
        std::uint64_t versionFlags = 0, number = 0;
        // A version record counts only if both of its numbers end within the record.
        if (recordType == 4 && ReadVint(head, e, versionFlags) && ReadVint(head, e, number) && e <= recordEnd)
          version = ";" + std::to_string(number);
        if (recordType == 5) ReadRedirection(head, e, recordEnd, entry);
        // The size field takes at least one byte, so recordEnd lies past recordStart and the loop
        // moves on. Record types not handled above are skipped the same way.
        e = recordEnd > recordStart ? recordEnd : head.size();
      }
      if (type == 3) {
        // Bits 7 to 9 of the compression field are the method; 0 is stored, so the comment can be
        // read as it stands.
        if (name == "CMT" && !entry.encrypted && ((compression >> 7) & 7) == 0 && dataSize < 65536 &&
            dataSize <= reader.Size()) {
          std::string comment(static_cast<std::size_t>(dataSize), '\0');
          if (reader.Read(headerStart + total, comment.data(), comment.size())) archive.comment = comment;
        }
      } else {
        // An older version is named as RAR 1.5-4 store it and RAR lists it, "name;n", so that it
        // stands beside the current file instead of in its place.
        entry.name = Utf8OrLatin1(name) + version;
        entry.unpackedSize = unpacked;
        entry.packedSize = dataSize;
        entry.attributes = static_cast<std::uint32_t>(attributes);
        entry.hostOs = static_cast<std::uint32_t>(host);
        // The raw host number depends on the format: Unix is 1 here and 3 in the older headers.
        // unixHost hides that difference.
        entry.unixHost = host == 1;
        if (host == 0) entry.name = SlashSeparated(entry.name);
        entry.directory = (fileFlags & 0x0001) != 0;
        // Puts the method on the scale of the older headers, where '0' is stored: a compression
        // field of 0x180 gives 3, kept as '3'.
        entry.method = '0' + static_cast<std::uint32_t>((compression >> 7) & 7);
        entry.solid = (compression & 0x40) != 0;
        entry.versionNeeded = 50;
        // RAR 5 gives a Unix time and the older format a DOS one; each walker derives the other,
        // so both fields are filled for either format.
        entry.dosDateTime = UnixToDosDateTime(entry.unixTime);
        // The split marks are in the flags common to all blocks, not in fileFlags: 0x0010 goes on,
        // 0x0008 was begun earlier.
        state.lastEntrySplitAfter = (flags & 0x0010) != 0;
        AddEntry(archive, std::move(entry), (flags & 0x0008) != 0);
      }
    } else if (type == 5) {  // end of archive
      state.ended = true;
      std::uint64_t endFlags = 0;
      // If the end flags cannot be read, no further volume is assumed.
      state.moreVolumes = ReadVint(head, p, endFlags) && (endFlags & 0x0001) != 0;
      return WalkResult::Ok;
    }
    // dataSize can be any 64-bit number. Unbounded, it could wrap the sum below back to an earlier
    // header and the walk might never end.
    if (dataSize > reader.Size()) {
      error = "an item's data runs past the end of the file";
      return WalkResult::Damaged;
    }
    at = headerStart + total + dataSize;
  }
  return WalkResult::Ok;
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Returns an empty string when no next name can be derived. Dots and digits in the folder part are
// ignored by way of nameStart.
std::string NextVolumeName(const std::string& path, bool newNaming) {
  const std::size_t slash = path.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (newNaming) {
    // The last run of digits before the extension is the volume number.
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) dot = path.size();
    // Going back from the extension, end stops after the last digit and begin before the first of
    // its run. In "set.part09.rar" that picks "09", and the result is "set.part10.rar".
    std::size_t end = dot;
    while (end > nameStart && !std::isdigit(static_cast<unsigned char>(path[end - 1]))) --end;
    std::size_t begin = end;
    while (begin > nameStart && std::isdigit(static_cast<unsigned char>(path[begin - 1]))) --begin;
    if (begin == end) return {};
    std::string number = path.substr(begin, end - begin);
    // Adds one in decimal with carry and keeps leading zeros: "099" becomes "100". When all digits
    // are 9 the number grows by one, "99" to "100".
    for (std::size_t i = number.size(); i-- > 0;) {
      if (number[i] != '9') {
        ++number[i];
        break;
      }
      number[i] = '0';
      if (i == 0) number.insert(number.begin(), '1');
    }
    return path.substr(0, begin) + number + path.substr(end);
  }
  // Old naming: .rar, .r00, .r01, ..., .r99, .s00, ...
  const std::size_t dot = path.rfind('.');
  // The old scheme needs a dot and exactly three characters after it.
  if (dot == std::string::npos || dot < nameStart || path.size() - dot != 4) return {};
  std::string extension = path.substr(dot + 1);
  // The first volume has no number, so its successor is number 00, in the same letter case.
  if (extension == "rar" || extension == "RAR") return path.substr(0, dot + 1) + (extension[0] == 'R' ? "R00" : "r00");
  if (!std::isdigit(static_cast<unsigned char>(extension[1])) ||
      !std::isdigit(static_cast<unsigned char>(extension[2])))
    return {};
  int number = (extension[1] - '0') * 10 + (extension[2] - '0') + 1;
  // After 99 the letter moves on and the count restarts: "r99" becomes "s00".
  if (number == 100) {
    number = 0;
    ++extension[0];
  }
  extension[1] = static_cast<char>('0' + number / 10);
  extension[2] = static_cast<char>('0' + number % 10);
  return path.substr(0, dot + 1) + extension;
}

// The encoded form is one high byte shared by the name, then flag bytes, each with four two-bit
// codes that say how to build the next characters. The bytes 04 40 10 give U+0410: code 1 joins
// 0x10 with the high byte 0x04. When the input runs out, what was decoded so far is returned.
std::u16string DecodeRar4UnicodeName(const std::string& legacy, const std::uint8_t* encoded, std::size_t size) {
  std::u16string name;
  if (size == 0) return name;
  std::size_t at = 0;
  const std::uint8_t high = encoded[at++];
  unsigned flags = 0;
  int flagBits = 0;
  while (at < size && name.size() < 1024) {
    if (flagBits == 0) {
      flags = encoded[at++];
      flagBits = 8;
    }
    // Lowering the count first takes the codes from the top pair down, at shifts 6, 4, 2 and 0.
    flagBits -= 2;
    switch ((flags >> flagBits) & 3) {
      // Codes 0 to 2 give one character each: a byte with a zero high half, a byte with the shared
      // high byte, or two bytes, low one first.
      case 0:
        if (at >= size) return name;
        name += static_cast<char16_t>(encoded[at++]);
        break;
      case 1:
        if (at >= size) return name;
        name += static_cast<char16_t>(encoded[at++] | (high << 8));
        break;
      case 2:
        if (at + 1 >= size) return name;
        name += static_cast<char16_t>(encoded[at] | (encoded[at + 1] << 8));
        at += 2;
        break;
      case 3: {
        if (at >= size) return name;
        const std::uint8_t run = encoded[at++];
        // A run covers 2 to 129 characters, taken from the byte name at the position the result
        // has reached, and stops early where the byte name ends. A run byte of 0x03 copies five.
        std::size_t length = (run & 0x7F) + 2;
        if (run & 0x80) {
          if (at >= size) return name;
          // The correction is added modulo 256 before the shared high byte is joined on: 0x61 +
          // 0xCF gives 0x30, and with high byte 0x04 that is U+0430.
          const std::uint8_t correction = encoded[at++];
          for (; length > 0 && name.size() < legacy.size(); --length)
            name += static_cast<char16_t>(((static_cast<unsigned char>(legacy[name.size()]) + correction) & 0xFF) |
                                          (high << 8));
        } else {
          for (; length > 0 && name.size() < legacy.size(); --length)
            name += static_cast<char16_t>(static_cast<unsigned char>(legacy[name.size()]));
        }
        break;
      }
    }
  }
  return name;
}

// A later volume that cannot be opened is no failure: the result is Ok and its name is recorded in
// the archive. On a failure, entries found before it stay in archive. error is written only when
// the result is not Ok.
WalkResult WalkRarArchive(const std::string& path, RarArchive& archive, std::string& error) {
  archive = RarArchive{};
  std::string volume = path;
  // Where the set goes on in a volume that cannot be had: the item that goes on into it, or the set
  // itself when the volume before ends between two items.
  bool splitInto = false;
  const auto missing = [&](std::string name) {
    // splitInto is true only when there are entries, so back() has an element to return.
    if (splitInto)
      archive.entries.back().missingVolume = std::move(name);
    else
      archive.missingVolume = std::move(name);
    return WalkResult::Ok;
  };
  for (int index = 0;; ++index) {
    VolumeReader reader;
    if (!reader.Open(volume)) {
      if (index > 0) return missing(FileName(volume));
      error = "cannot open " + volume;
      return WalkResult::CannotOpen;
    }
    int format = 0;
    const std::uint64_t start = reader.FindSignature(format);
    // A first file without a signature is simply not RAR; a later one means damage, since the set
    // has already been recognised.
    if (start == 0) {
      error = index == 0 ? "not a RAR archive" : volume + " is not a RAR volume";
      return index == 0 ? WalkResult::NotRar : WalkResult::Damaged;
    }
    if (index == 0) archive.format = format;
    archive.volumes.push_back(volume);
    VolumeState state;
    const std::size_t before = archive.entries.size();
    const WalkResult result = format == 4 ? WalkRar4Volume(reader, start, archive, state, error)
                                          : WalkRar5Volume(reader, start, archive, state, error);
    if (result != WalkResult::Ok) return result;
    // The signature alone is no archive; a main header with no file after it is an empty one, and
    // files after the signature are an archive whose main header is missing.
    if (!state.mainHeader && archive.entries.size() == before) {
      error = "no archive header after the signature";
      return index == 0 ? WalkResult::NotRar : WalkResult::Damaged;
    }
    // The next volume is read when an item goes on into it, and also when the volume ends between
    // two items while its end block says that more follow.
    splitInto = state.lastEntrySplitAfter && !archive.entries.empty();
    // A file whose main header does not mark it as a volume ends the walk, whatever its split
    // flags say.
    if (!state.volume || !(splitInto || state.moreVolumes)) return WalkResult::Ok;
    volume = NextVolumeName(volume, state.newNaming || format == 5);
    // volume is empty here, so the message names the last volume that was read instead.
    if (volume.empty()) return missing("after " + FileName(archive.volumes.back()));
  }
}

}  // namespace unrar
