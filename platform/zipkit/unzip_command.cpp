#include "platform/zipkit/unzip_command.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/winbase/callback_codes.h"
#include "platform/zipkit/unzip_archive.h"
#include "platform/zipkit/unzip_extract.h"
#include "platform/zipkit/zip_format.h"
#include "platform/zipkit/zip_result.h"
#include "platform/zipkit/zip_volume_commit.h"

namespace {

// The archive of the last request, kept open so that a listing (count, then one next-member
// request per member) walks the central directory once instead of once per member.
struct Session {
  std::string path;
  std::vector<std::string> volumes;
  std::vector<ArchiveStamp> stamps;
  std::unique_ptr<zipfmt::ZipSource> source;
  zipfmt::CentralDirectoryReader reader;
  zipfmt::CentralEntry entry;  // the one a listing reads every member into, so its texts keep their buffers
};

Session& CurrentSession() {
  static Session session;
  return session;
}

std::atomic<bool> busy{false};

// Opens the archive, or reuses the session when the file has not changed since.
// A next-member request goes on with the open archive without looking at the disk: the listing
// that a count started reads one consistent snapshot of the file it opened. The path is copied only
// when an archive opens: a listing asks once a member.
int UseArchive(std::string_view path, bool continuing, Session** out) {
  Session& s = CurrentSession();
  bool current = s.source && s.path == path;
  for (std::size_t i = 0; current && !continuing && i < s.volumes.size(); ++i) {
    ArchiveStamp stamp;
    current = StampArchive(s.volumes[i], &stamp) == 0 && stamp == s.stamps[i];
  }
  if (current) {
    *out = &s;
    return 0;
  }
  s.source.reset();
  s.path.assign(path);
  std::string missing;
  std::unique_ptr<zipfmt::ZipSource> source;
  zipkit::RecoverVolumeSetBeforeReading(s.path);
  int rc = OpenArchiveSource(s.path, &source, &missing, &s.volumes);
  if (rc == 0) rc = s.reader.Open(*source);
  if (rc) {
    s.path.clear();
    return rc;
  }
  s.stamps.assign(s.volumes.size(), ArchiveStamp{});
  for (std::size_t i = 0; i < s.volumes.size(); ++i) StampArchive(s.volumes[i], &s.stamps[i]);
  s.source = std::move(source);
  *out = &s;
  return 0;
}

int NextMember(UnzipCommandBlock& b, Session& s) {
  if (!b.pZipInfoEx) return zipkit::kSyntaxError;
  if (b.index >= 0 && static_cast<std::uint64_t>(b.index) < s.reader.position()) s.reader.Rewind();
  zipfmt::CentralEntry& e = s.entry;
  for (;;) {
    int rc = s.reader.Next(&e);
    if (rc == kEndOfList) return zipkit::kSyntaxError;  // asked past the last member
    if (rc) return rc;
    if (b.index < 0 || s.reader.position() == static_cast<std::uint64_t>(b.index) + 1) break;
  }
  FillMemberFields(e, b.pZipInfoEx);
  // The name changes buffers instead of being copied: the entry keeps the one the caller's member had,
  // and the next entry's name is decoded into it.
  b.pZipInfoEx->name.swap(e.name);
  return 0;
}

// A count in the end record that the directory does not bear out changes nothing of what is read,
// and is said once a listing or an extraction.
void NoteCountDisagreement(const UnzipCommandBlock& b, const Session& s) {
  const std::string note = s.reader.CountDisagreement();
  if (note.empty() || !b.lpMessageDisplay || b.quietFlag) return;
  std::string caption;
  b.lpMessageDisplay(MessageKind::Information, 0, 0, 0, note.c_str(), &caption, b.lpMessageDisplayData);
}

// A whole listing in one request: the walk of the next-member requests without a request a member.
int ListMembers(UnzipCommandBlock& b, Session& s) {
  if (!b.pZipInfoEx || !b.lpMemberHook) return zipkit::kSyntaxError;
  NoteCountDisagreement(b, s);
  s.reader.Rewind();
  zipfmt::CentralEntry& e = s.entry;
  for (;;) {
    const int rc = s.reader.Next(&e);
    if (rc == kEndOfList) return zipkit::kOk;
    if (rc) return rc;
    FillMemberFields(e, b.pZipInfoEx);
    b.pZipInfoEx->name.swap(e.name);
    if (b.lpMemberHook(b.pZipInfoEx, b.lpMemberUserData) != 0) return zipkit::kStopped;
  }
}

int Comment(UnzipCommandBlock& b, Session& s) {
  std::string comment = s.reader.comment();
  if (b.Function == UnzipFunction::CommentLength) {
    b.returnCount = static_cast<std::int64_t>(comment.size());
    return 0;
  }
  if (!b.lpszReturnString || b.returnCount < 0) return zipkit::kSyntaxError;
  std::size_t n = std::min<std::size_t>(comment.size(), static_cast<std::size_t>(b.returnCount));
  std::memcpy(b.lpszReturnString, comment.data(), n);
  b.lpszReturnString[n] = '\0';
  b.returnCount = static_cast<std::int64_t>(n);
  return 0;
}

// The session's reader has found the directory already: the extract walks it from there.
int Extract(UnzipCommandBlock& b, Session& s) {
  NoteCountDisagreement(b, s);
  const ExtractArchive archive{*s.source, s.reader, s.reader.start(), s.reader.end().centralSize, 0, {}};
  const int rc = RunExtract(b, archive);
  s.reader.Rewind();
  return rc;
}

int Run(UnzipCommandBlock& b) {
  if (b.size != sizeof(UnzipCommandBlock) || !b.lpszZIPFile || b.lpMemBlock) return zipkit::kSyntaxError;
  int f = b.Function;
  if (f != UnzipFunction::CountMembers && f != UnzipFunction::NextMember && f != UnzipFunction::ListMembers &&
      f != UnzipFunction::CommentLength && f != UnzipFunction::CommentText && f != UnzipFunction::Extract)
    return zipkit::kSyntaxError;
  Session* s = nullptr;
  if (int rc = UseArchive(b.lpszZIPFile, f == UnzipFunction::NextMember, &s)) return rc;
  switch (f) {
    case UnzipFunction::CountMembers:
      s->reader.Rewind();
      b.returnCount = static_cast<std::int64_t>(s->reader.count());
      return 0;
    case UnzipFunction::NextMember:
      return NextMember(b, *s);
    case UnzipFunction::ListMembers:
      return ListMembers(b, *s);
    case UnzipFunction::Extract:
      return Extract(b, *s);
    default:
      return Comment(b, *s);
  }
}

}  // namespace

void FillMemberInfo(const zipfmt::CentralEntry& e, UnzipMemberInfo* info) {
  FillMemberFields(e, info);
  info->name = e.name;
}

void FillMemberFields(const zipfmt::CentralEntry& e, UnzipMemberInfo* info) {
  info->uncompressedSize = e.uncompressedSize;
  info->compressedSize = e.compressedSize;
  std::uint32_t attributes = e.externalAttributes & 0x7fff;
  if (e.IsDirectory()) attributes |= 0x10;
  if (e.IsEncrypted()) attributes |= kUnzipMemberEncrypted;
  if (!zipfmt::IsDos83Name(e.name)) attributes |= kUnzipMemberLongName;
  info->attributes = attributes;
  info->crc32 = e.crc32;
  info->method = e.RealMethod();
  info->dosDate = e.dosDate;
  info->dosTime = e.dosTime;
  info->versions = static_cast<std::uint32_t>(e.versionMadeBy) | (static_cast<std::uint32_t>(e.versionNeeded) << 16);
  info->encryption = 0;
  if (e.IsEncrypted() && e.hasAes)
    info->encryption = (static_cast<std::uint32_t>(e.aes.vendorVersion & 0xff) << 8) | e.aes.strength;
}

int RunUnzipCommand(UnzipCommandBlock* block) {
  if (!block) return zipkit::kSyntaxError;
  bool expected = false;
  if (!busy.compare_exchange_strong(expected, true)) return zipkit::kBusy;
  int rc;
  try {
    rc = Run(*block);
  } catch (const std::bad_alloc&) {
    rc = zipkit::kOutOfMemory;
  } catch (...) {
    rc = zipkit::kUnexpected;
  }
  busy.store(false);
  return rc;
}
