// Member names between the bytes an LHA header stores and UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// UTF-8 of stored name bytes: kept as they are when the header comes from Unix ('U') and they are
// UTF-8 (or when they are plain ASCII); otherwise Shift_JIS (the code page 932 form) when they decode
// as that, then UTF-8, and code page 437 for anything else.
std::string DecodeLhaText(std::string_view bytes, std::uint8_t osType);

// The bytes an MS-DOS header (levels 0 and 1) stores for a UTF-8 name: ASCII as it is, otherwise
// code page 932, otherwise code page 437; false when the name has no form in either.
bool EncodeDosName(std::string_view utf8, std::string& out);
