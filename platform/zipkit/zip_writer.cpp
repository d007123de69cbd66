/*
 * Turns files and members of an existing archive into a new archive's byte sequence in an
 * ArchiveSink. AddFiles hands file chunks to worker threads and takes the results back on the
 * calling thread, where a MemberStream writes each new member: Begin once, Data per chunk, End
 * once. CopyMember moves an old member over byte for byte. Both append to central_ only once a
 * member is complete, and Finish turns that list into the central directory, so it must come last.
 * Methods return 0 or a code to pass up, and a hook that asks to stop surfaces as kStopped.
 */
#include "platform/zipkit/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/winbase/byte_cursor.h"
#include "platform/zipkit/zip_crypto.h"
#include "platform/zipkit/zip_result.h"

namespace zipkit {
namespace {

// The high byte names the host system; with Unix there, readers take the upper half of
// externalAttributes as a Unix mode, which is how Begin fills it.
constexpr std::uint16_t kMadeByUnix = (ZipHost::Unix << 8) | 63;
constexpr int kHookIntervalMs = 50;  // hooks run at least this often while workers are busy

std::uint16_t MethodOf(Codec codec) {
  return codec == Codec::Deflate64 ? zipfmt::kMethodDeflate64
         : codec == Codec::Deflate ? zipfmt::kMethodDeflate
                                   : zipfmt::kMethodStore;
}

// The lowest format version a reader needs for the method alone; Begin raises it when the member
// is encrypted.
std::uint16_t VersionFor(std::uint16_t method) {
  return method == zipfmt::kMethodDeflate64 ? 21 : method == zipfmt::kMethodDeflate ? 20 : 10;
}

// Deflate's "compression option" bits 1-2, as other writers set them.
std::uint16_t DeflateOptionFlags(int level) { return level >= 8 ? 0x2 : level == 2 ? 0x4 : level == 1 ? 0x6 : 0; }

std::string TimestampExtra(std::time_t mtime) {
  std::string data(1, '\x01');
  // The field holds a signed 32-bit time, so a date past 2038 is stored as the largest value
  // instead of wrapping to a negative one.
  zipfmt::Put32(data, static_cast<std::uint32_t>(
                          static_cast<std::int32_t>(std::clamp<std::time_t>(mtime, INT32_MIN, INT32_MAX))));
  return zipfmt::BuildExtraField(zipfmt::kExtraTimestamp, data);
}

// A size this close to 4 GiB may outgrow 32 bits once compressed: its local header gets Zip64
// fields up front, since the header is written before the data.
bool MayNeedZip64(std::uint64_t size) { return size + size / 128 + (1u << 20) >= 0xffffffffu; }

}  // namespace

// The block is kept by reference and must outlive this object.
WriteProgress::WriteProgress(const ZipCommandBlock& block, std::uint64_t totalBytes)
    : block_(block), total_(totalBytes) {}

// Without a hook the answer is false, so a request with no callbacks is not stopped from here.
bool WriteProgress::Member(const std::string& name, int percent) {
  if (block_.lpMinorStatus == nullptr) return false;
  return block_.lpMinorStatus(name.c_str(), std::clamp(percent, 0, 100), block_.lpMinorUserData) != 0;
}

// Keeps the text so that Advance can repeat it with a new percentage. A total of 0 counts as
// finished, 100, which also avoids dividing by zero.
bool WriteProgress::Overall(const std::string& text) {
  text_ = text;
  const int percent = total_ == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(done_ * 100 / total_, 100));
  lastPercent_ = percent;
  if (block_.lpMajorStatus == nullptr) return false;
  return block_.lpMajorStatus(text_.c_str(), percent, block_.lpMajorUserData) != 0;
}

// Calls the hook only when the whole percentage moves. With a total of 1000, going from 104 to 109
// bytes stays at 10 and returns false without a call; reaching 110 reports 11.
bool WriteProgress::Advance(std::uint64_t bytes) {
  done_ += bytes;
  const int percent = total_ == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(done_ * 100 / total_, 100));
  return percent != lastPercent_ && Overall(text_);
}

// The hook's answer is dropped, so a warning cannot stop the request.
void WarnUser(const ZipCommandBlock& block, const std::string& text) {
  if (block.quietFlag || block.lpMessageDisplay == nullptr) return;
  std::string caption;
  block.lpMessageDisplay(MessageKind::Warning, 0, 0, 0, text.c_str(), &caption, block.lpMessageDisplayData);
}

void WriteProgress::Warn(const std::string& text) { WarnUser(block_, text); }

// One new member while its chunks arrive: header first, then the data (encrypted on the way; an AES
// member's first chunk comes encrypted from its worker, with the cipher), then the sizes and CRC,
// written back into the header or into a data descriptor.
class ArchiveWriter::MemberStream {
 public:
  // The file and options are held by reference and must outlive the stream.
  MemberStream(ArchiveSink* sink, const SourceFile& file, const MemberOptions& options)
      : sink_(sink), file_(file), options_(options) {}

  // The member's first chunk, which decides the method (stored when it did not get smaller) and
  // brings an AES member's cipher.
  int Begin(ChunkResult& first) {
    const bool directory = file_.directory;
    // The choice holds for the whole member, because the header naming the method goes out before
    // the later chunks are seen.
    method_ = directory || first.stored || options_.level == 0 ? zipfmt::kMethodStore : MethodOf(options_.codec);
    const std::uint64_t size = directory ? 0 : static_cast<std::uint64_t>(file_.info.st_size);
    zipfmt::CentralEntry& e = entry_;
    bool utf8 = false;
    e.rawName = zipfmt::EncodeName(file_.name, &utf8);
    if (utf8 && zipfmt::IsValidUtf8(e.rawName)) e.flags |= zipfmt::kFlagUtf8;
    const auto dos = zipfmt::DosFromUnix(file_.info.st_mtime);
    e.dosDate = dos.date;
    e.dosTime = dos.time;
    e.versionMadeBy = kMadeByUnix;
    // The Unix mode fills the upper 16 bits and the DOS attributes the low ones: a plain file with
    // mode 0100644 (0x81A4) gives 0x81A40000.
    e.externalAttributes = (static_cast<std::uint32_t>(file_.info.st_mode) & 0xffff) << 16;
    if (directory) e.externalAttributes |= 0x10;
    // Marked read-only for DOS when nobody may write: 0444 & 0222 is 0, while 0644 & 0222 leaves
    // the owner's bit.
    if ((file_.info.st_mode & 0222) == 0) e.externalAttributes |= 0x01;
    e.extra = TimestampExtra(file_.info.st_mtime);
    if (method_ == zipfmt::kMethodDeflate) e.flags |= DeflateOptionFlags(options_.level);
    e.versionNeeded = VersionFor(method_);
    e.method = method_;
    cipher_ = directory ? MemberOptions::Cipher::None : options_.cipher;
    if (cipher_ == MemberOptions::Cipher::ZipCrypto) {
      // With a data descriptor the check byte is the time's high byte, so the header can be made
      // before the CRC is known.
      e.flags |= zipfmt::kFlagEncrypted | zipfmt::kFlagDataDescriptor;
      // Raises a stored member from 10 to 20 and leaves Deflate64's 21 alone.
      e.versionNeeded = std::max<std::uint16_t>(e.versionNeeded, 20);
    } else if (cipher_ == MemberOptions::Cipher::Aes) {
      e.flags |= zipfmt::kFlagEncrypted;
      e.versionNeeded = 51;
      // The method field now only says "AES"; the real compression method travels in the AES extra
      // field, set below from method_.
      e.method = zipfmt::kMethodAes;
      e.hasAes = true;
      // As WinZip does: the CRC says little about tiny files and could help guess them, so they hide it.
      e.aes.vendorVersion = size < 20 ? 2 : 1;
      e.aes.strength = static_cast<std::uint8_t>(options_.aesStrength);
      e.aes.method = method_;
      e.extra += zipfmt::EncodeAesExtra(e.aes);
    }
    // Settled once, from the uncompressed size, since it fixes both the header's length and the
    // width of the sizes in a data descriptor.
    zip64Local_ = MayNeedZip64(size);
    const std::string header = zipfmt::EncodeLocalHeader(e, zip64Local_);
    // Reserve first, then ask for the position: the reservation can move on to another volume, and
    // the entry must point to where the header really lands.
    if (int r = sink_->ReserveRecord(header.size())) return r;
    e.diskStart = sink_->Disk();
    e.localHeaderOffset = sink_->DiskOffset();
    headerSize_ = header.size();
    if (int r = sink_->Write(header.data(), header.size())) return r;

    if (cipher_ == MemberOptions::Cipher::ZipCrypto) {
      zipCrypto_.emplace(options_.password);
      unsigned char h[zipcrypto::kZipCryptoHeaderSize];
      // The check byte is the high byte of the DOS time, so 0x6B4A gives 0x6B. The header is made
      // with the same keys that Data goes on using, so it has to come before any data.
      if (!zipcrypto::MakeZipCryptoHeader(*zipCrypto_, static_cast<std::uint8_t>(e.dosTime >> 8), h))
        return kUnexpected;
      compressed_ += sizeof h;
      return sink_->Write(h, sizeof h);
    }
    if (cipher_ == MemberOptions::Cipher::Aes) {
      // The worker made this cipher and has already run the first chunk through it. Later chunks
      // continue with the same object, as its key stream and MAC run on from chunk to chunk.
      aes_ = std::move(first.aes);
      if (!aes_) return kUnexpected;
      firstEncrypted_ = true;
      // The compressed size of an AES member includes the salt and the password verifier here, and
      // the MAC that End adds.
      compressed_ += aes_->saltLength() + zipcrypto::kAesVerifierSize;
      if (int r = sink_->Write(aes_->salt(), aes_->saltLength())) return r;
      return sink_->Write(aes_->verifier(), zipcrypto::kAesVerifierSize);
    }
    return 0;
  }

  int Data(ChunkResult& chunk) {
    // Workers compute each chunk's CRC separately; combining them gives the CRC of the whole input
    // without reading it again. It depends on order, so chunks must come in file order.
    crc_ = static_cast<std::uint32_t>(crc32_combine(crc_, chunk.crc32, static_cast<z_off_t>(chunk.inputLength)));
    uncompressed_ += chunk.inputLength;
    compressed_ += chunk.data.size();
    if (zipCrypto_) zipCrypto_->Encrypt(chunk.data.data(), chunk.data.size());
    if (aes_ && !firstEncrypted_) aes_->Encrypt(chunk.data.data(), chunk.data.size());
    firstEncrypted_ = false;
    return sink_->Write(chunk.data.data(), chunk.data.size());
  }

  // Returns the central directory entry through *entry.
  int End(zipfmt::CentralEntry* entry) {
    zipfmt::CentralEntry& e = entry_;
    if (aes_) {
      unsigned char mac[zipcrypto::kAesMacSize];
      aes_->FinishMac(mac);
      compressed_ += sizeof mac;
      if (int r = sink_->Write(mac, sizeof mac)) return r;
    }
    // AE-2 members carry a CRC of zero and rely on the MAC instead.
    e.crc32 = e.hasAes && e.aes.vendorVersion == 2 ? 0 : crc_;
    e.compressedSize = compressed_;
    e.uncompressedSize = uncompressed_;
    if (e.flags & zipfmt::kFlagDataDescriptor) {
      const std::string dd = zipfmt::EncodeDataDescriptor(e.crc32, compressed_, uncompressed_, zip64Local_);
      if (int r = sink_->ReserveRecord(dd.size())) return r;
      if (int r = sink_->Write(dd.data(), dd.size())) return r;
    } else {
      // 0xffffffff itself marks a size kept in Zip64 fields, so without room for those fields it
      // is already too large.
      if (!zip64Local_ && (compressed_ >= 0xffffffffu || uncompressed_ >= 0xffffffffu)) return kUnexpected;
      const std::string header = zipfmt::EncodeLocalHeader(e, zip64Local_);
      // The patch overwrites the header where it stands; a different length would leave stale
      // bytes or run into the member's data.
      if (header.size() != headerSize_) return kUnexpected;
      if (int r = sink_->Patch(e.diskStart, e.localHeaderOffset, header)) return r;
    }
    *entry = std::move(e);  // the stream is done with it
    return 0;
  }

  // With Offset, the place of the local header, to which AddFiles rewinds when a later chunk
  // fails. Valid only after Begin.
  std::uint32_t Disk() const { return entry_.diskStart; }
  std::uint64_t Offset() const { return entry_.localHeaderOffset; }

 private:
  ArchiveSink* sink_;
  const SourceFile& file_;
  const MemberOptions& options_;
  zipfmt::CentralEntry entry_;
  std::uint16_t method_ = 0;
  MemberOptions::Cipher cipher_ = MemberOptions::Cipher::None;
  bool zip64Local_ = false;
  std::size_t headerSize_ = 0;
  std::uint32_t crc_ = 0;
  // Everything between the local header and the data descriptor, encryption header, salt, verifier
  // and MAC included.
  std::uint64_t compressed_ = 0;
  std::uint64_t uncompressed_ = 0;
  std::optional<zipcrypto::ZipCryptoKeys> zipCrypto_;
  std::unique_ptr<zipcrypto::WinZipAes> aes_;
  bool firstEncrypted_ = false;  // the next chunk's data is the worker-encrypted first one
};

int ArchiveWriter::AddFiles(const std::vector<SourceFile>& files, const MemberOptions& options,
                            const ReplacedMembers& replaced, std::vector<std::size_t>* skipped, int* skipCode) {
  ChunkCompressor compressor;
  central_.reserve(central_.size() + files.size());
  const Codec codec = options.level == 0 ? Codec::Store : options.codec;

  // Submission walks (file, chunk) ahead of the writing, as far as the compressor's capacity.
  std::size_t nextFile = 0;
  std::uint64_t nextOffset = 0;
  std::vector<std::shared_ptr<MemberFile>> handles(files.size());
  // A file of two and a half chunks becomes three tasks, the last one half size. An empty file or
  // a directory still gets one task of length 0, whose result is what makes the main loop write
  // its header.
  auto submitMore = [&] {
    while (nextFile < files.size() && compressor.HasRoom(nextOffset == 0 && !files[nextFile].directory)) {
      const SourceFile& f = files[nextFile];
      const std::uint64_t size = f.directory ? 0 : static_cast<std::uint64_t>(f.info.st_size);
      if (!handles[nextFile] && !f.directory) handles[nextFile] = std::make_shared<MemberFile>(f.path, f.info);
      ChunkTask task;
      task.file = handles[nextFile];
      task.offset = nextOffset;
      task.length = static_cast<std::size_t>(std::min<std::uint64_t>(kChunkSize, size - nextOffset));
      task.codec = f.directory ? Codec::Store : codec;
      task.level = options.level;
      task.last = nextOffset + task.length >= size;
      // Only the first chunk carries the password: its worker creates the cipher, and the rest are
      // encrypted in order by MemberStream::Data. The task points to the caller's string, which
      // must stay alive meanwhile.
      if (nextOffset == 0 && !f.directory && options.cipher == MemberOptions::Cipher::Aes) {
        task.aesPassword = &options.password;
        task.aesStrength = options.aesStrength;
      }
      compressor.Submit(std::move(task));
      nextOffset += kChunkSize;
      if (nextOffset >= size) {
        handles[nextFile].reset();  // the tasks keep it open while they need it
        ++nextFile;
        nextOffset = 0;
      }
    }
  };

  std::size_t current = 0;
  std::uint64_t currentDone = 0;
  std::unique_ptr<MemberStream> stream;
  // Once a chunk fails, the file's remaining results are still taken but not written, which keeps
  // the results in step with current.
  bool currentFailed = false;
  // The old member of the name goes in where the new one would have: a file that cannot be read
  // takes nothing away from the archive.
  auto skip = [&](int error) {
    skipped->push_back(current);
    // The first problem decides the code; later ones only add warnings.
    if (*skipCode == 0) *skipCode = error == ENOENT ? kNotFound : kCannotOpen;
    const zipfmt::CentralEntry* old = current < replaced.byFile.size() ? replaced.byFile[current] : nullptr;
    std::string text = "Skipping '" + files[current].path + "': " + std::strerror(error);
    if (old != nullptr) text += "; its member '" + old->name + "' was kept as it was";
    progress_->Warn(text);
    return old != nullptr ? CopyMember(*replaced.source, *old) : 0;
  };

  // Results carry no file index here: each is credited to current, so the loop depends on getting
  // them in the order submitted.
  while (current < files.size()) {
    submitMore();
    const SourceFile& f = files[current];
    const std::uint64_t size = f.directory ? 0 : static_cast<std::uint64_t>(f.info.st_size);
    const int percent = size == 0 ? 0 : static_cast<int>(currentDone * 100 / size);
    ChunkResult chunk;
    if (!compressor.TakeFor(kHookIntervalMs, &chunk)) {
      if (progress_->Member(f.name, percent)) {
        compressor.Discard();
        return kStopped;
      }
      continue;
    }
    const bool first = currentDone == 0 && !stream && !currentFailed;
    const bool lastChunk = currentDone + kChunkSize >= size;  // chunks start at multiples of kChunkSize
    if (!currentFailed) {
      if (chunk.error != 0) {
        if (stream) {
          // Goes back to the member's header before skip runs, as skip may copy the old member to
          // that very place.
          if (int r = sink_->Rewind(stream->Disk(), stream->Offset())) return r;
          stream.reset();
        }
        currentFailed = true;
        if (int r = skip(chunk.error)) {
          compressor.Discard();
          return r;
        }
      } else {
        if (first) {
          if (progress_->Member(f.name, 0)) {
            compressor.Discard();
            return kStopped;
          }
          stream = std::make_unique<MemberStream>(sink_, f, options);
          if (int r = stream->Begin(chunk)) return r;
        }
        if (int r = stream->Data(chunk)) return r;
      }
    }
    // A failed chunk counts as a full one, so the next chunk's offset and the lastChunk test still
    // fit. The sum can then pass the file's size, hence the min below; overall progress gets 0 for
    // it.
    currentDone += chunk.error != 0 ? kChunkSize : chunk.inputLength;
    if (progress_->Advance(chunk.error != 0 ? 0 : chunk.inputLength) ||
        progress_->Member(
            f.name, size == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(currentDone, size) * 100 / size))) {
      compressor.Discard();
      return kStopped;
    }
    if (lastChunk) {
      if (stream && chunk.changed) {
        // Kept, since every byte of it was read once and it tests clean; but the person is told, and
        // the request does not end as if each file were stored as it is.
        if (*skipCode == 0) *skipCode = kCannotOpen;
        progress_->Warn("Stored as read '" + f.path + "': it changed while it was being zipped");
      }
      if (stream) {
        zipfmt::CentralEntry entry;
        if (int r = stream->End(&entry)) return r;
        central_.push_back(std::move(entry));
      }
      stream.reset();
      currentFailed = false;
      currentDone = 0;
      ++current;
    }
  }
  return 0;
}

int ArchiveWriter::CopyMember(const zipfmt::ZipSource& source, const zipfmt::CentralEntry& entry) {
  std::uint64_t start = 0;
  if (!source.VolumeStart(entry.diskStart, &start)) return kTruncated;
  // Checked one by one before they enter the sums below, where a huge value could wrap around and
  // pass the final range check.
  if (entry.localHeaderOffset > source.Size() || entry.compressedSize > source.Size()) return kInvalid;
  start += entry.localHeaderOffset;
  unsigned char fixed[zipfmt::kLocalHeaderSize];
  zipfmt::LocalHeader local;
  if (!source.ReadAt(start, fixed, sizeof fixed) || !zipfmt::ParseLocalHeader(fixed, &local)) return kInvalid;
  // Lengths come from the local header, whose extra field may differ from the central one.
  std::string nameAndExtra(local.nameLength + local.extraLength, '\0');
  if (!source.ReadAt(start + sizeof fixed, nameAndExtra.data(), nameAndExtra.size())) return kTruncated;
  // The compressed size comes from the central entry, since a member with a data descriptor may
  // have zero in its local header.
  std::uint64_t length = sizeof fixed + nameAndExtra.size() + entry.compressedSize;
  if (entry.flags & zipfmt::kFlagDataDescriptor) {
    bool zip64 = false;
    for (const auto& f : zipfmt::ParseExtraFields(std::string_view(nameAndExtra).substr(local.nameLength)))
      zip64 |= f.id == zipfmt::kExtraZip64;
    unsigned char sig[4];
    const bool hasSig = source.ReadAt(start + length, sig, 4) && LoadLe32(sig) == zipfmt::kDataDescriptorSig;
    // The signature is optional and the sizes are 4 or 8 bytes each: a plain descriptor with
    // signature takes 16 bytes, a Zip64 one without takes 20.
    length += (hasSig ? 4 : 0) + (zip64 ? 20 : 12);
  }
  if (start + length > source.Size()) return kTruncated;

  zipfmt::CentralEntry copy = entry;
  // Only the header is reserved as one piece; the data after it is written in buffer-sized parts.
  if (int r = sink_->ReserveRecord(sizeof fixed + nameAndExtra.size())) return r;
  copy.diskStart = sink_->Disk();
  copy.localHeaderOffset = sink_->DiskOffset();
  std::vector<unsigned char> buffer(std::min<std::uint64_t>(length, kChunkSize));
  const std::string& name = entry.name;
  if (progress_->Member(name, 0)) return kStopped;
  for (std::uint64_t done = 0; done < length;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), length - done));
    if (!source.ReadAt(start + done, buffer.data(), n)) return kTruncated;
    if (int r = sink_->Write(buffer.data(), n)) return r;
    done += n;
    if (progress_->Advance(n) || progress_->Member(name, static_cast<int>(done * 100 / length))) return kStopped;
  }
  central_.push_back(std::move(copy));
  return 0;
}

int ArchiveWriter::WriteRecord(const std::string& record) {
  if (int r = sink_->ReserveRecord(record.size())) return r;
  return sink_->Write(record.data(), record.size());
}

int ArchiveWriter::Finish(const std::string& comment) {
  zipfmt::EndOfCentral end;
  bool started = false;
  std::uint64_t onLastDisk = 0;
  std::uint32_t lastDisk = 0;
  const std::uint64_t before = sink_->Written();
  for (const auto& e : central_) {
    const std::string record = zipfmt::EncodeCentralHeader(e);
    if (int r = sink_->ReserveRecord(record.size())) return r;
    if (!started) {
      end.centralDisk = sink_->Disk();
      end.centralOffset = sink_->DiskOffset();
      started = true;
    }
    // Counts afresh on each new volume: three entries on volume 0 and two on volume 1 leave 2, the
    // number the end record wants.
    if (sink_->Disk() != lastDisk) onLastDisk = 0;
    lastDisk = sink_->Disk();
    ++onLastDisk;
    if (int r = sink_->Write(record.data(), record.size())) return r;
  }
  // An empty directory still needs a position: where the end records are about to go.
  if (!started) {
    end.centralDisk = sink_->Disk();
    end.centralOffset = sink_->DiskOffset();
  }
  end.centralSize = sink_->Written() - before;
  end.totalEntries = central_.size();
  end.comment = comment;
  end.diskNumber = sink_->Disk();
  // Encoded once just for its length. Reserving that much may open another volume, which changes
  // the disk number and offset, so the records are encoded again below with the final values.
  const std::string probe = zipfmt::EncodeEndRecords(end, sink_->DiskOffset());
  if (int r = sink_->ReserveRecord(probe.size())) return r;
  end.diskNumber = sink_->Disk();
  // When the end records land on a volume after the last central entry, that volume holds none of
  // them.
  end.entriesOnDisk = end.diskNumber == lastDisk ? onLastDisk : 0;
  if (central_.empty()) end.entriesOnDisk = 0;
  return WriteRecord(zipfmt::EncodeEndRecords(end, sink_->DiskOffset()));
}

}  // namespace zipkit
