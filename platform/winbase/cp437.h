// The OEM code page of ZIP, ARJ and LHA names written without a Unicode flag.
#pragma once

#include <string>
#include <string_view>

// Each byte becomes its code page 437 character, in UTF-8; bytes below 0x80 stay as they are.
std::string Cp437ToUtf8(std::string_view bytes);

// UTF-8 to code page 437; false (and out left partial) when a character has no CP437 form.
bool Utf8ToCp437(std::string_view utf8, std::string& out);
