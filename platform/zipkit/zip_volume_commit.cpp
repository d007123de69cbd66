#include "platform/zipkit/zip_volume_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/safefs/atomic_file.h"
#include "platform/safefs/files.h"
#include "platform/safefs/unique_fd.h"
#include "platform/winbase/archive_lock.h"

namespace zipkit {
namespace {

void (*commitProbe)(int step) = nullptr;

// One rename of the commit, by names in the archive's folder.
struct Move {
  std::string from;
  std::string to;
};

// What the journal holds: the old volumes moved aside (to empty placeholders of ours made
// beforehand), then the new volumes put in place, the last one being the switch.
struct Journal {
  std::vector<Move> asides;
  std::vector<Move> places;
};

// Records of three NUL-ended fields ("A" or "P", from, to): names may hold any other byte.
std::string Encode(const Journal& journal) {
  std::string text;
  auto add = [&](const char* kind, const Move& m) {
    text += kind;
    text += '\0';
    text += m.from;
    text += '\0';
    text += m.to;
    text += '\0';
  };
  for (const auto& m : journal.asides) add("A", m);
  for (const auto& m : journal.places) add("P", m);
  return text;
}

bool Decode(const std::string& text, Journal* journal) {
  std::vector<std::string> fields;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\0', at);
    if (end == std::string::npos) return false;
    fields.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (fields.size() % 3 != 0) return false;
  for (std::size_t i = 0; i < fields.size(); i += 3) {
    const Move m{fields[i + 1], fields[i + 2]};
    if (m.from.empty() || m.to.empty() || m.from.find('/') != std::string::npos || m.to.find('/') != std::string::npos)
      return false;
    if (fields[i] == "A" && journal->places.empty())
      journal->asides.push_back(m);
    else if (fields[i] == "P")
      journal->places.push_back(m);
    else
      return false;
  }
  return !journal->places.empty();
}

bool Exists(int folder, const std::string& name) {
  struct stat st {};
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Steps are counted only in a commit (step not null), not in a recovery.
void Probe(int* step) {
  if (step != nullptr && commitProbe != nullptr) commitProbe((*step)++);
}

// The switch was not made: the new volumes already placed go, the old ones come back, and what is
// left of ours is removed. The journal goes before the new volumes' temporaries do, since whether
// they still exist is what tells a placed volume from one not yet placed; should the end not be
// reached, they are stale temporaries that the next update removes.
void Undo(int folder, const Journal& journal, const std::string& journalPath) {
  safefs::Files& files = safefs::CurrentFiles();
  for (std::size_t i = 0; i + 1 < journal.places.size(); ++i)
    if (!Exists(folder, journal.places[i].from)) files.UnlinkAt(folder, journal.places[i].to.c_str(), 0);
  for (const auto& m : journal.asides) {
    if (Exists(folder, m.from))
      files.UnlinkAt(folder, m.to.c_str(), 0);  // never moved: only the placeholder
    else
      files.RenameAt(folder, m.to.c_str(), folder, m.from.c_str());
  }
  files.Fsync(folder);
  files.UnlinkAt(AT_FDCWD, journalPath.c_str(), 0);
  for (const auto& m : journal.places) files.UnlinkAt(folder, m.from.c_str(), 0);
}

// The switch was made: only the old volumes moved aside remain to go.
void Finish(int folder, const Journal& journal, const std::string& journalPath, int* step) {
  safefs::Files& files = safefs::CurrentFiles();
  for (const auto& m : journal.asides) {
    Probe(step);
    files.UnlinkAt(folder, m.to.c_str(), 0);
  }
  Probe(step);
  files.UnlinkAt(AT_FDCWD, journalPath.c_str(), 0);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string VolumeJournalPath(const std::string& archivePath) {
  const std::string archive = ResolvedArchivePath(archivePath);
  return FolderOf(archive) + "/." + LeafOf(archive) + ".set-journal";
}

void SetVolumeCommitProbe(void (*probe)(int step)) { commitProbe = probe; }

int CommitVolumeSet(const std::string& archivePath, const std::vector<std::string>& temporaries,
                    const std::vector<std::string>& finals, const std::vector<std::string>& oldFiles) {
  const std::string leaf = LeafOf(archivePath);
  const safefs::UniqueFd folder(open(FolderOf(archivePath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.Valid()) return errno;
  const int dir = folder.Get();
  Journal journal;
  for (std::size_t i = 0; i < temporaries.size(); ++i) journal.places.push_back({temporaries[i], finals[i]});
  safefs::Files& files = safefs::CurrentFiles();
  auto dropPlaceholders = [&] {
    for (const auto& m : journal.asides) files.UnlinkAt(dir, m.to.c_str(), 0);
  };
  for (const auto& old : oldFiles) {
    if (LeafOf(old) == leaf) continue;  // replaced by the switch itself
    Move aside{LeafOf(old), ""};
    const int fd = safefs::CreateTemporaryFile(dir, leaf, 0600, &aside.to);
    if (fd < 0) {
      const int error = errno;
      dropPlaceholders();
      return error;
    }
    journal.asides.push_back(aside);
    if (files.Close(fd) != 0) {
      const int error = errno;
      dropPlaceholders();
      return error;
    }
  }
  const std::string journalPath = VolumeJournalPath(archivePath);
  if (!safefs::ReplaceFileContents(journalPath, Encode(journal))) {
    const int error = errno;
    dropPlaceholders();
    return error;
  }

  int step = 0;
  auto fail = [&] {
    const int error = errno;
    Undo(dir, journal, journalPath);
    return error;
  };
  for (const auto& m : journal.asides) {
    Probe(&step);
    if (files.RenameAt(dir, m.from.c_str(), dir, m.to.c_str()) != 0) return fail();
  }
  for (std::size_t i = 0; i + 1 < journal.places.size(); ++i) {
    Probe(&step);
    if (files.RenameAt(dir, journal.places[i].from.c_str(), dir, journal.places[i].to.c_str()) != 0) return fail();
  }
  files.Fsync(dir);  // every new volume under its name before the switch can be seen
  Probe(&step);
  const Move& last = journal.places.back();
  if (files.RenameAt(dir, last.from.c_str(), dir, last.to.c_str()) != 0) return fail();
  files.Fsync(dir);
  Finish(dir, journal, journalPath, &step);
  return 0;
}

void RecoverVolumeSet(const std::string& archivePath) {
  const std::string archive = ResolvedArchivePath(archivePath);
  const std::string journalPath = VolumeJournalPath(archive);
  std::ifstream in(journalPath, std::ios::binary);
  if (!in) return;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  Journal journal;
  // The journal is put in place whole before the first rename: one that does not read belongs to
  // nothing that was begun.
  if (!Decode(text, &journal)) {
    safefs::CurrentFiles().UnlinkAt(AT_FDCWD, journalPath.c_str(), 0);
    return;
  }
  const safefs::UniqueFd folder(open(FolderOf(archive).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!folder.Valid()) return;
  if (Exists(folder.Get(), journal.places.back().from)) {
    Undo(folder.Get(), journal, journalPath);
  } else {
    Finish(folder.Get(), journal, journalPath, nullptr);
  }
}

void RecoverVolumeSetBeforeReading(const std::string& archivePath) {
  if (access(VolumeJournalPath(archivePath).c_str(), F_OK) != 0) return;
  ArchiveLock lock;
  if (lock.Acquire(archivePath) == ArchiveLockResult::Held) RecoverVolumeSet(archivePath);
}

}  // namespace zipkit
