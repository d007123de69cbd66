// The one rule for every "delete after archiving": a file a person had goes only once the finished
// archive is proven to hold its bytes. The archive is read back after the run, its members decoded, and
// the member of the file's name must decode to the CRC-32 and size of the file as it is when it is
// deleted; a report that an item was done, a size alone, or what the archive's directory says of a
// member proves nothing (an update passes over files whose member is newer, a file may change during
// the run, and a member's data may not be what its entry claims).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct HeldBytes {
  std::uint32_t crc32 = 0;
  std::uint64_t size = 0;
  friend bool operator==(const HeldBytes&, const HeldBytes&) = default;
};

// What a finished archive holds, by member name.
class CArchiveHoldings {
 public:
  void Hold(const std::string& name, HeldBytes bytes) { m_members[name] = bytes; }
  // Null when the archive holds no member of that name (or none whose bytes can be compared).
  const HeldBytes* Find(const std::string& name) const;
  // Folder entries, named with their trailing '/'.
  void HoldFolder(const std::string& name) { m_folders.insert(name); }
  bool HoldsFolder(const std::string& name) const { return m_folders.count(name) != 0; }

 private:
  std::unordered_map<std::string, HeldBytes> m_members;
  std::unordered_set<std::string> m_folders;
};

// The members of a ZIP archive that decode to the CRC-32 their entry gives, decrypted with the password
// when it is one (an AES member of the kind that hides its CRC is held by none), and its folder entries. Nothing
// when the archive's directory does not read to its end.
CArchiveHoldings HeldZipMembers(const std::string& archive, const std::string& password = {});

// The CRC-32 and size of a regular file's bytes (a link to one is followed); false when it cannot be
// read to its end.
bool ReadHeldBytes(const std::string& path, HeldBytes* bytes);

// A file on disk and the member name it was archived under.
struct ArchivedFile {
  std::string path;
  std::string memberName;
};

enum class HeldDeletion {
  kDeleted,
  kNotHeld,     // the archive does not hold the file's bytes (or the file changed while it was read): it stays
  kNotDeleted,  // held, but the file could not be deleted
};

// *error gets the system's reason (errno) when the file could not be deleted.
HeldDeletion DeleteIfHeld(const ArchivedFile& file, const CArchiveHoldings& archive, int* error = nullptr);

// What the deletion of one run's files did with each of them.
struct HeldDeletions {
  std::vector<std::string> deleted;
  std::vector<std::string> kept;    // the archive does not hold its bytes as they are
  std::vector<std::string> linked;  // a link of the run that stays leads to it
  std::vector<std::string> failed;  // held, but it could not be deleted
  int firstFailure = 0;             // the system's reason (errno) for the first of them
};

// The first file that could not be deleted with the system's reason ("/a/b.txt: Permission denied");
// empty when every held file went.
std::string FirstUndeletedText(const HeldDeletions& done);

// Deletes the files of one run that the archive holds. A symbolic link is judged first, by the bytes it
// leads to under its own name, and only the link goes; a file goes only when every link of the run that
// leads to it went, so that no link the person keeps is left leading nowhere.
HeldDeletions DeleteHeldFiles(const std::vector<ArchivedFile>& files, const CArchiveHoldings& archive);

// Removes the run's folders (their paths, and the names the archive would hold them under) that hold
// nothing now, deepest first: those its deletions emptied, and those the archive holds as folder
// entries. A folder that was empty before and that the archive does not hold stays, and so does one
// that holds anything.
void RemoveEmptiedFolders(std::vector<ArchivedFile> folders, const std::vector<std::string>& deleted,
                          const CArchiveHoldings& archive);
