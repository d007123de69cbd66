// Where a written archive goes: temporary files in the archive's folder that take the archive's
// name (or the names of its volumes) only when everything is written. Until Commit nothing that
// exists is touched; a sink destroyed without Commit removes what it wrote.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zipkit {

class ArchiveSink {
 public:
  virtual ~ArchiveSink() = default;

  // Appends bytes; member data may run across volumes. Returns 0 or a result code (50 disk full,
  // 28 cannot write).
  virtual int Write(const void* data, std::size_t n) = 0;
  // Makes sure a record of n bytes starts and ends in one volume (a split sink opens the next
  // volume when it would not fit). Then Write the record.
  virtual int ReserveRecord(std::size_t n) = 0;

  virtual std::uint32_t Disk() const = 0;        // volume being written, from 0
  virtual std::uint64_t DiskOffset() const = 0;  // offset in that volume
  virtual std::uint64_t Written() const = 0;     // all bytes so far, every volume

  // Overwrites bytes written before, at an offset of volume `disk`.
  virtual int Patch(std::uint32_t disk, std::uint64_t offset, const std::string& bytes) = 0;
  // Drops everything written after that point (a member that failed half-way).
  virtual int Rewind(std::uint32_t disk, std::uint64_t offset) = 0;

  // Flushes, syncs and gives the files their final names, in place of the old archive's files
  // (full paths: the archive and its other volumes, which go when the new archive has no file of
  // that name). A split set on either side is switched as zip_volume_commit.h says.
  virtual int Commit(const std::vector<std::string>& oldFiles) = 0;
};

// One file that replaces `path` on Commit (keeping the permission bits of the file it replaces).
int OpenFileSink(const std::string& path, std::unique_ptr<ArchiveSink>* out);

// Volumes of at most volumeSize bytes: path's stem + ".z01", ".z02", ..., the last one `path`.
int OpenSplitSink(const std::string& path, std::uint64_t volumeSize, std::unique_ptr<ArchiveSink>* out);

// The names a split set of `path` takes: volume `disk` of `count`.
std::string VolumeName(const std::string& path, std::uint32_t disk, std::uint32_t count);

// Maps a failed write's errno to a result code (50 for a full disk or a file size limit, else 28).
int WriteErrorCode(int error);

}  // namespace zipkit
