#include "platform/unrar/unrar.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/unrar/rar_headers.h"

namespace {

struct ArchiveReaderFree {
  void operator()(::archive* reader) const { archive_read_free(reader); }
};

struct RarSession {
  unrar::RarArchive walk;
  std::uint32_t openMode = RAR_OM_LIST;
  std::size_t next = 0;        // the item RARReadHeaderEx gives next
  std::size_t current = 0;     // the item whose header was read last
  bool headerPending = false;  // read and not yet processed
  UNRARCALLBACK callback = nullptr;
  std::intptr_t userData = 0;
  // Extract mode: libarchive walks the same items in the same order, one step behind on demand.
  std::unique_ptr<::archive, ArchiveReaderFree> reader;
  std::vector<const char*> volumeNames;
  bool learnSizes = false;       // opened with the ZIP bidder beside the RAR readers (see OpenReader)
  std::size_t readerVolume = 0;  // the volume libarchive was opened at
  std::size_t readerFirst = 0;   // the item libarchive starts with there
  std::size_t readerAt = 0;      // items libarchive has passed
  bool readerBroken = false;
  archive_entry* readerEntry = nullptr;  // libarchive's header of the current item, once reached
  std::string linkTarget;                // the current item's RedirName
};

int ResultOfWalk(unrar::WalkResult result) {
  switch (result) {
    case unrar::WalkResult::Ok:
      return kRarSuccess;
    case unrar::WalkResult::NotRar:
      return kRarUnknownFormat;
    case unrar::WalkResult::CannotOpen:
      return kRarOpenError;
    case unrar::WalkResult::EncryptedHeaders:
      return kRarEncryptedHeaders;
    case unrar::WalkResult::Damaged:
      return kRarBadArchive;
  }
  return kRarBadArchive;
}

std::uint32_t DosAttributes(const unrar::RarEntry& entry) {
  if (!entry.unixHost) return entry.attributes;
  std::uint32_t dos = entry.directory ? 0x10 : 0x20;
  if (!(entry.attributes & 0200)) dos |= 0x01;
  return dos;
}

// The permission bits a file of the item gets before the umask: a Unix host's as stored, a
// Windows host's by its read-only attribute.
std::uint32_t StoredMode(const unrar::RarEntry& entry) {
  if (entry.unixHost) return entry.attributes & 0777;
  return (entry.attributes & 0x01) ? 0444 : 0666;
}

// libarchive's RAR 5 reader loses its place in a volume set whose last volume is small unless every
// volume's size is known before it starts. The seeking ZIP bidder, which looks at the set's end first,
// makes libarchive learn them all. That bidder may also take a set ending in a stored ZIP for a ZIP:
// AdvanceReader then opens the set again without it.
bool OpenReader(RarSession& session, bool learnSizes) {
  session.reader.reset(archive_read_new());
  session.learnSizes = learnSizes;
  archive_read_support_format_rar(session.reader.get());
  archive_read_support_format_rar5(session.reader.get());
  if (learnSizes) archive_read_support_format_zip_seekable(session.reader.get());
  return archive_read_open_filenames(session.reader.get(), session.volumeNames.data() + session.readerVolume,
                                     1 << 16) == ARCHIVE_OK;
}

// Where a volume ends between two items, libarchive ends its walk at the end block (RAR 4) or fails
// on the next volume's signature (RAR 5), whatever the block says of the volume that follows. When
// the item it is to read next starts a later volume of our walk, libarchive is opened again there.
bool ReopenAtNextVolume(RarSession& session) {
  const std::vector<unrar::RarEntry>& entries = session.walk.entries;
  if (session.readerAt >= entries.size() || session.readerAt == 0) return false;
  const std::size_t volume = entries[session.readerAt].volume;
  if (volume <= session.readerVolume || entries[session.readerAt - 1].volume == volume) return false;
  session.readerVolume = volume;
  session.readerFirst = session.readerAt;
  return OpenReader(session, session.walk.volumes.size() - volume > 1);
}

bool ReadAsRar(::archive* reader) {
  const int base = archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK;
  return base == ARCHIVE_FORMAT_RAR || base == ARCHIVE_FORMAT_RAR_V5;
}

// Brings libarchive to the item of the header read last. The walks are matched by place, never by
// name: libarchive's names are converted to the caller's locale, and one it cannot convert comes back
// empty or changed. False when that item cannot be had from it: libarchive failed on its header, or
// gave a file of another size than our walk (a name stored twice in a RAR 4 archive comes back there
// as the first one's continuation, nameless); that item is then passed over and the next one is tried
// as usual. Only a header that fails fatally, or the end of libarchive's walk, stops the reader for
// the rest.
bool AdvanceReader(RarSession& session) {
  if (session.readerBroken || !session.reader) return false;
  while (session.readerAt <= session.current) {
    archive_entry* entry = nullptr;
    int read = ARCHIVE_RETRY;
    for (int attempt = 0; read == ARCHIVE_RETRY && attempt < 100; ++attempt)
      read = archive_read_next_header(session.reader.get(), &entry);
    if (session.readerAt == session.readerFirst && session.learnSizes && !ReadAsRar(session.reader.get())) {
      if (!OpenReader(session, false)) {
        session.readerBroken = true;
        return false;
      }
      continue;
    }
    if (read != ARCHIVE_OK && read != ARCHIVE_WARN && read != ARCHIVE_FAILED) {
      if (ReopenAtNextVolume(session)) continue;
      session.readerBroken = true;
      return false;
    }
    const bool target = session.readerAt == session.current;
    ++session.readerAt;
    if (read == ARCHIVE_FAILED) {
      if (target) return false;
      continue;
    }
    // A passed item's data is skipped; should that fail, the next header tells whether libarchive
    // can go on.
    if (!target) {
      archive_read_data_skip(session.reader.get());
      continue;
    }
    const unrar::RarEntry& ours = session.walk.entries[session.current];
    if (ours.link == unrar::RarLink::None && !ours.directory && archive_entry_size_is_set(entry) &&
        static_cast<std::uint64_t>(archive_entry_size(entry)) != ours.unpackedSize)
      return false;
    session.readerEntry = entry;
  }
  return session.readerEntry != nullptr;
}

// The target a link item holds: RAR 5 names it in the header; a RAR 4 link keeps it as its data,
// which libarchive decodes (extract mode only). Windows links get "/" for their separators.
std::string LinkTargetOf(RarSession& session, const unrar::RarEntry& entry) {
  std::string target = entry.linkTarget;
  if (target.empty() && entry.link == unrar::RarLink::UnixSymlink && session.openMode == RAR_OM_EXTRACT &&
      AdvanceReader(session)) {
    const char* text = archive_entry_symlink_utf8(session.readerEntry);
    if (!text) text = archive_entry_symlink(session.readerEntry);
    target = text ? text : "";
  }
  if (entry.link == unrar::RarLink::WindowsSymlink || entry.link == unrar::RarLink::Junction)
    std::replace(target.begin(), target.end(), '\\', '/');
  return target;
}

// A RAR 4 link's data is its target: the same length and CRC, or the item is damaged.
int CheckLink(const RarSession& session, const unrar::RarEntry& entry) {
  if (session.linkTarget.empty()) return kRarBadData;
  if (!entry.linkTarget.empty() || entry.link != unrar::RarLink::UnixSymlink) return kRarSuccess;
  const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(session.linkTarget.data()),
                                                    static_cast<uInt>(session.linkTarget.size())));
  if (session.linkTarget.size() != entry.unpackedSize || (entry.hasCrc && crc != entry.crc)) return kRarBadData;
  return kRarSuccess;
}

// Hands data to the caller's callback as UCM_PROCESSDATA; false when it asks to stop.
bool Deliver(const RarSession& session, const void* data, std::size_t size) {
  return !session.callback || size == 0 ||
         session.callback(UCM_PROCESSDATA, session.userData, reinterpret_cast<std::intptr_t>(data),
                          static_cast<std::intptr_t>(size)) >= 0;
}

// The item's data through libarchive, checked against its CRC and size, handed to the callback as
// it comes.
int CopyData(RarSession& session, const unrar::RarEntry& entry) {
  std::vector<char> buffer(1 << 16);
  std::uint32_t crc = 0;
  std::uint64_t total = 0;
  for (;;) {
    const la_ssize_t got = archive_read_data(session.reader.get(), buffer.data(), buffer.size());
    // A damaged item fails alone. libarchive calls damaged compressed data fatal, yet reads the
    // next header all the same: only a next header that fails stops the reader.
    if (got < 0) return kRarBadData;
    if (got == 0) break;
    crc = static_cast<std::uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(got)));
    total += static_cast<std::uint64_t>(got);
    if (!Deliver(session, buffer.data(), static_cast<std::size_t>(got))) return kRarWriteError;
  }
  if ((entry.hasCrc && crc != entry.crc) || total != entry.unpackedSize) return kRarBadData;
  return kRarSuccess;
}

// The password request of an encrypted item. The password cannot be used: there is no RAR
// decryption here, so the item fails either way, with a text that says why.
int RefuseEncrypted(RarSession& session) {
  if (!session.callback) return kRarMissingPassword;
  char password[128] = {};
  const int answer =
      session.callback(UCM_NEEDPASSWORD, session.userData, reinterpret_cast<std::intptr_t>(password), sizeof password);
  std::fill(std::begin(password), std::end(password), '\0');
  return answer < 0 ? kRarMissingPassword : kRarCannotDecrypt;
}

}  // namespace

RarHandle RAROpenArchiveEx(RAROpenArchiveDataEx* data) {
  if (!data || !data->ArcName) return nullptr;
  auto session = std::make_unique<RarSession>();
  std::string error;
  data->OpenResult =
      static_cast<std::uint32_t>(ResultOfWalk(unrar::WalkRarArchive(data->ArcName, session->walk, error)));
  if (data->OpenResult != kRarSuccess) return nullptr;
  session->openMode = data->OpenMode;
  data->CmtSize = data->CmtState = 0;
  if (data->CmtBuf && data->CmtBufSize > 0) {
    data->CmtBuf[0] = '\0';
    const std::string& comment = session->walk.comment;
    if (!comment.empty()) {
      const std::size_t fits = std::min<std::size_t>(comment.size(), data->CmtBufSize - 1);
      std::memcpy(data->CmtBuf, comment.data(), fits);
      data->CmtBuf[fits] = '\0';
      data->CmtSize = static_cast<std::uint32_t>(fits + 1);
      data->CmtState = fits == comment.size() ? 1 : 20;
    }
  }
  if (session->openMode == RAR_OM_EXTRACT) {
    for (const std::string& volume : session->walk.volumes) session->volumeNames.push_back(volume.c_str());
    session->volumeNames.push_back(nullptr);
    if (!OpenReader(*session, session->walk.volumes.size() > 1)) {
      data->OpenResult = kRarOpenError;
      return nullptr;
    }
  }
  return session.release();
}

int RARCloseArchive(RarHandle handle) {
  delete static_cast<RarSession*>(handle);
  return kRarSuccess;
}

int RARReadHeaderEx(RarHandle handle, RARHeaderDataEx* header) {
  auto* session = static_cast<RarSession*>(handle);
  if (!session || !header) return kRarBadArchive;
  if (session->next >= session->walk.entries.size()) {
    if (session->walk.missingVolume.empty()) return kRarEndArchive;
    *header = RARHeaderDataEx{};
    const std::size_t length = std::min(session->walk.missingVolume.size(), sizeof header->NextVolume - 1);
    std::memcpy(header->NextVolume, session->walk.missingVolume.data(), length);
    return kRarMissingVolume;
  }
  session->current = session->next++;
  session->headerPending = true;
  const unrar::RarEntry& entry = session->walk.entries[session->current];
  *header = RARHeaderDataEx{};
  const std::size_t length = std::min(entry.name.size(), sizeof header->FileName - 1);
  std::memcpy(header->FileName, entry.name.data(), length);
  header->PackSize = static_cast<std::uint32_t>(entry.packedSize);
  header->PackSizeHigh = static_cast<std::uint32_t>(entry.packedSize >> 32);
  header->UnpSize = static_cast<std::uint32_t>(entry.unpackedSize);
  header->UnpSizeHigh = static_cast<std::uint32_t>(entry.unpackedSize >> 32);
  header->HostOS = entry.hostOs;
  header->FileCRC = entry.crc;
  header->FileTime = entry.dosDateTime;
  header->UnixTime = entry.unixTime;
  header->UnpVer = entry.versionNeeded;
  header->Method = entry.method;
  header->FileAttr = DosAttributes(entry);
  header->Flags = (entry.encrypted ? 0x04 : 0) | (entry.solid ? 0x10 : 0) | (entry.directory ? 0x20 : 0);
  header->RedirType = static_cast<std::uint32_t>(entry.link);
  header->Mode = StoredMode(entry);
  session->readerEntry = nullptr;
  session->linkTarget = entry.link == unrar::RarLink::None ? std::string() : LinkTargetOf(*session, entry);
  const std::size_t targetLength = std::min(session->linkTarget.size(), sizeof header->RedirName - 1);
  std::memcpy(header->RedirName, session->linkTarget.data(), targetLength);
  const std::size_t volumeLength = std::min(entry.missingVolume.size(), sizeof header->NextVolume - 1);
  std::memcpy(header->NextVolume, entry.missingVolume.data(), volumeLength);
  return kRarSuccess;
}

int RARProcessFile(RarHandle handle, int operation, const char* /*destPath*/, const char* /*destName*/) {
  auto* session = static_cast<RarSession*>(handle);
  if (!session || !session->headerPending) return kRarBadArchive;
  session->headerPending = false;
  if (operation == RAR_SKIP) return kRarSuccess;  // libarchive passes it when the next item is wanted
  if (session->openMode != RAR_OM_EXTRACT) return kRarBadArchive;
  // The library writes no file: its caller takes a tested item's data and writes it where it decides.
  if (operation != RAR_TEST) return kRarCreateError;
  const unrar::RarEntry& entry = session->walk.entries[session->current];
  if (!entry.missingVolume.empty()) return kRarMissingVolume;
  if (entry.encrypted) return RefuseEncrypted(*session);
  if (!AdvanceReader(*session)) return session->readerBroken ? kRarBadArchive : kRarBadData;
  if (entry.link != unrar::RarLink::None) {
    const int checked = CheckLink(*session, entry);
    if (checked != kRarSuccess) return checked;
    // A link's data is its target, whole: the header's copy may be cut to its buffer.
    return Deliver(*session, session->linkTarget.data(), session->linkTarget.size()) ? kRarSuccess : kRarWriteError;
  }
  return entry.directory ? kRarSuccess : CopyData(*session, entry);
}

void RARSetCallback(RarHandle handle, UNRARCALLBACK callback, std::intptr_t userData) {
  auto* session = static_cast<RarSession*>(handle);
  if (!session) return;
  session->callback = callback;
  session->userData = userData;
}
