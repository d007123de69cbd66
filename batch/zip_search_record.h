// One found ZIP file as the lists show it, and the texts and names made from it: the size text, the
// type text, the date group of its time, and the names of the encoded copies beside it.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

// Filled by the folder scan, the search and dropped files. Sizes and times are 64-bit, so archives
// beyond 4 GiB and times past 2038 keep their values.
struct _ZIP_SEARCH_VECTOR_ITEM {
  std::string m_szZipItemFileName;     // name with extension, no folder
  std::string m_szZipItemFolderName;   // the folder, ending in "/"
  std::string m_szZipItemModified;     // empty: the list formats m_ulZipItemModified
  std::string m_szZipItemDescription;  // ".ZIP Document"
  std::uint64_t m_ulZipItemSize = 0;
  std::int64_t m_ulZipItemModified = 0;  // seconds since 1970 (UTC); 0 when unknown
  std::uint32_t m_ulZipItemAttribute = 0;
  std::uint32_t m_dwItemFileType = 0;

  std::string Path() const { return m_szZipItemFolderName + m_szZipItemFileName; }
};

namespace zip_rows {

// "%sKB" of the size in KiB with thousands separators, a part KiB counted whole, so that only an empty
// file shows "0KB": 1 and 1024 give "1KB", 1025 "2KB", 1,536,000 "1,500KB".
std::string SizeText(std::uint64_t bytes);
// The KiB that SizeText shows.
std::uint64_t SizeInKb(std::uint64_t bytes);
// "%s Document" with the extension, dot included, cut to four characters and upper-cased.
std::string DescriptionOf(const std::string& fileName);
// The record of a file on disk: name, folder, description, size and modification time (0 and 0 when
// the file cannot be read).
_ZIP_SEARCH_VECTOR_ITEM RecordOfFile(const std::string& path);

// The name of the encoded copy of a ZIP: "<zip><extension>", else "<zip>(1)<extension>" and up, the
// first that does not exist. The numbering goes on past 9 so that no existing file is overwritten.
std::string EncodedOutputPath(const std::string& zipPath, const std::string& extension,
                              const std::function<bool(const std::string&)>& exists);

}  // namespace zip_rows
