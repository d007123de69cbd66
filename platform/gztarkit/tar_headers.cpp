#include "platform/gztarkit/tar_headers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/gztarkit/tar_format.h"
#include "platform/winbase/latin1.h"

namespace gtkit {
namespace {

constexpr std::size_t kRecord = 512;
// Headers and the data of small entries in one read, of a size the entries read last make worth it: a
// read that served a single header copied a large entry's data for nothing, and the next reads half as
// much, down to the header alone; one that served several saved calls, and the next reads twice as much.
// Where copies cost more than calls, reading no less than a few KiB copies data for nothing at every
// large entry: on a tree of source files (17 KB on average) a test with 512-byte reads at the least took
// 0.61 of the time that 8 KiB at the least did (Xeon, quiet and busy alike), where on an EPYC 2 KiB at
// the least had cost a few percent more; on a tree of manual pages (2 KB) the reads stay at 32 KiB.
constexpr std::size_t kLeastRead = kRecord;
constexpr std::size_t kMostRead = 32 * 1024;
// Longer long names or pax records than this are left to the full reader.
constexpr std::uint64_t kMostExtension = 1 << 20;

// Octal digits after blanks, or base-256 (the top bit of the first byte set) as GNU writes large values.
bool Number(const unsigned char* field, std::size_t size, std::uint64_t* value) {
  *value = 0;
  if (field[0] & 0x80) {
    if (field[0] != 0x80) return false;  // negative, or more than 64 bits
    for (std::size_t i = 1; i + 8 < size; ++i)
      if (field[i] != 0) return false;
    for (std::size_t i = size > 9 ? size - 8 : 1; i < size; ++i) *value = *value << 8 | field[i];
    return true;
  }
  std::size_t i = 0;
  while (i < size && field[i] == ' ') ++i;
  for (; i < size && field[i] >= '0' && field[i] <= '7'; ++i) {
    if (*value >> 61) return false;
    *value = *value * 8 + (field[i] - '0');
  }
  return i == size || field[i] == ' ' || field[i] == '\0';
}

bool ChecksumAddsUp(const unsigned char* h) {
  std::uint64_t stored = 0;
  if (!Number(h + 148, 8, &stored)) return false;
  // The sum counts the checksum field as blanks: add every byte (a loop the compiler widens), then
  // swap the field's bytes for blanks.
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < kRecord; ++i) sum += h[i];
  for (std::size_t i = 148; i < 156; ++i) sum += static_cast<std::uint32_t>(' ') - h[i];
  return sum == stored;
}

std::string Field(const unsigned char* field, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(field), strnlen(reinterpret_cast<const char*>(field), size));
}

// Each record of a pax header ("length key=value\n") to fn(key, value), which answers false to stop;
// false for a malformed record or when fn stopped.
template <typename Fn>
bool ForEachPaxRecord(const std::string& data, Fn fn) {
  std::size_t at = 0;
  while (at < data.size()) {
    if (data[at] == '\0') break;  // padding some writers leave
    std::size_t length = 0, i = at;
    for (; i < data.size() && data[i] >= '0' && data[i] <= '9'; ++i) {
      length = length * 10 + static_cast<std::size_t>(data[i] - '0');
      if (length > data.size()) return false;
    }
    if (i == at || i >= data.size() || data[i] != ' ' || length < i - at + 3 || at + length > data.size() ||
        data[at + length - 1] != '\n') {
      return false;
    }
    const std::string record = data.substr(i + 1, at + length - 1 - (i + 1));
    const std::size_t equals = record.find('=');
    if (equals == std::string::npos || !fn(record.substr(0, equals), record.substr(equals + 1))) return false;
    at += length;
  }
  return true;
}

bool Decimal(const std::string& text, std::uint64_t* value) {
  *value = 0;
  if (text.empty() || text.size() > 19) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// The path and size a pax header gives the next entry. False for a malformed one, or for what only
// the full reader follows (sparse maps, a global path or size).
bool PaxRecords(const std::string& data, bool global, std::string* path, std::uint64_t* size, bool* hasSize) {
  return ForEachPaxRecord(data, [&](const std::string& key, const std::string& value) {
    // The full reader calls a key with a NUL in it damage.
    if (key.rfind("GNU.sparse", 0) == 0 || key.find('\0') != std::string::npos) return false;
    if (key != "path" && key != "size") return true;
    if (global) return false;
    if (key == "path") *path = value;
    if (key == "size") *hasSize = Decimal(value, size);
    return key == "path" || *hasSize;
  });
}

// The 512-byte record at `at`, read whole.
bool ReadRecord(int fd, std::uint64_t at, unsigned char* out) {
  for (std::size_t done = 0; done < kRecord;) {
    const ssize_t got = pread(fd, out + done, kRecord - done, static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// size rounded up to whole records; false when that overflows.
bool Padded(std::uint64_t size, std::uint64_t* padded) {
  *padded = (size + kRecord - 1) / kRecord * kRecord;
  return *padded >= size;
}

}  // namespace

bool ReadGnuHeaderSizes(const unsigned char* block, GnuHeaderSizes* sizes) {
  if (std::memcmp(block + 257, "ustar  \0", 8) != 0) return false;
  *sizes = GnuHeaderSizes{};
  sizes->type = static_cast<char>(block[156]);
  if (!Number(block + 124, 12, &sizes->stored)) return false;
  sizes->hasRealSize = block[483] != 0;
  if (sizes->hasRealSize && !Number(block + 483, 12, &sizes->realSize)) return false;
  sizes->wholeMap = sizes->type == 'S' && block[482] == 0;
  if (!sizes->wholeMap) return true;
  // Up to four pieces of (offset, length); the first whose offset field is empty ends the map.
  for (std::size_t i = 0; i < 4 && block[386 + 24 * i] != 0; ++i) {
    std::uint64_t length = 0;
    if (!Number(block + 398 + 24 * i, 12, &length) || length > ~sizes->mapped) return false;
    sizes->mapped += length;
  }
  return true;
}

bool TarEntryBounds(int fd, std::uint64_t fileSize, std::uint64_t at, std::uint64_t* end, std::string* name) {
  constexpr int kMostHeaders = 64;  // long names, pax records and sparse extensions before the entry's data
  std::string longName, paxPath, sparseName;
  std::uint64_t paxSize = 0;
  bool hasPaxSize = false;
  unsigned char h[kRecord];
  for (int headers = 0; headers < kMostHeaders; ++headers) {
    std::uint64_t size = 0, padded = 0;
    if (at > fileSize || fileSize - at < kRecord || !ReadRecord(fd, at, h) || !ChecksumAddsUp(h) ||
        !Number(h + 124, 12, &size) || !Padded(size, &padded))
      return false;
    const char type = static_cast<char>(h[156]);
    std::uint64_t dataAt = at + kRecord;
    if (type == 'L' || type == 'K' || type == 'x' || type == 'g') {
      std::string text;
      if (size > kMostExtension || padded > fileSize - dataAt) return false;
      text.resize(static_cast<std::size_t>(size));
      for (std::uint64_t done = 0; done < size; done += kRecord) {
        unsigned char record[kRecord];
        if (!ReadRecord(fd, dataAt + done, record)) return false;
        std::memcpy(text.data() + done, record,
                    static_cast<std::size_t>(std::min<std::uint64_t>(kRecord, size - done)));
      }
      if (type == 'L') longName = text.substr(0, strnlen(text.data(), text.size()));
      // The records are taken as far as they read: only the size and the names matter here.
      if (type == 'x') {
        ForEachPaxRecord(text, [&](const std::string& key, const std::string& value) {
          if (key == "path") paxPath = value;
          if (key == "GNU.sparse.name") sparseName = value;
          if (key == "size") hasPaxSize = Decimal(value, &paxSize);
          return true;
        });
      }
      at = dataAt + padded;
      continue;
    }
    // An old GNU sparse header continues its map in extension records before the data.
    for (bool extended = type == 'S' && h[482] != 0; extended; dataAt += kRecord) {
      if (++headers >= kMostHeaders || dataAt > fileSize || fileSize - dataAt < kRecord || !ReadRecord(fd, dataAt, h))
        return false;
      extended = h[504] != 0;
    }
    if (hasPaxSize && !Padded(paxSize, &padded)) return false;
    if (dataAt > fileSize || padded > fileSize - dataAt) return false;
    *end = dataAt + padded;
    if (!sparseName.empty() || !paxPath.empty()) {
      *name = !sparseName.empty() ? sparseName : paxPath;  // pax texts are UTF-8
    } else if (!longName.empty()) {
      *name = Utf8OrLatin1(longName);
    } else {
      ReadRecord(fd, at, h);  // the entry's own header again, past any extension records
      const bool ustar = std::memcmp(h + 257, "ustar", 6) == 0 && h[345] != 0;
      *name = Utf8OrLatin1(ustar ? Field(h + 345, 155) + "/" + Field(h, 100) : Field(h, 100));
    }
    return true;
  }
  return false;
}

TarHeaderWalk::~TarHeaderWalk() {
  if (fd_ >= 0) close(fd_);
}

int TarHeaderWalk::Open(const std::string& path) {
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return errno == ENOENT ? kNotFound : kCannotOpen;
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return kCannotOpen;
  fileSize_ = static_cast<std::uint64_t>(info.st_size);
  buffer_.Resize(kMostRead);
  readSize_ = kLeastRead;
  TarReader full;
  TarEntry first;
  if (full.Open(path, TarReader::Use::Headers) != kOk) return kUnsure;
  const int read = full.Next(first);
  return (read == kOk && !first.damaged) || read == 1 ? kOk : kUnsure;
}

const unsigned char* TarHeaderWalk::Block(std::uint64_t at) {
  if (at + kRecord > fileSize_) return nullptr;
  if (at < bufferAt_ || at + kRecord > bufferAt_ + bufferLength_) {
    if (bufferLength_ > 0 && served_ <= 1) readSize_ = std::max(readSize_ / 2, kLeastRead);
    if (served_ >= 3) readSize_ = std::min(readSize_ * 2, kMostRead);
    served_ = 0;
    bufferAt_ = at;
    bufferLength_ = 0;
    for (;;) {
      const ssize_t got = pread(fd_, buffer_.data(), readSize_, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got < static_cast<ssize_t>(kRecord)) return nullptr;
      bufferLength_ = static_cast<std::size_t>(got);
      break;
    }
  }
  ++served_;
  return buffer_.data() + (at - bufferAt_);
}

bool TarHeaderWalk::Data(std::uint64_t at, std::uint64_t size, std::string* out) {
  if (size > kMostExtension) return false;
  out->resize(static_cast<std::size_t>(size));
  if (at >= bufferAt_ && at + size <= bufferAt_ + bufferLength_) {
    std::memcpy(out->data(), buffer_.data() + (at - bufferAt_), out->size());
    return true;
  }
  for (std::size_t done = 0; done < out->size();) {
    const ssize_t got = pread(fd_, out->data() + done, out->size() - done, static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

int TarHeaderWalk::Next(std::string* name) {
  if (fd_ < 0) return kUnsure;
  std::string longName, paxPath;
  bool hasLongName = false, hasPaxSize = false;
  std::uint64_t paxSize = 0;
  for (;;) {
    const unsigned char* h = Block(position_);
    if (h == nullptr) return kUnsure;  // cut short, or no end block: the full reader says which
    const bool ustar = std::memcmp(h + 257,
                                   "ustar\0"
                                   "00",
                                   8) == 0;
    const bool gnu = !ustar && std::memcmp(h + 257, "ustar  \0", 8) == 0;
    if (!ustar && !gnu) {
      // Only the end block is looked at whole; a header with its magic cannot be all zeros.
      return std::all_of(h, h + kRecord, [](unsigned char b) { return b == 0; }) ? kEnd : kUnsure;
    }
    std::uint64_t size = 0;
    if (!ChecksumAddsUp(h) || !Number(h + 124, 12, &size)) return kUnsure;
    const char type = static_cast<char>(h[156]);
    const std::uint64_t dataAt = position_ + kRecord;
    auto skip = [&](std::uint64_t bytes) {
      const std::uint64_t padded = (bytes + kRecord - 1) / kRecord * kRecord;
      if (padded < bytes || dataAt + padded > fileSize_ || dataAt + padded < dataAt) return false;
      position_ = dataAt + padded;
      return true;
    };
    switch (type) {
      case 'L':
      case 'K': {
        std::string text;
        if (!Data(dataAt, size, &text) || !skip(size)) return kUnsure;
        if (type == 'L') {
          longName = text.substr(0, strnlen(text.data(), text.size()));
          hasLongName = true;
        }
        continue;
      }
      case 'x':
      case 'g': {
        std::string records;
        if (!Data(dataAt, size, &records) || !PaxRecords(records, type == 'g', &paxPath, &paxSize, &hasPaxSize) ||
            !skip(size)) {
          return kUnsure;
        }
        continue;
      }
      case '0':
      case '\0':
      case '7':
        break;
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
        // Links, devices, folders and pipes carry no data; one that says otherwise is the full reader's.
        if (size != 0 || (hasPaxSize && paxSize != 0)) return kUnsure;
        break;
      default:
        return kUnsure;
    }
    if (!skip(hasPaxSize ? paxSize : size)) return kUnsure;
    // An entry without a name is no member: a folder names the destination itself and is passed over,
    // anything else the full reader passes over as damage.
    const bool unnamed = paxPath.empty() && (hasLongName ? longName.empty() : h[0] == 0 && !(ustar && h[345] != 0));
    if (unnamed && type == '5') {
      longName.clear();
      hasLongName = hasPaxSize = false;
      continue;
    }
    if (unnamed) return kUnsure;
    if (name == nullptr) return kOk;
    if (!paxPath.empty()) {
      *name = paxPath;  // pax texts are UTF-8
    } else {
      std::string raw = hasLongName ? longName : Field(h, 100);
      if (!hasLongName && ustar && h[345] != 0) raw = Field(h + 345, 155) + "/" + raw;
      *name = Utf8OrLatin1(raw);
    }
    return kOk;
  }
}

}  // namespace gtkit
