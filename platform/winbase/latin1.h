// Latin-1 (ISO 8859-1), the text encoding of gzip headers, older tar names and cabinet names, to UTF-8
// and back.
#pragma once

#include <string>
#include <string_view>

std::string Latin1ToUtf8(std::string_view bytes);
// Latin-1 when every character fits, else the UTF-8 text unchanged.
std::string Utf8ToLatin1OrAsIs(const std::string& text);
// Valid UTF-8 stays as it is; anything else is read as Latin-1.
std::string Utf8OrLatin1(std::string_view bytes);
