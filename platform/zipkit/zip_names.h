// Member names and comments as ZIP stores them: UTF-8 or CP437, and the DOS 8.3 test.
#pragma once

#include <string>
#include <string_view>

namespace zipfmt {

bool IsValidUtf8(std::string_view text);
// Decodes a member name or comment as stored: UTF-8 when the flag says so and it is valid UTF-8,
// else CP437 (plain ASCII is the same in both).
std::string DecodeName(std::string_view raw, bool utf8Flag);
// The same into out, whose buffer a walk over many names keeps.
void DecodeNameInto(std::string_view raw, bool utf8Flag, std::string* out);
// The bytes to store for a name and whether bit 11 must be set: plain ASCII as it is, anything
// else as UTF-8 with the flag.
std::string EncodeName(std::string_view utf8, bool* utf8Flag);

// A name as a message shows it: each control character (a NUL among them, which would end the text)
// written as \xNN.
std::string ShownName(std::string_view name);

// True when the last path element is a DOS 8.3 name: 1-8 characters, optionally a dot and 1-3
// more, of characters a DOS name allows (letter case is not looked at).
bool IsDos83Name(std::string_view name);

}  // namespace zipfmt
