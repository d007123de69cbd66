// What a listing shows of one ARJ entry: its record texts and its share of the statistics.
#pragma once

#include <string>

#include "common/records/archive_records.h"
#include "engine/formats/arj/arj_header.h"

// "Stored[m0]" to "Fastest[m4]"; empty for any other method.
std::string ArjMethodText(unsigned method);
// Attribute letters, backup mark, type letter, path mark, method digit, garbled and volume marks.
std::string ArjAttributeText(const arj::CArjHeader& header);
// "%d.%d%%" of the compressed size in thousandths of the original, not capped (stored data that
// grew shows more than 100%).
std::string ArjRatioText(std::uint32_t compressedSize, std::uint32_t originalSize);
// "%02u/%02u/%02u %02u:%02u:%02u" of the modification time in local time, read as MS-DOS date and
// time or, from a UNIX host, as seconds since 1970.
std::string ArjDateTimeText(const arj::CArjHeader& header);
// Directories, and entries of types the reader does not know, are shown as folders.
bool IsArjFolderEntry(const arj::CArjHeader& header);

ArchiveItemRecord MakeArjItemRecord(const arj::CArjHeader& header);
// Counts the entry as a file or a folder (garbled ones as encrypted too) and adds its sizes.
void AddToArjStatistics(const arj::CArjHeader& header, ArchiveInfoRecord& statistics);
// Statistics before the first entry: zero counts, both version fields 21.
ArchiveInfoRecord EmptyArjStatistics();
