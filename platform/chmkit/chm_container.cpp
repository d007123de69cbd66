/*
 * Opens a compiled-help file, lists its directory and reads entries from stored or LZX-compressed
 * sections. Open must succeed first: it parses the header, then the directory chunks, then the
 * section names, and each step uses what the one before it found. A stored entry is one bounded
 * read from the file. A compressed one first has its section's control data and reset table
 * checked, once, and is then copied piece by piece out of decoded intervals. One decoder and one
 * output buffer serve all sections, so the fields recording which section and interval they stand
 * at must change together with them.
 */
#include "platform/chmkit/chm_container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/safefs/full_io.h"
#include "platform/safefs/regular_file.h"
#include "platform/winbase/byte_cursor.h"

namespace {

// These 88 bytes end exactly where the content offset begins, which makes them enough for a header
// that has none.
constexpr std::size_t kFileHeaderLength = 0x58;
constexpr std::size_t kDirectoryHeaderLength = 84;
constexpr std::size_t kChunkHeaderLength = 20;
constexpr int kMaxEncIntBytes = 9;  // 63 bits
// LZX spends at least one bit on a match of at most 257 bytes; a section claiming more output than
// that for its compressed length is damaged, and is not given the memory it asks for.
constexpr std::uint64_t kMaxLzxExpansion = 8 * 257;
// Added to both size limits, so that very short streams are not refused for a bad ratio.
constexpr std::uint64_t kLzxExpansionSlack = 65536;
// Intervals are one or a few windows; one larger than this is damage.
constexpr std::uint64_t kMaxInterval = std::uint64_t{64} << 20;

const char kTransformId[] = "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}";

// Big-endian base-128 number; false when it runs past the end or beyond 63 bits.
bool ReadEncInt(const std::uint8_t*& p, const std::uint8_t* end, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < kMaxEncIntBytes; ++i) {
    if (p == end) return false;
    const std::uint8_t byte = *p++;
    value = (value << 7) | (byte & 0x7F);
    if ((byte & 0x80) == 0) return true;
  }
  return false;
}

std::string StoragePath(const std::string& section, const char* file) {
  return "::DataSpace/Storage/" + section + "/" + file;
}

// Window or reset interval in bytes from the control data: version 1 counts bytes, later versions
// units of 32 KiB.
std::uint64_t ControlBytes(std::uint32_t version, std::uint32_t value) {
  return version == 1 ? value : std::uint64_t{value} * 32768;
}

}  // namespace

CChmContainer::~CChmContainer() {
  if (fd_ >= 0) ::close(fd_);
}

bool CChmContainer::ReadAt(std::uint64_t position, void* buffer, std::size_t length) const {
  // The position is tested first, so the subtraction cannot wrap whatever the file claimed.
  if (position > fileSize_ || fileSize_ - position < length) return false;
  return safefs::ReadFullyAt(fd_, buffer, length, position);
}

int CChmContainer::Open(const std::string& path) {
  safefs::UniqueFd input;
  if (safefs::OpenRegularFile(path, &input) != safefs::InputOpen::Opened) return ChmOpen::kCannotOpen;
  // From here the container owns the descriptor, and the destructor closes it on failed opens too.
  fd_ = input.Release();
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return ChmOpen::kCannotOpen;
  // Needed before the first ReadAt, which refuses anything beyond fileSize_.
  fileSize_ = static_cast<std::uint64_t>(info.st_size);

  std::uint8_t header[0x60] = {};
  if (!ReadAt(0, header, kFileHeaderLength) || std::memcmp(header, "ITSF", 4) != 0) {
    return ChmOpen::kNoDirectory;
  }
  const std::uint64_t directoryOffset = LoadLe64(header + 72);
  const std::uint64_t directoryLength = LoadLe64(header + 80);
  // Version 2 headers end before the content offset; their content follows the directory.
  if (LoadLe32(header + 8) >= sizeof header && ReadAt(0, header, sizeof header)) {
    contentOffset_ = LoadLe64(header + 88);
  } else {
    contentOffset_ = directoryOffset + directoryLength;
  }
  if (contentOffset_ > fileSize_ || !ParseDirectory(directoryOffset)) {
    // ParseDirectory adds entries as it goes, so a failure midway would otherwise leave part of a
    // directory visible.
    entries_.clear();
    return ChmOpen::kNoDirectory;
  }
  // Failure here does not fail Open: haveSections_ stays false, and entries of section 0 can still
  // be read.
  ReadSections();
  return ChmOpen::kOk;
}

bool CChmContainer::ParseDirectory(std::uint64_t directoryOffset) {
  std::uint8_t header[kDirectoryHeaderLength];
  if (!ReadAt(directoryOffset, header, sizeof header) || std::memcmp(header, "ITSP", 4) != 0) {
    return false;
  }
  const std::uint32_t chunkSize = LoadLe32(header + 16);
  const std::uint32_t firstListing = LoadLe32(header + 32);
  const std::uint32_t chunkCount = LoadLe32(header + 44);
  const std::uint64_t chunksStart = directoryOffset + kDirectoryHeaderLength;
  // The header was read in full, so chunksStart is within the file and the subtraction cannot
  // wrap. The minimum chunk size is what lets ParseChunk and the link at byte 16 be read without
  // further checks, and the product bounds the buffer by the file's size.
  if (chunkSize < kChunkHeaderLength || chunkCount == 0 ||
      std::uint64_t{chunkSize} * chunkCount > fileSize_ - chunksStart) {
    return false;
  }
  std::vector<std::uint8_t> chunk(chunkSize);
  // The listing chain starts at chunk 0 in the usual layout (index chunks follow the listing), and
  // chmcmd's first-listing field can be off by one there; only when chunk 0 is not a listing chunk
  // is that field followed.
  std::uint32_t index = 0;
  if (!ReadAt(chunksStart, chunk.data(), chunkSize)) return false;
  if (std::memcmp(chunk.data(), "PMGL", 4) != 0 && firstListing < chunkCount) index = firstListing;
  // A chain longer than the directory loops: damaged.
  for (std::uint32_t visited = 0; visited < chunkCount; ++visited) {
    if (!ReadAt(chunksStart + std::uint64_t{chunkSize} * index, chunk.data(), chunkSize) || !ParseChunk(chunk)) {
      return false;
    }
    // Bytes 16 to 19 of a listing chunk hold the number of the next one; -1 ends the chain, and
    // that is the only successful way out of the loop.
    const auto next = static_cast<std::int32_t>(LoadLe32(chunk.data() + 16));
    if (next == -1) return true;
    if (next < 0 || static_cast<std::uint32_t>(next) >= chunkCount) return false;
    index = static_cast<std::uint32_t>(next);
  }
  return false;
}

// Appends the chunk's entries to entries_. They lie between the 20-byte chunk header and the free
// space at the end: a chunk of 4096 bytes with 96 free has them in bytes 20 to 3999. An entry that
// does not fit fails the whole directory.
bool CChmContainer::ParseChunk(const std::vector<std::uint8_t>& chunk) {
  if (std::memcmp(chunk.data(), "PMGL", 4) != 0) return false;
  const std::uint32_t freeSpace = LoadLe32(chunk.data() + 4);
  if (freeSpace > chunk.size() - kChunkHeaderLength) return false;
  const std::uint8_t* p = chunk.data() + kChunkHeaderLength;
  const std::uint8_t* const end = chunk.data() + chunk.size() - freeSpace;
  while (p < end) {
    std::uint64_t nameLength = 0;
    // An empty name is refused too, so every entry in the list has at least one character.
    if (!ReadEncInt(p, end, nameLength) || nameLength == 0 || nameLength > static_cast<std::uint64_t>(end - p)) {
      return false;
    }
    ChmDirectoryEntry entry;
    entry.name.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(nameLength));
    p += nameLength;
    if (!ReadEncInt(p, end, entry.section) || !ReadEncInt(p, end, entry.offset) || !ReadEncInt(p, end, entry.length)) {
      return false;
    }
    if (entries_.size() == kMaxEntries) return false;
    entries_.push_back(std::move(entry));
  }
  return true;
}

// A linear search for the exact bytes of the name; the first of several equal names wins. The
// pointer leads into entries_ and holds as long as that vector is unchanged.
const ChmDirectoryEntry* CChmContainer::Find(const std::string& name) const {
  for (const auto& entry : entries_) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Builds the list in a local vector and publishes it only when complete. Until then haveSections_
// is false, which is what lets ReadStored read the name list itself straight from the content
// offset.
void CChmContainer::ReadSections() {
  const ChmDirectoryEntry* list = Find("::DataSpace/NameList");
  std::vector<std::uint8_t> bytes;
  if (list == nullptr || list->section != 0 || ReadStored(*list, bytes) != 0 || bytes.size() < 4) {
    return;
  }
  const std::size_t count = LoadLe16(bytes.data() + 2);
  std::size_t pos = 4;
  std::vector<Section> sections;
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes.size() - pos < 2) return;
    // The stored length leaves out the terminator, so one unit is added: a name of 12 characters
    // takes 13 units, or 26 bytes.
    const std::size_t units = LoadLe16(bytes.data() + pos) + std::size_t{1};
    pos += 2;
    if ((bytes.size() - pos) / 2 < units) return;
    Section section;
    // Keeps the low byte of each two-byte unit and skips the terminator.
    for (std::size_t u = 0; u + 1 < units; ++u) section.name.push_back(static_cast<char>(bytes[pos + 2 * u]));
    pos += 2 * units;
    section.compressed = section.name == "MSCompressed";
    // Section 0 is the content area itself and stays at offset 0. The others lie inside it, where
    // their Content entry says.
    if (i > 0) {
      const ChmDirectoryEntry* content = Find(StoragePath(section.name, "Content"));
      if (content != nullptr && content->section == 0) section.offset = content->offset;
    }
    sections.push_back(std::move(section));
  }
  sections_ = std::move(sections);
  haveSections_ = true;
}

// Reads an entry whose bytes lie in the file as they are. Without section names only section 0 has
// a known place, so other sections are refused.
int CChmContainer::ReadStored(const ChmDirectoryEntry& entry, std::vector<std::uint8_t>& bytes) const {
  std::uint64_t base = contentOffset_;
  if (haveSections_) {
    if (entry.section >= sections_.size() || sections_[entry.section].offset > fileSize_) return -1;
    base += sections_[entry.section].offset;
  } else if (entry.section != 0) {
    return -1;
  }
  // Each comparison makes the next subtraction valid, so no sum of numbers from the file is formed
  // before it is known to fit.
  if (entry.offset > fileSize_ || base > fileSize_ - entry.offset || entry.length > fileSize_ - base - entry.offset) {
    return -1;
  }
  bytes.resize(static_cast<std::size_t>(entry.length));
  return ReadAt(base + entry.offset, bytes.data(), bytes.size()) ? 0 : -1;
}

// Checks a compressed section and works out where its intervals start, at the first read from it.
// The layout is stored only at the end, after every check has passed.
bool CChmContainer::PrepareSection(std::size_t index) {
  Section& section = sections_[index];
  if (section.prepared) return section.usable;
  // Set before the checks, so that a refused section is remembered: later reads get false from
  // usable without parsing it again.
  section.prepared = true;
  std::vector<std::uint8_t> control;
  std::vector<std::uint8_t> table;
  const ChmDirectoryEntry* controlEntry = Find(StoragePath(section.name, "ControlData"));
  const ChmDirectoryEntry* tableEntry =
      Find(StoragePath(section.name, (std::string("Transform/") + kTransformId + "/InstanceData/ResetTable").c_str()));
  const ChmDirectoryEntry* contentEntry = Find(StoragePath(section.name, "Content"));
  // The three describe the compressed section and must themselves be stored, or reading them would
  // need a section like the one being prepared.
  for (const ChmDirectoryEntry* entry : {controlEntry, tableEntry, contentEntry}) {
    if (entry == nullptr || entry->section != 0) return false;
  }
  if (ReadStored(*controlEntry, control) != 0 || control.size() < 20 ||
      std::memcmp(control.data() + 4, "LZXC", 4) != 0 || ReadStored(*tableEntry, table) != 0 || table.size() < 40) {
    return false;
  }
  // The content is read where it lies, an interval at a time; ReadStored's checks hold for it.
  const std::uint64_t contentStart = contentOffset_ + sections_[0].offset + contentEntry->offset;
  if (sections_[0].offset > fileSize_ || contentEntry->offset > fileSize_ || contentStart > fileSize_ ||
      contentEntry->length > fileSize_ - contentStart) {
    return false;
  }
  const std::uint32_t version = LoadLe32(control.data() + 8);
  const std::uint64_t resetInterval = ControlBytes(version, LoadLe32(control.data() + 12));
  const std::uint64_t window = ControlBytes(version, LoadLe32(control.data() + 16));
  // Finds the power of two equal to the window: a version 2 value of 2 gives 65536 and so 16 bits.
  // A size that matches none from 15 to 21 leaves 22, which is refused below.
  int windowBits = 15;
  while (windowBits <= 21 && (std::uint64_t{1} << windowBits) != window) ++windowBits;
  if (windowBits > 21 || resetInterval == 0 || resetInterval % CLzxDecoder::kFrameSize != 0 ||
      resetInterval > kMaxInterval) {
    return false;
  }

  // The reset table: one compressed offset for each block of its block size; an interval starts
  // at every (interval / block size)th of them.
  const std::uint64_t count = LoadLe32(table.data() + 4);
  const std::uint32_t entrySize = LoadLe32(table.data() + 8);
  const std::uint32_t tableHeader = LoadLe32(table.data() + 12);
  const std::uint64_t uncompressedLength = LoadLe64(table.data() + 16);
  const std::uint64_t compressedLength = LoadLe64(table.data() + 24);
  const std::uint64_t blockSize = LoadLe64(table.data() + 32);
  if (entrySize != 8 || tableHeader < 40 || tableHeader > table.size() || count > (table.size() - tableHeader) / 8 ||
      blockSize == 0 || resetInterval % blockSize != 0 || compressedLength > contentEntry->length) {
    return false;
  }
  // Decoding needs to go only as far as the furthest entry. Entries whose end would overflow are
  // left out, and ReadEntry refuses them later against readable.
  std::uint64_t needed = 0;
  for (const auto& other : entries_) {
    if (other.section == index && other.length <= UINT64_MAX - other.offset) {
      needed = std::max(needed, other.offset + other.length);
    }
  }
  const std::uint64_t readable = std::min(needed, uncompressedLength);
  if (readable > compressedLength * kMaxLzxExpansion + kLzxExpansionSlack) return false;
  // Rounds up for a short last interval: 200000 readable bytes with a reset interval of 65536 make
  // 3 + 1 = 4 intervals.
  const std::uint64_t intervals = readable / resetInterval + (readable % resetInterval != 0);
  const std::uint64_t stride = resetInterval / blockSize;
  // With blocks of 32768 the stride is 2, so 4 intervals use table entries 0, 2, 4 and 6, and
  // count must be at least 7: (7 - 1) / 2 = 3.
  if (intervals != 0 && (count == 0 || intervals - 1 > (count - 1) / stride)) return false;
  std::vector<std::uint64_t> starts;
  starts.reserve(static_cast<std::size_t>(intervals) + 1);
  for (std::uint64_t k = 0; k < intervals; ++k) {
    const std::uint64_t start = LoadLe64(table.data() + tableHeader + 8 * k * stride);
    // Each interval holds at least one byte of the stream, in order, and the first starts it.
    if ((k == 0 && start != 0) || (k > 0 && start <= starts.back()) || start >= compressedLength) return false;
    starts.push_back(start);
  }
  // The closing entry lets DecodeInterval take starts[k + 1] - starts[k] for the last interval as
  // well.
  starts.push_back(compressedLength);
  section.windowBits = windowBits;
  section.resetInterval = resetInterval;
  section.readable = readable;
  section.contentStart = contentStart;
  section.starts = std::move(starts);
  section.usable = true;
  return true;
}

// Decodes one interval into held_. The section must be prepared and the interval must begin below
// readable. With continuing, the decoder keeps its state from the interval before; otherwise it is
// set up afresh.
bool CChmContainer::DecodeInterval(std::size_t sectionIndex, std::uint64_t interval, bool continuing) {
  const Section& section = sections_[sectionIndex];
  const std::uint64_t first = interval * section.resetInterval;
  // The last interval may be short: of 200000 readable bytes, interval 3 starts at 196608 and
  // gives 3392.
  const auto outputLength = static_cast<std::size_t>(std::min(section.readable - first, section.resetInterval));
  const std::uint64_t inputStart = section.starts[interval];
  const std::uint64_t inputLength = section.starts[interval + 1] - inputStart;
  // Both are cleared before anything can fail, since held_ and the decoder are about to change. A
  // failed decode is then never taken for held output or continued from.
  heldInterval_ = kNone;
  lzxSection_ = SIZE_MAX;
  // LZX at its worst spends about two bytes on one; more than that is damage, not data.
  if (inputLength > 2 * std::uint64_t{outputLength} + kLzxExpansionSlack) return false;
  try {
    if (heldCapacity_ < outputLength) {
      // The old buffer goes first, so that the two never take up memory together.
      held_.reset();
      held_ = std::make_unique_for_overwrite<std::uint8_t[]>(outputLength);
      heldCapacity_ = outputLength;
    }
    input_.resize(static_cast<std::size_t>(inputLength));
  } catch (const std::bad_alloc&) {
    // held_ may be gone by now, so its recorded capacity must not be trusted by the next call.
    heldCapacity_ = 0;
    return false;
  }
  if (!ReadAt(section.contentStart + inputStart, input_.data(), input_.size())) return false;
  if (!continuing && lzx_.Init(section.windowBits) != LzxResult::Ok) return false;
  lzx_.BeginInterval(first);
  const int result = lzx_.Decompress(input_.data(), input_.size(), held_.get(), outputLength, 0);
  if (result != LzxResult::Ok) return false;
  decodedBytes_ += outputLength;
  heldSize_ = outputLength;
  heldInterval_ = interval;
  lzxSection_ = sectionIndex;
  lzxNext_ = interval + 1;
  return true;
}

// Makes held_ contain the wanted interval at the least cost: nothing when it is there already, a
// continued decode when it is the next one, and otherwise a fresh start at that interval.
bool CChmContainer::ProvideInterval(std::size_t sectionIndex, std::uint64_t interval) {
  if (lzxSection_ == sectionIndex && heldInterval_ == interval) return true;
  const bool continuing = lzxSection_ == sectionIndex && lzxNext_ == interval;
  const bool fromStart = continuing ? runFromStart_ : interval == 0;
  if (DecodeInterval(sectionIndex, interval, continuing)) {
    runFromStart_ = fromStart;
    return true;
  }
  // The decoder had already come all the way from interval 0, so a replay would repeat the same
  // work and fail again.
  if (fromStart) return false;
  // A stream that does not start afresh at its intervals is still read, from its start.
  for (std::uint64_t k = 0; k <= interval; ++k) {
    if (!DecodeInterval(sectionIndex, k, k != 0)) return false;
  }
  runFromStart_ = true;
  return true;
}

int CChmContainer::ReadEntry(const std::string& name, std::vector<std::uint8_t>& bytes) {
  const ChmDirectoryEntry* entry = Find(name);
  return entry == nullptr ? -1 : ReadEntry(*entry, bytes);
}

int CChmContainer::ReadEntry(const ChmDirectoryEntry& entry, std::vector<std::uint8_t>& bytes) {
  if (!haveSections_ || entry.section >= sections_.size() || !sections_[entry.section].compressed) {
    return ReadStored(entry, bytes);
  }
  const auto index = static_cast<std::size_t>(entry.section);
  if (!PrepareSection(index)) return -1;
  const Section& section = sections_[index];
  // Keeps every position below readable, which DecodeInterval relies on, and refuses ends that
  // would overflow.
  if (entry.offset > section.readable || entry.length > section.readable - entry.offset) return -1;
  try {
    bytes.resize(static_cast<std::size_t>(entry.length));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  std::uint64_t done = 0;
  while (done < entry.length) {
    const std::uint64_t position = entry.offset + done;
    const std::uint64_t interval = position / section.resetInterval;
    if (!ProvideInterval(index, interval)) return -1;
    const std::uint64_t inside = position - interval * section.resetInterval;
    // An entry at offset 60000 of 10000 bytes, with intervals of 65536, takes 5536 bytes from
    // interval 0 and then 4464 from the start of interval 1.
    const std::uint64_t take = std::min<std::uint64_t>(heldSize_ - inside, entry.length - done);
    std::memcpy(bytes.data() + done, held_.get() + inside, static_cast<std::size_t>(take));
    done += take;
  }
  return 0;
}

// Entries with the same section and offset keep their directory order. The pointers lead into
// entries_, so the container must outlive them.
std::vector<const ChmDirectoryEntry*> CChmContainer::InStoredOrder() const {
  std::vector<const ChmDirectoryEntry*> order;
  order.reserve(entries_.size());
  for (const auto& entry : entries_) order.push_back(&entry);
  std::stable_sort(order.begin(), order.end(), [](const ChmDirectoryEntry* a, const ChmDirectoryEntry* b) {
    return a->section != b->section ? a->section < b->section : a->offset < b->offset;
  });
  return order;
}

int ReadChmEntry(const std::string& path, const std::string& name, std::vector<std::uint8_t>& bytes) {
  CChmContainer container;
  if (container.Open(path) != ChmOpen::kOk) return -1;
  return container.ReadEntry(name, bytes);
}
