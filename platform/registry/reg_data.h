// The data of a value line, the part after "=": "text", dword:N, hex:bytes or hex(N):bytes (reg_text.h
// describes the syntax). The tree keeps a value it read as the view of this data in the file's text and
// reads it from there when asked, so checking and reading are two steps here.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry/reg_tree.h"

namespace registry {

// Reads the data into *value, or only checks it when value is null. nullptr when the data is good,
// else why it is not.
const char* ParseValueData(std::string_view data, Value* value);

// The quoted text at the start of rest (a backslash escapes the next character) into *text, or only
// checked when text is null; rest moves past it.
bool ParseQuoted(std::string_view& rest, std::string* text);

bool HasControlCharacters(std::string_view text);

// Without leading blanks and tabs, and without trailing blanks, tabs and carriage returns.
std::string_view Trimmed(std::string_view text);

}  // namespace registry
