// Freedesktop desktop entries (.desktop files): the Exec command built from and parsed into argument
// vectors by the desktop entry rules, and entries written whole (a temporary file renamed over the old).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace shell {

// One argument of an Exec line: quoted when it holds a reserved character, with '"', '`', '$' and '\'
// escaped inside the quotes, and '%' doubled. Not yet escaped for the entry's string syntax.
std::string QuoteExecArgument(std::string_view argument);
// The Exec value of an argument vector, as it stands in the file (string escapes applied). Words in
// fieldCodes (such as "%f") are written as they are, unquoted.
std::string BuildExec(const std::vector<std::string>& argv, const std::vector<std::string>& fieldCodes = {});
// The argument vector of an Exec value as it stands in the file. %f %F %u %U become the file (dropped
// when file is empty); %% becomes %; the other field codes are dropped.
std::vector<std::string> ParseExec(std::string_view value, const std::string& file = std::string());

// The entry's string escapes: '\' as "\\", newline "\n", tab "\t", carriage return "\r".
std::string EscapeValue(std::string_view text);
std::string UnescapeValue(std::string_view text);

using DesktopKeys = std::vector<std::pair<std::string, std::string>>;  // key, value as written

// The keys of the "[Desktop Entry]" group of a file; empty when it cannot be read.
DesktopKeys ReadDesktopEntry(const std::string& path);
std::string FindKey(const DesktopKeys& keys, std::string_view key);

// Writes "[Desktop Entry]" with the keys (values already escaped) into path, creating its folders;
// mode is the file's permission bits. False when it cannot be written.
bool WriteDesktopEntry(const std::string& path, const DesktopKeys& keys, unsigned mode = 0644);
// The file:// address of an absolute path, with every byte outside [A-Za-z0-9/._~-] percent-encoded.
std::string FileUrl(std::string_view path);

// Writes the text to path through a temporary file beside it; false on failure.
bool ReplaceFile(const std::string& path, const std::string& text, unsigned mode = 0644);

}  // namespace shell
