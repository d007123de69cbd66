#include "platform/zipkit/zip_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <map>
#include <memory>

#include "platform/safefs/atomic_file.h"
#include "platform/winbase/archive_lock.h"
#include "platform/zipkit/unzip_archive.h"
#include "platform/zipkit/unzip_filespec.h"
#include "platform/zipkit/zip_result.h"
#include "platform/zipkit/zip_volume_commit.h"

namespace zipkit {
namespace {

constexpr const char* kSearchingText = "Searching files...";
constexpr const char* kAddingText = "Adding files...";
constexpr const char* kDeletingText = "Deleting files...";
constexpr const char* kCommentText = "Writing comment...";

// The archive as it is before the request: its directory, and its bytes for copying members.
struct Existing {
  bool present = false;
  struct stat info {};
  std::unique_ptr<zipfmt::ZipSource> source;
  std::vector<std::string> volumes;  // its files, the last one the archive itself
  std::vector<std::pair<dev_t, ino_t>> volumeIds;
  zipfmt::CentralDirectory directory;
};

// The file the request works on: a link to an archive is followed, so the archive it points at is
// the one rewritten (the link stays).
std::string ArchivePath(const ZipCommandBlock& block) { return ResolvedArchivePath(block.lpszZIPFile); }

// The archive's lock, held from reading the old archive until the new one is in place. While
// another writer has it, the minor hook keeps running with the archive's name. Once it is ours, what
// a writer killed before us left is dealt with: a split-set switch cut short is finished or undone,
// and its temporary files go, the archive's and the set journal's. They need no age to be known stale: with the
// archive's lock ours, no other writer of this archive is at work, and a temporary still being written is locked.
int LockArchive(const ZipCommandBlock& block, const std::string& path, ArchiveLock* lock) {
  const ArchiveLockResult locked = lock->Acquire(path, [&] {
    return block.lpMinorStatus == nullptr || block.lpMinorStatus(path.c_str(), 0, block.lpMinorUserData) == 0;
  });
  if (locked != ArchiveLockResult::Held) return locked == ArchiveLockResult::Busy ? kBusy : kStopped;
  RecoverVolumeSet(path);
  safefs::RemoveStaleTemporaries(path, std::chrono::seconds(0));
  safefs::RemoveStaleTemporaries(VolumeJournalPath(path), std::chrono::seconds(0));
  return kOk;
}

// True for the archive and each of its volumes: never added to themselves.
bool IsPartOf(const Existing& old, const struct stat& file) {
  for (const auto& [dev, ino] : old.volumeIds)
    if (dev == file.st_dev && ino == file.st_ino) return true;
  return false;
}

int LoadExisting(const std::string& path, Existing* out) {
  if (stat(path.c_str(), &out->info) != 0) {
    if (errno == ENOENT) return 0;
    return kCannotOpen;
  }
  if (!S_ISREG(out->info.st_mode)) return kCannotOpen;
  out->present = true;
  if (out->info.st_size == 0) {
    // An empty file is an archive without members, and still never its own.
    out->volumes = {path};
    out->volumeIds.emplace_back(out->info.st_dev, out->info.st_ino);
    return 0;
  }
  std::string missing;
  if (int r = OpenArchiveSource(path, &out->source, &missing, &out->volumes)) return r;
  for (const auto& v : out->volumes) {
    struct stat st {};
    if (stat(v.c_str(), &st) == 0) out->volumeIds.emplace_back(st.st_dev, st.st_ino);
  }
  return zipfmt::ReadCentralDirectory(*out->source, &out->directory);
}

// Member time and file time compared at the member's precision: two seconds for a DOS time alone.
bool MemberOlder(const zipfmt::CentralEntry& member, const struct stat& file) {
  bool exact = false;
  for (const auto& f : zipfmt::ParseExtraFields(member.extra)) exact |= f.id == zipfmt::kExtraTimestamp;
  return file.st_mtime - member.modified >= (exact ? 1 : 2);
}

std::uint64_t StoredBytes(const zipfmt::CentralEntry& e) { return e.compressedSize + 30 + e.rawName.size(); }

// Writes kept members of the old archive, then the new files, then the directory; commits.
struct Plan {
  std::vector<const zipfmt::CentralEntry*> keep;
  std::vector<SourceFile> add;
  std::vector<const zipfmt::CentralEntry*> replaced;  // by file of add: the member it takes the place of, or null
  std::string comment;                                // raw bytes for the end record
  bool newArchive = false;  // nothing kept: the old archive goes only for one that holds a stored file
  bool setComment = false;  // the comment changes: written even when no file could be stored
};

int WritePlan(const ZipCommandBlock& block, const std::string& path, const Existing& old, const Plan& plan,
              const MemberOptions& options, std::uint64_t volumeSize, const char* text, int* skipCode) {
  std::uint64_t total = 0;
  for (const auto* e : plan.keep) total += StoredBytes(*e);
  for (const auto& f : plan.add) total += f.directory ? 0 : static_cast<std::uint64_t>(f.info.st_size);
  WriteProgress progress(block, total);
  if (progress.Overall(text)) return kStopped;

  std::unique_ptr<ArchiveSink> sink;
  if (int r = volumeSize > 0 ? OpenSplitSink(path, volumeSize, &sink) : OpenFileSink(path, &sink)) return r;
  ArchiveWriter writer(sink.get(), &progress);
  for (const auto* e : plan.keep)
    if (int r = writer.CopyMember(*old.source, *e)) return r;
  std::vector<std::size_t> skipped;
  if (int r = writer.AddFiles(plan.add, options, ReplacedMembers{old.source.get(), plan.replaced}, &skipped, skipCode))
    return r;
  // Folder entries cannot fail: beside files that all did, they are no archive of what was asked for.
  // Then the old archive (or no archive) stays as it was, unless a new comment is all that changes in an
  // archive that keeps members.
  const auto files = std::count_if(plan.add.begin(), plan.add.end(), [](const SourceFile& f) { return !f.directory; });
  const bool onlyTheCommentChanges = plan.setComment && !plan.newArchive && !plan.keep.empty();
  if (!onlyTheCommentChanges && files > 0 && skipped.size() == static_cast<std::size_t>(files))
    return *skipCode != 0 ? *skipCode : kNothingSelected;
  if (int r = writer.Finish(plan.comment)) return r;
  if (volumeSize > 0 && sink->Disk() == 0) {
    // It all fit in one volume: the set marker becomes the one-segment marker readers expect.
    std::string marker;
    zipfmt::Put32(marker, zipfmt::kSingleSegmentMarker);
    if (int r = sink->Patch(0, 0, marker)) return r;
  }
  if (int r = sink->Commit(old.volumes)) return r;
  progress.Advance(0);
  return 0;
}

std::string RawComment(const Existing& old) { return old.present ? old.directory.end.comment : std::string(); }

}  // namespace

int RunAdd(const ZipCommandBlock& block, const AddRequest& request) {
  const std::string path = ArchivePath(block);
  ArchiveLock lock;
  if (int r = LockArchive(block, path, &lock)) return r;
  Existing old;
  if (int r = LoadExisting(path, &old)) return r;

  Plan plan;
  plan.newArchive = request.newArchive;
  plan.setComment = request.setComment;
  plan.comment = request.setComment ? request.comment : request.newArchive ? std::string() : RawComment(old);
  if (request.items.empty()) {
    if (!request.setComment || request.newArchive) return kNothingSelected;
    if (!old.present) return kNotFound;
    for (const auto& e : old.directory.entries) plan.keep.push_back(&e);
    int skipCode = 0;
    return WritePlan(block, path, old, plan, request.memberOptions, request.volumeSize, kCommentText, &skipCode);
  }
  if (!old.present && request.function != ZipFunction::Add) return kNotFound;

  // Walking a large tree takes a while: the hooks keep running meanwhile.
  ItemOptions itemOptions = request.itemOptions;
  auto lastHook = std::chrono::steady_clock::now();
  itemOptions.onFolder = [&](const std::string& folder) {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastHook < std::chrono::milliseconds(50)) return false;
    lastHook = now;
    return (block.lpMajorStatus && block.lpMajorStatus(kSearchingText, 0, block.lpMajorUserData) != 0) ||
           (block.lpMinorStatus && block.lpMinorStatus(folder.c_str(), 0, block.lpMinorUserData) != 0);
  };
  ItemScan scan = ScanItems(request.items, itemOptions);
  if (scan.stopped) return kStopped;
  for (const LeftOutItem& left : scan.leftOut) WarnUser(block, LeftOutNote(left.path, left.reason));
  int skipCode = scan.missing.empty() && scan.unreadable.empty() ? 0 : scan.missing.empty() ? kCannotOpen : kNotFound;
  std::map<std::string, const zipfmt::CentralEntry*> byName;
  for (const auto& e : old.directory.entries) byName.emplace(e.name, &e);
  std::map<std::string, bool> replaced;
  plan.add.reserve(scan.files.size());
  plan.replaced.reserve(scan.files.size());
  for (auto& f : scan.files) {
    // Never the archive into itself, nor its lock.
    if ((old.present && IsPartOf(old, f.info)) || lock.IsLockFile(f.info.st_dev, f.info.st_ino)) continue;
    const auto it = byName.find(f.name);
    const bool exists = it != byName.end();
    bool take = true;
    if (request.function == ZipFunction::Update) take = !exists || MemberOlder(*it->second, f.info);
    if (request.function == ZipFunction::Freshen) take = exists && MemberOlder(*it->second, f.info);
    if (!take) continue;
    // Replaced, it leaves the kept list; should its file not read, the writer copies it after all.
    if (exists) replaced[f.name] = true;
    plan.replaced.push_back(exists && !request.newArchive ? it->second : nullptr);
    plan.add.push_back(std::move(f));
  }
  if (plan.add.empty()) {
    if ((scan.files.empty() && request.function == ZipFunction::Add) || request.newArchive)
      return skipCode != 0 ? skipCode : kNothingSelected;
    // Nothing newer to take: the archive stays as it is (only the comment may change), and the caller
    // hears that nothing was stored.
    if (!request.setComment || !old.present) return skipCode != 0 ? skipCode : kNothingSelected;
  }
  for (const auto& e : old.directory.entries)
    if (!replaced.count(e.name) && !request.newArchive) plan.keep.push_back(&e);
  if (int r = WritePlan(block, path, old, plan, request.memberOptions, request.volumeSize,
                        plan.add.empty() ? kCommentText : kAddingText, &skipCode))
    return r;
  return skipCode;
}

int RunDelete(const ZipCommandBlock& block) {
  const std::string path = ArchivePath(block);
  const char* list = block.lpszItemList;
  while (list != nullptr && *list == ' ') ++list;
  if (list == nullptr || *list == '\0') return kNothingSelected;  // a blank list would select every member
  UnzipFileSpec spec;
  if (!spec.Parse(list, block.recurseFlag != 0)) return kSyntaxError;
  ArchiveLock lock;
  if (int r = LockArchive(block, path, &lock)) return r;
  Existing old;
  if (int r = LoadExisting(path, &old)) return r;
  if (!old.present) return kNotFound;
  // A folder that goes takes what is in it along.
  std::vector<std::string> folders;
  for (const auto& e : old.directory.entries)
    if (e.IsDirectory() && spec.Matches(e.name)) folders.push_back(e.name.back() == '/' ? e.name : e.name + "/");
  Plan plan;
  plan.comment = RawComment(old);
  for (const auto& e : old.directory.entries) {
    bool hit = spec.Matches(e.name);
    for (const auto& f : folders) hit |= e.name.compare(0, f.size(), f) == 0;
    if (!hit) plan.keep.push_back(&e);
  }
  if (plan.keep.size() == old.directory.entries.size()) return kNothingSelected;
  int skipCode = 0;
  return WritePlan(block, path, old, plan, MemberOptions{}, 0, kDeletingText, &skipCode);
}

}  // namespace zipkit
