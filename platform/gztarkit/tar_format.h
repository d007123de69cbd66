// Tar archives with 512-byte headers, read and written through libarchive: ustar, GNU (magic "ustar"
// followed by two blanks, with long names) and pax on reading; GNU on writing. Names are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gztarkit/gztar_result.h"
#include "platform/safefs/read_buffer.h"

struct archive;
struct archive_entry;

namespace gtkit {

enum class TarKind { File, Folder, SymbolicLink, HardLink, Other };

struct TarEntry {
  std::string name;
  TarKind kind = TarKind::File;
  std::uint32_t mode = 0;  // permission bits
  std::uint64_t size = 0;
  std::int64_t mtime = 0;            // seconds since 1970
  std::string linkTarget;            // symbolic and hard links
  std::uint32_t headerChecksum = 0;  // the checksum field of the entry's (first) header
  bool sparse = false;               // its data has holes
  // Its headers could not be read (a sparse map that wants more than the entry holds): only its name
  // and its place are known, and the entry is passed over as damage.
  bool damaged = false;
};

class TarReader {
 public:
  TarReader();
  ~TarReader();
  TarReader(const TarReader&) = delete;
  TarReader& operator=(const TarReader&) = delete;

  // How a walk uses the archive: Data reads entries' data (large reads), Headers mostly skips it
  // (small reads, so the data of all but the smallest entries is passed over, not read).
  enum class Use { Data, Headers };
  // Opens a plain (uncompressed) tar file. The file is opened once and read front to back; the data
  // of entries that are not read is skipped over.
  int Open(const std::string& path, Use use = Use::Data);
  // kOk with the next entry, 1 after the last one, an error code for an archive that cannot be
  // read on. Headers that cannot be read but are followed by readable ones are passed over, entries
  // whose headers the library cannot take but whose size fields show where they end come as damaged
  // ones (so does an old GNU sparse entry whose map wants more data than its size field gives: the
  // next header is read where that ends), and entries without a name are none (a nameless folder, the
  // root, is no damage); the others leave the archive Damaged().
  int Next(TarEntry& entry);
  // True once a header was passed over or the library warned about one: the walk read what it could,
  // and the archive is not sound.
  bool Damaged() const { return damaged_; }
  // The current entry's data; the holes of sparse entries go to hole when one is given, else to the
  // sink as zeros. kTruncated when the archive ends inside it; kInvalid for a damaged entry, and for a
  // sparse map whose pieces go back, overlap, run past the entry's size or want more data than the
  // entry holds (what went to the sink is then not the entry's). A null sink skips the data (tar keeps
  // no checksum of it): only its place in the file is checked, and the next header read finds an
  // archive cut short inside it; a sparse entry's map is checked all the same.
  int ReadData(const ByteSink& sink, const HoleSink& hole = nullptr);
  // Where in the file the current entry's data lies (offset, size), for an entry that is not sparse:
  // kOk with the data passed over unread, kTruncated when the archive ends inside it, kInvalid for a
  // sparse entry (ReadData reads that).
  int DataRange(std::uint64_t& offset, std::uint64_t& size);
  // The archive's open descriptor, for positioned reads of the ranges DataRange gives.
  int Descriptor() const { return fd_; }
  // The size of the file and where the current entry's header starts in it.
  std::uint64_t FileSize() const { return fileSize_; }
  std::uint64_t HeaderPosition() const { return headerPosition_; }

 private:
  friend class TarWriter;
  struct Callbacks;  // the library's read and skip callbacks
  bool HeaderBytes(std::uint64_t at, unsigned char* out, std::size_t size) const;
  // Starts the library on the file from `at`, where an entry's first header stands.
  int Start(std::uint64_t at);
  // After the library failed on an entry's headers: the entry as a damaged one, and the library
  // started again past it; failure when its place cannot be told.
  int PassOver(TarEntry& entry, int failure);
  // Whether the current entry's data is what its size field says: false for an old GNU sparse map
  // that wants more (the data after it would be taken for the entry's). A real size that a GNU header
  // of another type keeps is not the entry's: its size becomes the size field's.
  bool HoldsToSizeField();

  archive* reader_ = nullptr;
  archive_entry* current_ = nullptr;
  int fd_ = -1;
  std::uint64_t fileSize_ = 0;
  std::uint64_t headerPosition_ = 0;
  std::uint64_t base_ = 0;  // where the library was started: its positions count from there
  // Where the last entry the library took (or passed over unnamed) started; none since it started.
  std::uint64_t lastTaken_ = 0;
  bool tookOne_ = false;
  bool ended_ = false;              // a damaged entry was the last thing in the file
  safefs::ReadBuffer buffer_;       // the block the library reads from
  std::uint64_t bufferOffset_ = 0;  // where in the file it starts
  std::size_t bufferLength_ = 0;
  bool damaged_ = false;
};

class TarWriter {
 public:
  TarWriter();
  ~TarWriter();
  TarWriter(const TarWriter&) = delete;
  TarWriter& operator=(const TarWriter&) = delete;

  // Writes a GNU tar archive to the descriptor (which stays the caller's).
  int Open(int fd);
  // Copies the reader's current entry, header and data, unchanged.
  int CopyCurrent(TarReader& reader);
  // Adds a file, folder or symbolic link from the file system under the stored name; progress gets the
  // percent of the file written and returns false to stop. Writes that fail give kDiskFull or
  // kCannotCreate, here and in the other calls.
  int AddFromDisk(const std::string& sourcePath, const std::string& storedName,
                  const std::function<bool(int)>& progress);
  // Ends the archive; kOk only when every byte was written.
  int Close();

 private:
  // The code of a failed write: kDiskFull when the disk (or the file size limit) took no more.
  int WriteFailure() const;

  archive* writer_ = nullptr;
  int fd_ = -1;  // the library's client data
  bool closed_ = false;
};

}  // namespace gtkit
