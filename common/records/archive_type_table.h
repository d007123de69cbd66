// The thirteen archive types the desktop ties to ParvelDesk: their codes (ArchiveType), extensions,
// content types and short names, for the file associations and the ZIP information dialog.
#pragma once

#include <cstdint>

struct ArchiveTypeRow {
  std::uint32_t type;  // 0 ends the table
  const char* extension;
  const char* contentType;
  const char* name;
};

// Thirteen rows and the end row.
extern const ArchiveTypeRow ArchiveTypeTable[14];
