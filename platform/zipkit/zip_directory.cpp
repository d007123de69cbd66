// Finding and walking the central directory, also behind prepended bytes and across volumes.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/winbase/byte_cursor.h"
#include "platform/winbase/callback_codes.h"
#include "platform/zipkit/zip_format.h"
#include "platform/zipkit/zip_result.h"

namespace zipfmt {
namespace {

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// A field at its largest value stands for a Zip64 one.
bool NeedsZip64(const EndOfCentral& end) {
  return end.diskNumber == 0xffff || end.centralDisk == 0xffff || end.entriesOnDisk == 0xffff ||
         end.totalEntries == 0xffff || end.centralSize == 0xffffffffu || end.centralOffset == 0xffffffffu;
}

}  // namespace

int ReadEndOfCentral(const ZipSource& source, EndOfCentral* out) {
  std::uint64_t size = source.Size();
  if (size < kEndOfCentralSize) return size == 0 ? zipkit::kInvalid : zipkit::kTruncated;
  std::size_t tailLen = static_cast<std::size_t>(std::min<std::uint64_t>(size, 0xffff + kEndOfCentralSize + 64));
  std::string tail(tailLen, '\0');
  std::uint64_t tailStart = size - tailLen;
  if (!source.ReadAt(tailStart, tail.data(), tailLen)) return zipkit::kTruncated;
  const unsigned char* t = Bytes(tail);
  // The last record whose comment ends exactly at the end of the file; failing that, the last one
  // (bytes after the archive, or a comment cut short: it keeps what is there). An earlier signature
  // may well be an archive stored inside a member.
  std::size_t found = std::string::npos, last = std::string::npos;
  for (std::size_t i = tailLen - kEndOfCentralSize + 1; i-- > 0;) {
    if (LoadLe32(t + i) != kEndOfCentralSig) continue;
    std::size_t commentLen = LoadLe16(t + i + 20);
    if (i + kEndOfCentralSize + commentLen == tailLen) {
      found = i;
      break;
    }
    if (last == std::string::npos) last = i;
  }
  if (found == std::string::npos && last != std::string::npos) {
    found = last;
    // With bytes after the archive (a self-extractor's length), a signature inside the comment of an
    // earlier record that fits in the file is that comment's text.
    for (std::size_t i = found; i-- > 0;) {
      if (LoadLe32(t + i) != kEndOfCentralSig || i + kEndOfCentralSize > found) continue;
      const std::size_t commentEnd = i + kEndOfCentralSize + LoadLe16(t + i + 20);
      if (commentEnd > found && commentEnd <= tailLen) found = i;
    }
  }
  if (found == std::string::npos) return zipkit::kInvalid;
  const unsigned char* r = t + found;
  EndOfCentral end;
  end.diskNumber = LoadLe16(r + 4);
  end.centralDisk = LoadLe16(r + 6);
  end.entriesOnDisk = LoadLe16(r + 8);
  end.totalEntries = LoadLe16(r + 10);
  end.centralSize = LoadLe32(r + 12);
  end.centralOffset = LoadLe32(r + 16);
  end.comment = tail.substr(found + kEndOfCentralSize, LoadLe16(r + 20));
  std::uint64_t eocdPos = tailStart + found;
  end.recordsStart = eocdPos;
  // A Zip64 locator sits right before the end record when the archive has Zip64 end records. The
  // same bytes may end a member's name, so without a Zip64 end record behind them the classic record
  // stands, as long as none of its fields asks for Zip64 values.
  if (eocdPos >= kZip64LocatorSize) {
    unsigned char loc[kZip64LocatorSize];
    if (source.ReadAt(eocdPos - kZip64LocatorSize, loc, sizeof loc) && LoadLe32(loc) == kZip64LocatorSig) {
      std::uint32_t zdisk = LoadLe32(loc + 4);
      std::uint64_t zoff = LoadLe64(loc + 8), zstart = 0;
      unsigned char z[kZip64EndSize];
      bool ok = source.VolumeStart(zdisk, &zstart) && zoff <= size - zstart &&
                source.ReadAt(zstart + zoff, z, sizeof z) && LoadLe32(z) == kZip64EndSig;
      if (ok) {
        end.recordsStart = zstart + zoff;
      } else if (source.VolumeCount() == 1 && eocdPos >= kZip64LocatorSize + kZip64EndSize) {
        // Bytes prepended to the archive (a self-extractor stub) shift every offset: the Zip64
        // end record then still sits right before the locator.
        end.recordsStart = eocdPos - kZip64LocatorSize - kZip64EndSize;
        ok = source.ReadAt(end.recordsStart, z, sizeof z) && LoadLe32(z) == kZip64EndSig;
      }
      if (ok) {
        end.diskNumber = LoadLe32(z + 16);
        end.centralDisk = LoadLe32(z + 20);
        end.entriesOnDisk = LoadLe64(z + 24);
        end.totalEntries = LoadLe64(z + 32);
        end.centralSize = LoadLe64(z + 40);
        end.centralOffset = LoadLe64(z + 48);
        end.zip64 = true;
      } else if (NeedsZip64(end)) {
        return zipkit::kInvalid;
      } else {
        end.recordsStart = eocdPos;
      }
    }
  }
  *out = std::move(end);
  return 0;
}

int CentralDirectoryReader::Open(const ZipSource& source) {
  source_ = &source;
  times_ = DosTimeConverter();
  int rc = ReadEndOfCentral(source, &end_);
  if (rc) return rc;
  std::uint64_t size = source.Size(), volume = 0;
  if (!source.VolumeStart(end_.centralDisk, &volume)) return zipkit::kNotFound;
  if (end_.centralSize > size || end_.centralOffset > size - volume ||
      end_.centralSize > size - volume - end_.centralOffset)
    return zipkit::kTruncated;
  start_ = volume + end_.centralOffset;
  shift_ = 0;
  // The directory's size, not the count, says whether there is an entry to look for.
  unsigned char sig[4];
  if (end_.centralSize > 0 && (!source.ReadAt(start_, sig, 4) || LoadLe32(sig) != kCentralHeaderSig)) {
    // Bytes prepended to a one-volume archive: the directory ends where the end records start, also
    // when more bytes follow them.
    if (source.VolumeCount() != 1 || end_.recordsStart < end_.centralSize) return zipkit::kInvalid;
    std::uint64_t actual = end_.recordsStart - end_.centralSize;
    if (actual < start_ || !source.ReadAt(actual, sig, 4) || LoadLe32(sig) != kCentralHeaderSig)
      return zipkit::kInvalid;
    shift_ = static_cast<std::int64_t>(actual - start_);
    start_ = actual;
  }
  // The end records follow the directory: a size that reaches into them (bytes cut out of the
  // directory) would read them as an entry's name or fields.
  if (start_ > end_.recordsStart || end_.centralSize > end_.recordsStart - start_) return zipkit::kInvalid;
  count_ = CountEntries();
  Rewind();
  return 0;
}

// Steps over the entries by their lengths alone, as far as they fit in the directory: the walk that
// follows reads the same ones (and fails where this one stops early).
std::uint64_t CentralDirectoryReader::CountEntries() {
  Rewind();
  std::uint64_t entries = 0;
  while (Fill(kCentralHeaderSize)) {
    const unsigned char* p = Bytes(buffer_) + bufferPos_;
    if (LoadLe32(p) != kCentralHeaderSig) break;
    const std::size_t total = kCentralHeaderSize + LoadLe16(p + 28) + LoadLe16(p + 30) + LoadLe16(p + 32);
    if (!Fill(total)) break;
    bufferPos_ += total;
    ++entries;
  }
  return entries;
}

std::string CentralDirectoryReader::CountDisagreement() const {
  if (count_ == end_.totalEntries) return {};
  return "The end record counts " + std::to_string(end_.totalEntries) +
         (end_.totalEntries == 1 ? " member" : " members") + " while the central directory holds " +
         std::to_string(count_) + ": the directory's are read";
}

std::string CentralDirectoryReader::comment() const { return DecodeName(end_.comment, true); }

void CentralDirectoryReader::Rewind() {
  offset_ = 0;
  index_ = 0;
  bufferPos_ = 0;
  bufferEnd_ = 0;
}

bool CentralDirectoryReader::Refill(std::size_t need) {
  std::size_t have = bufferEnd_ - bufferPos_;
  std::uint64_t left = end_.centralSize - offset_;
  if (need - have > left) return false;
  std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, std::max(need, kDirectoryPiece) - have));
  // One buffer serves the whole walk: the unread tail moves to its front and the next piece lands
  // behind it, so a large directory costs no fresh (zeroed, page-faulted) block per piece, and no
  // more memory than one piece (or one entry, when an entry is longer).
  std::memmove(buffer_.data(), buffer_.data() + bufferPos_, have);
  bufferPos_ = 0;
  bufferEnd_ = have;
  if (buffer_.size() < have + take) buffer_.resize(have + take);
  if (!source_->ReadAt(start_ + offset_, buffer_.data() + have, take)) return false;
  bufferEnd_ = have + take;
  offset_ += take;
  return true;
}

// The next record whole in the buffer, read by parse (false when it is malformed) and passed; it
// stays in the buffer until the next one is asked for.
template <class Parse>
int CentralDirectoryReader::NextRecord(Parse parse) {
  if (offset_ == end_.centralSize && bufferPos_ == bufferEnd_) return kEndOfList;
  if (!Fill(kCentralHeaderSize)) return zipkit::kTruncated;
  const unsigned char* p = Bytes(buffer_) + bufferPos_;
  if (LoadLe32(p) != kCentralHeaderSig) return zipkit::kInvalid;
  const std::size_t total = kCentralHeaderSize + LoadLe16(p + 28) + LoadLe16(p + 30) + LoadLe16(p + 32);
  if (!Fill(total)) return zipkit::kTruncated;
  if (!parse(Bytes(buffer_) + bufferPos_, total)) return zipkit::kInvalid;
  placed_ = bufferPos_;
  bufferPos_ += total;
  ++index_;
  return 0;
}

int CentralDirectoryReader::Next(CentralEntry* e) {
  return NextRecord([this, e](const unsigned char* p, std::size_t size) {
    if (!ParseCentralEntry(p, size, e, times_)) return false;
    e->localHeaderOffset += static_cast<std::uint64_t>(shift_);
    return true;
  });
}

int CentralDirectoryReader::NextPlace(EntryPlace* place) {
  return NextRecord([this, place](const unsigned char* p, std::size_t size) {
    if (!ParseEntryPlace(p, size, place)) return false;
    place->localHeaderOffset += static_cast<std::uint64_t>(shift_);
    return true;
  });
}

// NextPlace found the record sound, so the whole of it parses too.
void CentralDirectoryReader::Entry(CentralEntry* e) {
  ParseCentralEntry(Bytes(buffer_) + placed_, bufferPos_ - placed_, e, times_);
  e->localHeaderOffset += static_cast<std::uint64_t>(shift_);
}

int ReadCentralDirectory(const ZipSource& source, CentralDirectory* out) {
  CentralDirectoryReader reader;
  int rc = reader.Open(source);
  if (rc) return rc;
  CentralDirectory dir;
  dir.end = reader.end();
  dir.comment = reader.comment();
  if ((rc = reader.ReadAll(&dir.entries))) return rc;
  *out = std::move(dir);
  return 0;
}

int CentralDirectoryReader::ReadAll(std::vector<CentralEntry>* entries) {
  Rewind();
  entries->clear();
  try {
    entries->reserve(static_cast<std::size_t>(count_));
    for (;;) {
      CentralEntry e;
      const int rc = Next(&e);
      if (rc == kEndOfList) return zipkit::kOk;
      if (rc) return rc;
      entries->push_back(std::move(e));
    }
  } catch (const std::bad_alloc&) {
    return zipkit::kOutOfMemory;
  }
}

}  // namespace zipfmt
