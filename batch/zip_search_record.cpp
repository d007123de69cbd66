/*
 * Makes list records for ZIP files and the texts and output names that go with them. RecordOfFile
 * splits the path, derives the type text from the name and adds size and time from the disk;
 * SizeText formats what SizeInKb rounds up.
 */
#include "batch/zip_search_record.h"

#include <sys/stat.h>

#include <cctype>

#include "common/utility/utility_kit_paths.h"
#include "common/utility/utility_kit_text.h"

namespace zip_rows {

// Adding 1023 before dividing could overflow for sizes near the 64-bit limit; the remainder test
// cannot. 1025 gives 1 + 1 = 2.
std::uint64_t SizeInKb(std::uint64_t bytes) { return bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0); }

std::string SizeText(std::uint64_t bytes) {
  return CUtilityKit::FormatThousands(static_cast<std::int64_t>(SizeInKb(bytes))) + "KB";
}

std::string DescriptionOf(const std::string& fileName) {
  std::string extension = CUtilityKit::ExtractFileExt(fileName);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return extension + " Document";
}

_ZIP_SEARCH_VECTOR_ITEM RecordOfFile(const std::string& path) {
  _ZIP_SEARCH_VECTOR_ITEM record;
  record.m_szZipItemFileName = CUtilityKit::ExtractFileName(path);
  record.m_szZipItemFolderName = CUtilityKit::ExtractFolder(path);
  record.m_szZipItemDescription = DescriptionOf(record.m_szZipItemFileName);
  struct stat status {};
  // On failure the record keeps its initial zeros. stat follows links, so a link gets its target's
  // size.
  if (::stat(path.c_str(), &status) == 0) {
    record.m_ulZipItemSize = static_cast<std::uint64_t>(status.st_size);
    record.m_ulZipItemModified = status.st_mtime;
  }
  return record;
}

std::string EncodedOutputPath(const std::string& zipPath, const std::string& extension,
                              const std::function<bool(const std::string&)>& exists) {
  const std::string first = zipPath + extension;
  if (!exists(first)) return first;
  for (int number = 1;; ++number) {
    const std::string candidate = zipPath + "(" + std::to_string(number) + ")" + extension;
    if (!exists(candidate)) return candidate;
  }
}

}  // namespace zip_rows
