/*
 * Walks, extracts and rewrites LHA archives. A reading handle keeps a cursor and a current header:
 * each find call parses the header at the cursor and moves the cursor to that member's end, and
 * extraction decodes whatever member is current. The command entry adds or deletes by rewriting:
 * under the archive's lock it copies the old members a predicate keeps into a new file, appends
 * any new ones and then commits. A return before the commit leaves the old archive in place.
 */
#include "platform/unlha/unlha.h"

#include <lha_decoder.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "platform/unlha/lh_decoder.h"
#include "platform/unlha/lha_crc16.h"
#include "platform/unlha/lha_header.h"
#include "platform/unlha/lha_writer.h"
#include "platform/winbase/archive_lock.h"
#include "platform/winbase/dos_time.h"
#include "platform/winbase/name_selection.h"
#include "platform/winbase/wildcard.h"

namespace fs = std::filesystem;

// An open archive between calls. It owns the FILE, which source_ reads through, and closes it when
// destroyed. The finds set the cursor and the current header, extraction reads them, and one set
// of decoding buffers serves each member in turn, so a handle decodes one member at a time.
class CUnlhaArchive {
 public:
  explicit CUnlhaArchive(std::FILE* file) : file_(file), source_(file) {}
  ~CUnlhaArchive() { std::fclose(file_); }

  std::FILE* file_;
  CLhaFileSource source_;
  LhaMemberHeader current_;
  // False until a find succeeds and again after one fails, when current_ may not hold a usable
  // header; extraction refuses to run then.
  bool haveCurrent_ = false;
  // Offset of the header the next find will read: 0 at first, then the end of the member last
  // found.
  std::uint64_t next_ = 0;
  CLhDecoderState decoder_;  // the buffers and tables of every member's decoding
};

// Defined here because the header only declares CUnlhaArchive: delete needs the complete type to
// run the destructor that closes the file.
void UnlhaArchiveCloser::operator()(CUnlhaArchive* archive) const { delete archive; }

namespace {

struct Switches {
  bool recurse = false;
  bool folderEntries = false;
  bool store = false;
  int level = 2;
};

// Switches match as whole strings. "-n1", "-n2" and "-+" are accepted and change nothing, the last
// "-h" given wins, and an unknown switch refuses the command before any file is touched.
int ParseSwitches(const std::vector<std::string>& list, Switches& switches) {
  for (const auto& s : list) {
    if (s == "-r") {
      switches.recurse = true;
    } else if (s == "-d1") {
      switches.folderEntries = true;
    } else if (s == "-z") {
      switches.store = true;
    } else if (s == "-h0" || s == "-h1" || s == "-h2") {
      switches.level = s[2] - '0';
    } else if (s != "-n1" && s != "-n2" && s != "-+") {
      return UnlhaResult::kBadCommand;
    }
  }
  return UnlhaResult::kOk;
}

// DOS date and time text fields from a header, whatever form its time has.
void ItemTime(const LhaMemberHeader& header, UnlhaItemInfo& item) {
  // The packed value has the date in its high 16 bits and the time in its low 16: 0x5A210000 gives
  // date 0x5A21 (2025-01-01) and time 0.
  const std::uint32_t dos = header.hasDosTime ? header.dosDateTime : UnixToDosDateTime(header.unixTime);
  item.dosDate = static_cast<std::uint16_t>(dos >> 16);
  item.dosTime = static_cast<std::uint16_t>(dos & 0xFFFF);
  item.hasUnixTime = !header.hasDosTime;
  item.unixTime = header.unixTime;
}

// "rwxr-xr-x" style for members from Unix, "ashr" letters (or "-") for MS-DOS attributes otherwise.
std::string AttributeText(const LhaMemberHeader& header, bool link) {
  std::string text;
  if (header.hasUnixMode) {
    // Link is tested before folder, as a link may be stored as a folder entry and would otherwise
    // show as "d".
    text += link ? 'l' : header.IsFolder() ? 'd' : '-';
    static const char kLetters[] = "rwx";
    // Bits 8 to 0 run from the owner's "r" to the others' "x", and (8 - bit) % 3 picks the letter:
    // bit 8 gives "r", bit 7 "w", bit 6 "x", bit 5 "r" again. Mode 0755 becomes "rwxr-xr-x".
    for (int bit = 8; bit >= 0; --bit) text += (header.unixMode >> bit) & 1 ? kLetters[(8 - bit) % 3] : '-';
    return text;
  }
  static const struct {
    std::uint8_t bit;
    char letter;
  } kFlags[] = {{0x20, 'a'}, {0x04, 's'}, {0x02, 'h'}, {0x01, 'r'}};
  // Each flag keeps its column, so 0x21 reads "a--r".
  for (const auto& flag : kFlags) text += (header.attributes & flag.bit) ? flag.letter : '-';
  return text;
}

// Reads the header at the archive's next position as the current item.
int CurrentFrom(CUnlhaArchive& archive) {
  // Cleared first, so that a failed read leaves no current item. The cursor moves only on success:
  // another find after the end or after damage meets the same place again.
  archive.haveCurrent_ = false;
  const LhaHeaderResult read = ReadLhaHeader(archive.source_, archive.next_, archive.current_);
  if (read == LhaHeaderResult::End) return kEndOfList;
  if (read == LhaHeaderResult::Damaged) return UnlhaResult::kBadArchive;
  archive.haveCurrent_ = true;
  archive.next_ = archive.current_.End();
  return 0;
}

// The caller's item is written only once a header has been read; at the end of the list or at
// damage it keeps its former contents.
int ItemFrom(CUnlhaArchive& archive, UnlhaItemInfo& item) {
  if (const int read = CurrentFrom(archive); read != 0) return read;
  const LhaMemberHeader& header = archive.current_;
  item = UnlhaItemInfo{};
  item.originalSize = header.originalSize;
  item.compressedSize = header.compressedSize;
  item.crc = header.crc;
  // 250 bytes from 1000 give 250. An empty original counts as 1000, which avoids dividing by zero,
  // and the cap keeps a member that grew greatly within 16 bits.
  item.ratio = header.originalSize == 0 ? 1000
                                        : static_cast<std::uint16_t>(std::min<std::uint64_t>(
                                              65535, header.compressedSize * 1000 / header.originalSize));
  ItemTime(header, item);
  item.name = LhaMemberName(header);
  const bool linkMode = header.hasUnixMode && (header.unixMode & S_IFMT) == S_IFLNK;
  // The bar is looked for only in folder entries and Unix links, since an ordinary file may have
  // "|" in its name. A folder entry "bin/sh|dash" becomes the link "bin/sh" with target "dash".
  const std::size_t bar = header.IsFolder() || linkMode ? item.name.find('|') : std::string::npos;
  item.link = linkMode || bar != std::string::npos;
  if (bar != std::string::npos) {
    item.linkTarget = item.name.substr(bar + 1);
    item.name.erase(bar);
  }
  item.methodText.assign(header.method, 5);
  // A link stored as a folder entry is not reported as a folder, so it does not get the folder
  // attribute 0x10 added below either.
  item.folder = header.IsFolder() && !item.link;
  item.attributes = item.folder ? static_cast<std::uint8_t>(header.attributes | 0x10) : header.attributes;
  item.attributeText = AttributeText(header, item.link);
  item.position = header.offset;
  item.end = header.End();
  return 0;
}

// The decoder asks for a few bytes at a time: they are served from a chunk of the member's data.
struct DecodeInput {
  const CLhaSource* source;
  // The offsets are in the archive: the next byte to load, and the end of the member's data, which
  // is not read past.
  std::uint64_t at, end;
  std::vector<std::uint8_t>& chunk;
  // Bytes from taken up to held are loaded but not yet handed out; when the two are equal the
  // chunk is used up.
  std::size_t taken = 0, held = 0;
};

// The callback liblhasa draws compressed bytes from, with user pointing at a DecodeInput. It
// refills the chunk as often as the request needs and returns fewer bytes than asked only when the
// data ends or a read fails. With a 65536-byte chunk, 70000 bytes of data load as 65536 and then
// 4464.
std::size_t ReadCompressed(void* buffer, std::size_t size, void* user) {
  auto& input = *static_cast<DecodeInput*>(user);
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    if (input.taken == input.held) {
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(input.chunk.size(), input.end - input.at));
      // A failed read looks like the end of the data to the decoder; the size and CRC checks after
      // decoding have to catch it.
      if (n == 0 || !input.source->ReadAt(input.at, input.chunk.data(), n)) break;
      input.at += n;
      input.taken = 0;
      input.held = n;
    }
    const std::size_t n = std::min(size - done, input.held - input.taken);
    std::memcpy(out + done, input.chunk.data() + input.taken, n);
    input.taken += n;
    done += n;
  }
  return done;
}

// A member to be written, paired with the path its contents come from; the two names are
// independent.
struct Source {
  std::string disk;
  LhaNewMember member;
};

// Turns the command's arguments into the list of members to write. Both forms of Named resolve one
// argument and pass it to Entry, which walks folders and hands each file to Add. Arguments that
// lead to nothing are counted as missing, while items found but not storable are listed with a
// reason, so that neither stops the rest.
class CSourceCollector {
 public:
  CSourceCollector(const Switches& switches) : switches_(switches) {}

  // A file or folder stored under the name its caller gives. As the ZIP add does, a link to a file is
  // followed and a linked folder is not walked into: it may lead anywhere, the whole disk included.
  void Named(const std::string& argument, const std::string& stored) {
    std::error_code error;
    // fs::status looks through links, so Entry is told to follow the argument only where it leads
    // to a file. A link to a folder is then judged as a link and not entered.
    const bool toFile = fs::is_regular_file(fs::status(argument, error));
    const std::size_t leftOut = leftOut_.size();
    // An argument is missing only if it gave no entry, is not itself a link and was not just
    // listed as left out.
    if (!Entry(fs::path(argument), stored, toFile) && !fs::is_symlink(fs::symlink_status(argument, error)) &&
        leftOut_.size() == leftOut)
      ++missing_;
  }

  void Named(const std::string& argument) {
    std::string path = argument;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const fs::path p(path);
    const std::string name = p.filename().string();
    std::error_code error;
    if (HasWildcard(name)) {
      const fs::path folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
      bool any = false;
      std::vector<fs::path> found;
      // A folder that cannot be opened yields no entries through the error overload, so the
      // pattern ends up counted as missing.
      for (const auto& entry : fs::directory_iterator(folder, error))
        if (MatchWildcard(entry.path().filename().string(), name, kDosNameRules)) found.push_back(entry.path());
      // Directory order is unspecified; sorting makes the members' order repeatable.
      std::sort(found.begin(), found.end());
      // Matches go in as not named, so a matched link to a folder is not walked into. The |= calls
      // Entry for each match, even after one has succeeded.
      for (const auto& match : found) any |= Entry(match, match.filename().string(), false);
      if (!any) ++missing_;
      return;
    }
    const std::size_t leftOut = leftOut_.size();
    // A link typed out in full is followed, even to a folder, unlike one that a pattern matched.
    if (!Entry(p, name, true) && leftOut_.size() == leftOut) ++missing_;
  }

  std::vector<Source>& sources() { return sources_; }
  const std::vector<LeftOutItem>& leftOut() const { return leftOut_; }
  int missing() const { return missing_; }

 private:
  // A file or folder at disk under the stored name; false when nothing is there. A link is followed
  // only when the caller named it itself.
  bool Entry(const fs::path& disk, const std::string& stored, bool named) {
    std::error_code error;
    const fs::file_status status = named ? fs::status(disk, error) : fs::symlink_status(disk, error);
    if (error) return false;
    if (fs::is_regular_file(status)) {
      Add(disk.string(), stored, false);
      return true;
    }
    if (!fs::is_directory(status)) {
      // A link met in a walk is followed to a file, as a named one is; a linked folder, a link to
      // nothing and what no archive holds are named.
      if (fs::is_symlink(status) && fs::is_regular_file(fs::status(disk, error))) {
        Add(disk.string(), stored, false);
        return true;
      }
      // Without a reason nothing is recorded, and the false result lets the caller count the
      // argument as missing.
      if (const char* reason = FollowedLeftOutReason(disk.string())) leftOut_.push_back({disk.string(), reason});
      return false;
    }
    // Without "-r" a folder counts as found but adds nothing, so a command naming only folders
    // ends with kNotFound for want of sources.
    if (!switches_.recurse) return true;
    if (switches_.folderEntries) Add(disk.string(), stored, true);
    // The listing is completed and sorted before any child is entered: the order is repeatable,
    // and no parent folder stays open during the descent.
    std::vector<fs::directory_entry> children;
    for (const auto& entry : fs::directory_iterator(disk, error)) children.push_back(entry);
    std::sort(children.begin(), children.end());
    // Stored names grow with the walk: "docs" leads to "docs/deep" and then "docs/deep/inner.txt".
    // A child's result is ignored, as only arguments can be missing.
    for (const auto& child : children) Entry(child.path(), stored + "/" + child.path().filename().string(), false);
    return true;
  }

  void Add(const std::string& disk, const std::string& stored, bool folder) {
    // The first source to claim a stored name keeps it: of "a/x.txt" and "b/x.txt", both stored as
    // "x.txt", only the first is added.
    if (!stored_.insert(stored).second) return;
    Source source;
    source.disk = disk;
    source.member.storedName = stored;
    source.member.folder = folder;
    source.member.level = switches_.level;
    source.member.compress = !switches_.store;
    struct stat info {};
    // stat follows links, so a link's member gets its target's time and permissions. If it fails,
    // the defaults stay: time 0 and mode 0644. The mask drops the file type bits.
    if (::stat(disk.c_str(), &info) == 0) {
      source.member.modified = info.st_mtime;
      source.member.mode = static_cast<std::uint16_t>(info.st_mode & 07777);
    }
    sources_.push_back(std::move(source));
  }

  // A reference, so the Switches must outlive the collector.
  const Switches& switches_;
  std::vector<Source> sources_;
  std::vector<LeftOutItem> leftOut_;
  std::set<std::string> stored_;
  // Counts arguments, not files.
  int missing_ = 0;
};

// Walks the existing archive (none counts as empty) and copies every member keep() accepts.
template <typename Keep>
int CopyMembers(const std::string& path, CLhaArchiveWriter& writer, Keep keep) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // Only a file that does not exist counts as empty. Any other failure must stop the command, or
  // the rewrite would drop members it could not read. errno is read before another call can change
  // it.
  if (file == nullptr) return errno == ENOENT ? UnlhaResult::kOk : UnlhaResult::kBadArchive;
  const CLhaFileSource source(file);
  int result = UnlhaResult::kOk;
  LhaMemberHeader header;
  for (std::uint64_t at = 0;;) {
    const LhaHeaderResult read = ReadLhaHeader(source, at, header);
    if (read == LhaHeaderResult::End) break;
    // A member whose data is cut short stops the rewrite before keep() is asked, even one about to
    // be replaced or deleted.
    if (read == LhaHeaderResult::Damaged || header.dataCut) {
      result = UnlhaResult::kBadArchive;
      break;
    }
    // keep() runs exactly once for each member reached, in archive order; the delete command
    // counts and reports inside it. Failures break out rather than return, so that the file is
    // closed below.
    if (keep(header) && !writer.CopyMember(source, header)) {
      result = writer.WriteFailure();
      break;
    }
    at = header.End();
  }
  std::fclose(file);
  return result;
}

// Collects the sources before taking the lock, then copies, appends and commits while holding it.
// Stored names must be absent or match the files one for one.
int AddFiles(const UnlhaCommand& command, const Switches& switches, std::string& output,
             std::vector<LeftOutItem>* leftOut) {
  CSourceCollector collector(switches);
  if (!command.storedNames.empty() && command.storedNames.size() != command.files.size())
    return UnlhaResult::kBadCommand;
  for (std::size_t i = 0; i < command.files.size(); ++i) {
    if (command.storedNames.empty()) {
      collector.Named(command.files[i]);
    } else {
      collector.Named(command.files[i], command.storedNames[i]);
    }
  }
  // Filled before the returns below, so the caller learns what was left out even when nothing
  // could be added.
  if (leftOut) *leftOut = collector.leftOut();
  auto& sources = collector.sources();
  if (sources.empty()) return UnlhaResult::kNotFound;
  std::set<std::string> replaced;
  for (const auto& source : sources) replaced.insert(source.member.storedName);
  ArchiveLock lock;  // held from reading the old archive until the new one replaces it
  if (lock.Acquire(command.archive) != ArchiveLockResult::Held) return UnlhaResult::kBusy;
  CLhaArchiveWriter writer(command.archive);
  if (!writer.Begin()) return writer.WriteFailure();
  // Members the add replaces are left out of the copy, so each name stays once in the archive; a new
  // archive ("c") copies none.
  const int copied = command.command == "c" ? UnlhaResult::kOk
                                            : CopyMembers(command.archive, writer, [&](const LhaMemberHeader& header) {
                                                // A trailing slash is dropped so that "docs/" in the
                                                // archive meets "docs" in the set. The comparison is
                                                // exact, case included, unlike the one for deletes.
                                                std::string name = LhaMemberName(header);
                                                while (!name.empty() && name.back() == '/') name.pop_back();
                                                return replaced.count(name) == 0;
                                              });
  if (copied != UnlhaResult::kOk) return copied;
  for (const auto& source : sources) {
    const int added = writer.AddMember(source.member, source.disk);
    if (added != UnlhaResult::kOk) return added;
    output += "added " + source.member.storedName + "\n";
  }
  // The "added" lines are already in output by now, so only the result code tells whether the new
  // archive took effect.
  if (!writer.Commit()) return writer.WriteFailure();
  // kNotFound here comes after a successful commit: the sources that were found are in the
  // archive, and at least one argument was missing.
  return collector.missing() > 0 ? UnlhaResult::kNotFound : UnlhaResult::kOk;
}

// The names to delete sit in one set built once, so a member costs a lookup for itself and one for each
// folder above it (under -r), whatever the number of names; only wildcard patterns are tried in turn.
NameSelection DeletedNames(const UnlhaCommand& command) {
  NameSelection selection(true);  // member names compare without ASCII case
  const auto normal = [](std::string pattern) {
    // Both separators and a trailing slash come to one form: "Dir\" and "Dir/" both become "Dir".
    // A name with nothing left is skipped below.
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    while (!pattern.empty() && pattern.back() == '/') pattern.pop_back();
    return pattern;
  };
  for (const std::string& file : command.files) {
    const std::string pattern = normal(file);
    if (pattern.empty()) continue;
    // A pattern is also entered as a plain name, which lets "dir/star*.txt" take a member of
    // exactly that name below the top, where patterns do not apply.
    selection.AddName(pattern);
    if (HasWildcard(pattern)) selection.AddPattern(pattern);
  }
  for (const std::string& whole : command.wholeNames) {
    const std::string name = normal(whole);
    // Goes into the name set alone, so the whole name "star*.txt" does not take "stars.txt".
    if (!name.empty()) selection.AddName(name);
  }
  return selection;
}

// Tries the member's own name, then the patterns, then under "-r" the folders above it.
bool DeletedName(const NameSelection& selection, std::string_view name, bool recurse) {
  while (!name.empty() && name.back() == '/') name.remove_suffix(1);
  if (selection.HasName(name)) return true;
  // A wildcard takes a member at the top of the archive only.
  if (name.find('/') == std::string_view::npos &&
      selection.AnyPattern([&](std::string_view pattern) { return MatchWildcard(name, pattern, kDosNameRules); }))
    return true;
  if (!recurse) return false;
  // Tests each leading folder path: "dir/sub/b.txt" looks up "dir" and then "dir/sub". Paths start
  // at the archive's top, so "dir" does not take "other/dir/c.txt".
  for (std::size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', slash + 1))
    if (selection.HasName(name.substr(0, slash))) return true;
  return false;
}

int DeleteMembers(const UnlhaCommand& command, const Switches& switches, std::string& output) {
  const NameSelection selection = DeletedNames(command);
  ArchiveLock lock;  // held from reading the old archive until the new one replaces it
  if (lock.Acquire(command.archive) != ArchiveLockResult::Held) return UnlhaResult::kBusy;
  CLhaArchiveWriter writer(command.archive);
  if (!writer.Begin()) return writer.WriteFailure();
  int deleted = 0;
  const int copied = CopyMembers(command.archive, writer, [&](const LhaMemberHeader& header) {
    const std::string name = LhaMemberName(header);
    // True keeps the member, so the matches are the ones that fall through to be counted and left
    // out.
    if (!DeletedName(selection, name, switches.recurse)) return true;
    ++deleted;
    output += "deleted " + name + "\n";
    return false;
  });
  if (copied != UnlhaResult::kOk) return copied;
  // Returns before the commit, so a delete that matches nothing leaves the archive as it was.
  // Deleting the last member does commit, giving an archive without members.
  if (deleted == 0) return UnlhaResult::kNotFound;
  return writer.Commit() ? UnlhaResult::kOk : writer.WriteFailure();
}

}  // namespace

UnlhaArchiveHandle UnlhaOpenArchive(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return nullptr;
  // From here the handle owns the file, and the failing return below closes it.
  UnlhaArchiveHandle archive(new CUnlhaArchive(file));
  LhaMemberHeader first;
  // The trial header goes into a local, so the new handle has no current item until a find. A file
  // with no member at its start is not opened.
  if (ReadLhaHeader(archive->source_, 0, first) != LhaHeaderResult::Member) return nullptr;
  return archive;
}

int UnlhaFindFirst(CUnlhaArchive& archive, UnlhaItemInfo& item) {
  archive.next_ = 0;
  return ItemFrom(archive, item);
}

// Continues from the cursor, which also follows an item taken by UnlhaFindAt; on a fresh handle it
// gives the first item.
int UnlhaFindNext(CUnlhaArchive& archive, UnlhaItemInfo& item) { return ItemFrom(archive, item); }

int UnlhaFindAt(CUnlhaArchive& archive, std::uint64_t position, std::uint64_t end) {
  // Done before the header is parsed, so that header and data can come from the same read.
  archive.source_.ReadAhead(position, end);
  archive.next_ = position;
  const int found = CurrentFrom(archive);
  // The caller promised a header at this position, so finding the end of the archive there is an
  // error, not the end of a walk.
  return found == kEndOfList ? UnlhaResult::kBadArchive : found;
}

// Decodes the current member by one of two routes: the decoder here for the static schemes and
// stored data, liblhasa for other methods it knows. The cursor does not move, so a member may be
// extracted again or skipped. The sink gets bytes before the final check, so a caller must discard
// them on kDataError.
int UnlhaExtractMem(CUnlhaArchive& archive, const UnlhaSink& sink) {
  if (!archive.haveCurrent_) return UnlhaResult::kBadCommand;
  const LhaMemberHeader& header = archive.current_;
  if (header.IsFolder()) return UnlhaResult::kOk;
  if (header.dataCut) return UnlhaResult::kTruncated;
  const LhScheme scheme = LhaStaticScheme(header.method);
  if (scheme.positionSymbols != 0 || std::memcmp(header.method, "-lh0-", 5) == 0) {
    // One reference captured, so that the sink is made without an allocation.
    struct {
      const UnlhaSink& sink;
      std::uint64_t produced = 0;
      std::uint16_t crc = 0;
    } check{sink};
    // Counts and checksums each piece on its way to the sink, so no second pass over the data is
    // needed.
    const LhSink checked = [&check](const std::uint8_t* data, std::size_t size) {
      check.produced += size;
      check.crc = LhaCrc16(check.crc, data, size);
      return check.sink(data, size);
    };
    CLhDecoderState& state = archive.decoder_;
    const LhDecodeEnd end = scheme.positionSymbols != 0
                                ? DecodeLhStatic(scheme, archive.source_, header.dataOffset, header.End(),
                                                 header.originalSize, state, checked)
                                : CopyLhStored(archive.source_, header.dataOffset, header.End(), header.originalSize,
                                               state.window, checked);
    // Tested first, because a stream the sink stopped is usually short and would otherwise be
    // reported as damaged.
    if (end == LhDecodeEnd::Stopped) return UnlhaResult::kStopped;
    if (end == LhDecodeEnd::Damaged || check.produced != header.originalSize ||
        (header.hasCrc && check.crc != header.crc))
      return UnlhaResult::kDataError;
    return UnlhaResult::kOk;
  }
  char method[6];
  // lha_decoder_for_name takes a non-const pointer, and the header is const here, hence the copy.
  std::copy(header.method, header.method + 6, method);
  LHADecoderType* type = lha_decoder_for_name(method);
  if (type == nullptr) return UnlhaResult::kUnsupported;
  // ReadCompressed loads as much as this buffer's size, so it must be sized before decoding
  // starts; empty, it would look like the end of the data.
  archive.decoder_.input.resize(1 << 16);
  DecodeInput input{&archive.source_, header.dataOffset, header.End(), archive.decoder_.input};
  // Declared after input, so the decoder is freed before the record its callback points to goes
  // away.
  std::unique_ptr<LHADecoder, void (*)(LHADecoder*)> decoder(
      lha_decoder_new(type, ReadCompressed, &input, static_cast<std::size_t>(header.originalSize)), lha_decoder_free);
  if (!decoder) return UnlhaResult::kUnsupported;
  std::vector<std::uint8_t>& buffer = archive.decoder_.window;
  buffer.resize(1 << 16);
  for (;;) {
    const std::size_t n = lha_decoder_read(decoder.get(), buffer.data(), buffer.size());
    // Zero means the end or a failure alike; the length and CRC that liblhasa kept tell them apart
    // below.
    if (n == 0) break;
    if (!sink(buffer.data(), n)) return UnlhaResult::kStopped;
  }
  if (lha_decoder_get_length(decoder.get()) != header.originalSize ||
      (header.hasCrc && lha_decoder_get_crc(decoder.get()) != header.crc))
    return UnlhaResult::kDataError;
  return UnlhaResult::kOk;
}

// Checks the switches and the archive name before any command runs. "c" takes the same path as "a"
// but copies no old members, so its result holds only the new ones.
int Unlha(const UnlhaCommand& command, std::string& output, std::vector<LeftOutItem>* leftOut) {
  Switches switches;
  if (ParseSwitches(command.switches, switches) != UnlhaResult::kOk || command.archive.empty())
    return UnlhaResult::kBadCommand;
  if (command.command == "a" || command.command == "c") return AddFiles(command, switches, output, leftOut);
  if (command.command == "d") return DeleteMembers(command, switches, output);
  return UnlhaResult::kBadCommand;
}
