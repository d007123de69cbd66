/*
 * Words the dialog's archive line and gathers the folders to open, each once, in the order first
 * reached.
 */
#include "inplace/unzip_series.h"

#include <algorithm>

#include "common/utility/utility_kit_paths.h"

std::string UnZipArchiveLine(const std::string& archive, std::size_t index, std::size_t count) {
  const std::string place = count > 1 ? " " + std::to_string(index + 1) + " of " + std::to_string(count) : "";
  return "ZIP File" + place + ": " + archive;
}

void CUnZipFolders::Add(const std::string& destination) {
  std::string folder = destination;
  if (m_beside) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // The trailing "/" must be gone by now: "/d/a" lies in "/d/".
    folder = CUtilityKit::ExtractFolder(folder);
  }
  if (std::find(m_folders.begin(), m_folders.end(), folder) == m_folders.end()) m_folders.push_back(folder);
}
