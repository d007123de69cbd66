/*
 * Pairs each archive type code with its extension, content type and short name, as constant data
 * for look-ups.
 */
#include "common/records/archive_type_table.h"

// Rows are not in code order (0x1004 precedes 0x1003), so a search walks them until the zero type
// of the last row.
const ArchiveTypeRow ArchiveTypeTable[14] = {
    {0x1000, ".zip", "application/x-zip", "ZIP"}, {0x1002, ".jar", "application/x-jar", "JAR"},
    {0x1008, ".gz", "application/x-gzip", "GZ"},  {0x1004, ".lzh", "application/x-lzh", "LZH"},
    {0x1003, ".lha", "application/x-lha", "LHA"}, {0x1005, ".tar", "application/x-tar", "TAR"},
    {0x1007, ".taz", "application/x-taz", "TAZ"}, {0x1006, ".tgz", "application/x-tgz", "TGZ"},
    {0x1001, ".arj", "application/x-arj", "ARJ"}, {0x1009, ".z", "application/x-z", "Z"},
    {0x1010, ".arc", "application/x-arc", "ARC"}, {0x1011, ".cab", "application/x-cab", "CAB"},
    {0x1012, ".rar", "application/x-rar", "RAR"}, {0, "", "", ""},
};
