// Writes the members of an archive into an ArchiveSink: new members from files (compressed on worker
// threads, encrypted and written in order on the calling thread), members copied unchanged from an
// existing archive, then the central directory and the end records (Zip64 where needed).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/zipkit/parallel_deflate.h"
#include "platform/zipkit/zip_command.h"
#include "platform/zipkit/zip_format.h"
#include "platform/zipkit/zip_writer_items.h"
#include "platform/zipkit/zip_writer_sink.h"

namespace zipkit {

// The hooks of one request. Every method returns true when the caller asked to stop.
// A note for the user (a file skipped, ...), through the block's message display hook unless quiet.
void WarnUser(const ZipCommandBlock& block, const std::string& text);

class WriteProgress {
 public:
  WriteProgress(const ZipCommandBlock& block, std::uint64_t totalBytes);
  bool Member(const std::string& name, int percent);
  bool Overall(const std::string& text);
  // Work done since the last call (input bytes of new members, copied bytes of kept ones).
  bool Advance(std::uint64_t bytes);
  // A note for the user (a file skipped, ...), through the message display hook unless quiet.
  void Warn(const std::string& text);

 private:
  const ZipCommandBlock& block_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  std::string text_;
  int lastPercent_ = -1;
};

struct MemberOptions {
  Codec codec = Codec::Deflate;
  int level = 6;  // 0 stores
  enum class Cipher { None, ZipCrypto, Aes } cipher = Cipher::None;
  int aesStrength = 3;
  std::string password;
};

// The members of the old archive that new files take the place of, by the file's index (null where a
// file replaces none). Such a member is copied as it was when its file cannot be read.
struct ReplacedMembers {
  const zipfmt::ZipSource* source = nullptr;
  std::vector<const zipfmt::CentralEntry*> byFile;
};

class ArchiveWriter {
 public:
  ArchiveWriter(ArchiveSink* sink, WriteProgress* progress) : sink_(sink), progress_(progress) {}

  // Copies one member of an existing archive as it is stored (header, data, descriptor).
  int CopyMember(const zipfmt::ZipSource& source, const zipfmt::CentralEntry& entry);

  // Adds the files in order. A file that cannot be read is skipped (its index kept in *skipped), and
  // the member it would have replaced is copied in its place; the rest go on. A file that changed while
  // it was read is stored as read, reported, and sets *skipCode as a skipped one does. Returns 0, 40
  // when a hook stopped it, or a read or write error code.
  int AddFiles(const std::vector<SourceFile>& files, const MemberOptions& options, const ReplacedMembers& replaced,
               std::vector<std::size_t>* skipped, int* skipCode);

  // The central directory and the end records, with the archive comment (raw bytes).
  int Finish(const std::string& comment);

 private:
  class MemberStream;
  int WriteRecord(const std::string& record);

  ArchiveSink* sink_;
  WriteProgress* progress_;
  std::vector<zipfmt::CentralEntry> central_;
};

}  // namespace zipkit
