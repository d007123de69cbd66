// The ZIP search: a depth-first walk from a folder for files whose names match a pattern, whose size
// lies within the limits, and, when asked, that hold a member whose name matches a second pattern.
// Sizes and limits are 64-bit; links to folders are not entered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "batch/zip_search_record.h"

struct ZipSearchCriteria {
  std::string folder;
  bool recurse = true;
  std::string namePattern = "*.zip";
  std::string containing;     // empty: no member test
  std::uint64_t minimum = 0;  // bytes; 0 means no limit
  std::uint64_t maximum = 0;
};

// A limit typed in KB: the decimal number at the start of the text (after blanks), times 1024; text
// that is not a number counts as 0, that is as no limit.
std::uint64_t SizeLimitFromText(const std::string& text);

struct ZipSearchHooks {
  std::function<void(const _ZIP_SEARCH_VECTOR_ITEM&)> found;
  std::function<void(const std::string& folder, int foundCount)> entering;
  // Asked between entries; true ends the walk.
  std::function<bool()> stop;
};

// 1 when the walk ended normally, -1 when the folder could not be listed or the walk was stopped.
int SearchFolderRecursive(const ZipSearchCriteria& criteria, const ZipSearchHooks& hooks);

// 1 when the archive lists a member whose name (the part after the last "/") matches the pattern.
// The names come from the archive's central directory, so members whose sizes stand in data
// descriptors and Zip64 members count; an archive that cannot be read gives 0.
int ZipContainsMatchingEntry(const std::string& path, const std::string& pattern);
