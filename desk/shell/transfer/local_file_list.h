// The local files of an FTP upload: a list of found entries kept in one of five orders.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

constexpr std::uint32_t kLocalFolderAttribute = 0x10;

struct LocalFileEntry {
  std::int32_t tag = 0;
  std::string fullPath;
  std::uint32_t attributes = 0;  // kLocalFolderAttribute for a folder
  std::uint64_t size = 0;
  std::time_t creationTime = 0;  // 0 when the system does not know it
  std::time_t lastAccessTime = 0;
  std::time_t lastWriteTime = 0;
  std::int32_t spare1 = 0;
  std::int32_t spare2 = -1;
  std::int64_t spare3 = 0;
};

// The orders of CLocalFileList::Add.
enum LocalListOrder : int {
  kOrderAppend = 0,
  kOrderSizeAscending = 2,
  kOrderSizeDescending = 3,
  kOrderPathAscending = 4,  // without case
  kOrderPathDescending = 5,
};

class CLocalFileList {
 public:
  void Add(LocalFileEntry entry, int order);
  // Adds the folders below folder (all of them, recursed into when recursive; listed when
  // includeFolders), then the files of folder matching mask. Symbolic links to folders are neither
  // listed nor followed. Returns the number of entries added.
  int FindFiles(const std::string& folder, const std::string& mask, bool recursive, int order, bool includeFolders);

  const std::vector<LocalFileEntry>& Entries() const { return m_entries; }

 private:
  std::vector<LocalFileEntry> m_entries;
};
