// Several ZIPs of one command, extracted one after another in one run of the program: each dialog says
// which of them it is for, and the folders that took their members are opened once, at the end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The UnZIP dialog's line naming its archive: "ZIP File: /d/a.zip", or "ZIP File 2 of 3: /d/b.zip" for
// the second of three (index from 0).
std::string UnZipArchiveLine(const std::string& archive, std::size_t index, std::size_t count);

// The folders to open after the runs, each once, in the order they were reached. In a series of runs
// into folders named after their archives (action 2), each made beside its archive, the folder that
// holds them stands for them.
class CUnZipFolders {
 public:
  CUnZipFolders(int action, std::size_t archiveCount) : m_beside(action == 2 && archiveCount > 1) {}
  // A successful run's destination, with its "/".
  void Add(const std::string& destination);
  const std::vector<std::string>& Folders() const { return m_folders; }

 private:
  bool m_beside;
  std::vector<std::string> m_folders;
};
