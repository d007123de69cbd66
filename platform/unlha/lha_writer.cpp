/*
 * Builds LHA member headers of levels 0 to 2 and writes an archive through an atomic output. The
 * calls run Begin, then CopyMember for existing members and AddMember for files from disk, then
 * Commit, which adds the closing zero byte. They share end_, the offset where the next member
 * starts, and error_, the first errno met. AddMember writes a file's data before its header,
 * because the sizes and CRC are known last.
 */
#include "platform/unlha/lha_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/safefs/atomic_stream.h"
#include "platform/unlha/lh5_encoder.h"
#include "platform/unlha/lha_crc16.h"
#include "platform/unlha/lha_names.h"
#include "platform/unlha/unlha_result.h"
#include "platform/winbase/dos_time.h"

namespace {

constexpr std::size_t kChunk = 1 << 16;

void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The fields every level starts with: method, sizes and the time.
void PutCommon(std::string& out, const char* method, std::uint64_t packed, std::uint64_t original, std::uint32_t time) {
  out.append(method, 5);
  Put32(out, packed);
  Put32(out, original);
  Put32(out, time);
}

// The folder part (ending in "/") and the file name; a folder entry is all folder.
void SplitStoredName(const LhaNewMember& member, std::string& folder, std::string& name) {
  folder.clear();
  name = member.storedName;
  if (member.folder) {
    folder = name.empty() || name.back() == '/' ? name : name + "/";
    name.clear();
    return;
  }
  const auto slash = name.rfind('/');
  if (slash != std::string::npos) {
    folder = name.substr(0, slash + 1);
    name = name.substr(slash + 1);
  }
}

// The size counts the type byte, the data and the two bytes of the next size: a two-byte mode
// gives 5.
void PutExtension(std::string& out, std::uint8_t type, const std::string& data) {
  // Each extension's size (type, data and the next size) stands at the end of the one before.
  Put16(out, static_cast<unsigned>(data.size() + 3));
  out += static_cast<char>(type);
  out += data;
}

std::string OldLevelHeader(const LhaNewMember& member, const char* method, std::uint64_t packed, std::uint64_t original,
                           std::uint16_t crc) {
  std::string folder, name = member.storedName;
  if (member.level == 1) {
    SplitStoredName(member, folder, name);
  } else {
    // Separators change while the name is still UTF-8, since a backslash byte can be the second
    // half of a Shift_JIS character.
    for (char& c : name)
      if (c == '/') c = '\\';
  }
  std::string nameBytes, folderBytes;
  if (!EncodeDosName(name, nameBytes) || !EncodeDosName(folder, folderBytes)) return {};
  for (char& c : folderBytes)
    if (c == '/') c = static_cast<char>(0xFF);
  // 230 is the most the one-byte header size allows: a level-1 base is then 22 + 230 + 2 + 1 + 2 =
  // 257 bytes, stored as 255.
  if (nameBytes.size() > 230 || folderBytes.size() > 65000) return {};
  const bool level1 = member.level == 1;
  std::string extensions;
  if (!folderBytes.empty()) PutExtension(extensions, 0x02, folderBytes);
  std::string base(2, '\0');
  // The leading size stands in for the closing 0 still to come, so the length is already right: a
  // 4-byte folder takes 2 + 1 + 4 = 7 bytes, which ReadOldLevels subtracts again.
  PutCommon(base, method, packed + (level1 ? extensions.size() : 0), original, UnixToDosDateTime(member.modified));
  base += static_cast<char>(level1 ? 0x20 : ((member.mode & 0200) ? 0x20 : 0x21));
  base += static_cast<char>(member.level);
  base += static_cast<char>(nameBytes.size());
  base += nameBytes;
  Put16(base, crc);
  if (level1) {
    base += 'M';
    // The first extension's size closes the base header; the last extension is followed by 0.
    if (extensions.empty()) {
      Put16(base, 0);
    } else {
      base += extensions.substr(0, 2);
      extensions = extensions.substr(2);
      Put16(extensions, 0);
    }
  }
  // The size leaves out itself and the checksum, and the sum covers the finished base but not the
  // extensions behind it.
  base[0] = static_cast<char>(base.size() - 2);
  std::uint8_t sum = 0;
  for (std::size_t i = 2; i < base.size(); ++i)
    sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(base[i]));
  base[1] = static_cast<char>(sum);
  return base + extensions;
}

std::string Level2Header(const LhaNewMember& member, const char* method, std::uint64_t packed, std::uint64_t original,
                         std::uint16_t crc) {
  std::string folder, name;
  SplitStoredName(member, folder, name);
  for (char& c : folder)
    if (c == '/') c = static_cast<char>(0xFF);
  // The total must fit 16 bits; all besides the names takes at most 43 bytes, padding included.
  if (name.size() + folder.size() > 65000) return {};
  std::string out(2, '\0');
  PutCommon(out, method, packed, original, static_cast<std::uint32_t>(member.modified));
  out += '\x20';
  out += '\x02';
  Put16(out, crc);
  out += 'U';
  std::string extensions;
  // The header CRC goes first so that its place is fixed: 24 bytes of fields, a 2-byte size and
  // the type put its data at 27 and 28.
  PutExtension(extensions, 0x00, std::string(2, '\0'));
  if (!member.folder) PutExtension(extensions, 0x01, name);
  if (!folder.empty()) PutExtension(extensions, 0x02, folder);
  std::string mode;
  Put16(mode, (member.folder ? 0040000u : 0100000u) | (member.mode & 07777u));
  PutExtension(extensions, 0x50, mode);
  Put16(extensions, 0);
  out += extensions;
  // A header whose size has a low byte of zero would read as the archive's end: one byte pads it.
  if ((out.size() & 0xFF) == 0) out += '\0';
  out[0] = static_cast<char>(out.size() & 0xFF);
  out[1] = static_cast<char>(out.size() >> 8);
  // The CRC covers the length bytes and the padding, with its own field still zero as
  // ReadNewHeader makes it, so it is computed last.
  const std::uint16_t headerCrc = LhaCrc16(0, out.data(), out.size());
  out[27] = static_cast<char>(headerCrc & 0xFF);
  out[28] = static_cast<char>(headerCrc >> 8);
  return out;
}

}  // namespace

// An empty string means the member cannot be stored so: a level above 2, a folder at level 0, or a
// name that is too long or has no DOS form.
std::string BuildLhaHeader(const LhaNewMember& member, const char* method, std::uint64_t compressedSize,
                           std::uint64_t originalSize, std::uint16_t crc) {
  if (member.level == 2) return Level2Header(member, method, compressedSize, originalSize, crc);
  if (member.level == 0 && member.folder) return {};
  if (member.level == 0 || member.level == 1) return OldLevelHeader(member, method, compressedSize, originalSize, crc);
  return {};
}

CLhaArchiveWriter::~CLhaArchiveWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool CLhaArchiveWriter::Begin() {
  safefs::RemoveStaleTemporaries(archive_);
  if (!output_.Open(archive_)) return Failed(output_.Error());
  file_ = safefs::OpenAtomicStream(output_);
  if (file_ == nullptr) {
    const int error = errno;
    output_.Discard();
    return Failed(error);
  }
  return true;
}

bool CLhaArchiveWriter::Failed(int error) {
  if (error_ == 0) error_ = error;
  return false;
}

int CLhaArchiveWriter::WriteFailure() const {
  return error_ == ENOSPC || error_ == EDQUOT || error_ == EFBIG ? UnlhaResult::kDiskFull : UnlhaResult::kCannotWrite;
}

// Seeking on every call lets AddMember leave a gap for the header and fill it later. Buffered
// bytes may fail as late as Commit's flush.
bool CLhaArchiveWriter::WriteAt(std::uint64_t offset, const std::string& bytes) {
  if (::fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0 &&
      std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size())
    return true;
  return Failed(errno);
}

// A failed read, as for a member with dataCut set, returns false without setting error_; a failed
// write sets it.
bool CLhaArchiveWriter::CopyMember(const CLhaSource& source, const LhaMemberHeader& member) {
  std::vector<char> buffer(kChunk);
  for (std::uint64_t at = member.offset; at < member.End();) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, member.End() - at));
    if (!source.ReadAt(at, buffer.data(), n) || !WriteAt(end_, std::string(buffer.data(), n))) return false;
    at += n;
    end_ += n;
  }
  return true;
}

int CLhaArchiveWriter::AddMember(const LhaNewMember& member, const std::string& diskPath) {
  const char* const stored = member.folder ? "-lhd-" : "-lh0-";
  // A trial header with zero sizes: its length depends on the level, name and folder alone, so it
  // measures the gap to leave before the data.
  std::string header = BuildLhaHeader(member, stored, 0, 0, 0);
  if (header.empty()) return UnlhaResult::kBadName;
  if (member.folder) {
    if (!WriteAt(end_, header)) return WriteFailure();
    end_ += header.size();
    return UnlhaResult::kOk;
  }
  std::FILE* input = std::fopen(diskPath.c_str(), "rb");
  if (input == nullptr) return UnlhaResult::kCannotRead;
  const std::uint64_t dataStart = end_ + header.size();
  std::vector<std::uint8_t> buffer(kChunk);
  std::uint64_t original = 0, packed = 0;
  std::uint16_t crc = 0;
  bool writeFailed = false, tooBig = false;
  CLh5Encoder encoder([&](const std::uint8_t* data, std::size_t size) {
    // Once past the original size the stored form wins, so the rest need not be written.
    if (tooBig || packed + size > original + kChunk) {
      tooBig = true;
      // Still true, so the read loop runs to the end of the file: the stored form needs the full
      // original and crc.
      return true;
    }
    if (!WriteAt(dataStart + packed, std::string(reinterpret_cast<const char*>(data), size))) {
      writeFailed = true;
      return false;
    }
    packed += size;
    return true;
  });
  bool readFailed = false;
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), input);
    if (n == 0) {
      readFailed = std::ferror(input) != 0;
      break;
    }
    original += n;
    crc = LhaCrc16(crc, buffer.data(), n);
    if (member.compress && !encoder.Write(buffer.data(), n)) break;
  }
  if (readFailed || original > 0xFFFFFFFFull) {
    std::fclose(input);
    return readFailed ? UnlhaResult::kCannotRead : UnlhaResult::kUnsupported;
  }
  // Finish stands before the flags and the size test because output it hands to the callback can
  // still change them. Equal sizes are stored, and so is an empty file.
  const bool compressed =
      member.compress && original > 0 && encoder.Finish() && !writeFailed && !tooBig && packed < original;
  if (!compressed) {
    if (writeFailed) {
      std::fclose(input);
      return WriteFailure();
    }
    packed = 0;
    // The stored copy overwrites the compressed bytes from dataStart on; rewind also clears the
    // end-of-file mark.
    std::rewind(input);
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), input)) > 0;) {
      if (packed + n > original) break;  // the file grew while it was read
      if (!WriteAt(dataStart + packed, std::string(reinterpret_cast<const char*>(buffer.data()), n))) {
        std::fclose(input);
        return WriteFailure();
      }
      packed += n;
    }
    // A file that shrank falls short here, and so can one that grew: 100 bytes grown to 200 arrive
    // in one read, leaving packed at 0.
    if (packed != original) {
      std::fclose(input);
      return UnlhaResult::kCannotRead;
    }
  }
  std::fclose(input);
  header = BuildLhaHeader(member, compressed ? "-lh5-" : "-lh0-", packed, original, crc);
  if (!WriteAt(end_, header)) return WriteFailure();
  end_ = dataStart + packed;
  // Compressed output given up as too big can reach past the stored data, and would be left behind
  // the archive's end.
  if (::ftruncate(output_.Descriptor(), static_cast<off_t>(end_)) != 0) {
    Failed(errno);
    return WriteFailure();
  }
  return UnlhaResult::kOk;
}

bool CLhaArchiveWriter::Commit() {
  if (file_ == nullptr || !WriteAt(end_, std::string(1, '\0'))) return false;
  const bool flushed = std::fflush(file_) == 0;
  if (!flushed) Failed(errno);
  // Closed even after a failed flush, and cleared from file_ so that the destructor does not close
  // it again.
  const bool closed = std::fclose(file_) == 0;
  if (!closed) Failed(errno);
  file_ = nullptr;
  if (!flushed || !closed) {
    output_.Discard();
    return false;
  }
  return output_.Commit() || Failed(output_.Error());
}
