/*
 * Reads and writes desktop entry files and converts command lines to and from their Exec value.
 * Exec has two layers: QuoteExecArgument quotes single words, then EscapeValue escapes the whole
 * line as a file value; ParseExec peels them off in the opposite order, and mixing that up garbles
 * backslashes. ReadDesktopEntry and WriteDesktopEntry move values as raw text, so escaping is up
 * to their callers, except for Exec, where BuildExec and ParseExec include it.
 */
#include "platform/shell/desktop_entry.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/safefs/atomic_file.h"

namespace shell {
namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

bool IsFieldCode(std::string_view word) { return word.size() == 2 && word[0] == '%' && word[1] != '%'; }

}  // namespace

// An empty argument becomes "", or it would vanish from the line. Otherwise % is doubled first and
// the quotes come last: a$b 5% gives "a\$b 5%%".
std::string QuoteExecArgument(std::string_view argument) {
  std::string doubled;
  for (const char c : argument) {
    doubled.push_back(c);
    if (c == '%') doubled.push_back('%');
  }
  if (!doubled.empty() && doubled.find_first_of(kReserved) == std::string::npos) return doubled;
  std::string quoted = "\"";
  for (const char c : doubled) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

// An argument stays bare only if it equals one of fieldCodes exactly; a %f that is not listed
// there turns into %%f and stays literal text.
std::string BuildExec(const std::vector<std::string>& argv, const std::vector<std::string>& fieldCodes) {
  std::string line;
  for (const std::string& arg : argv) {
    if (!line.empty()) line.push_back(' ');
    const bool code = std::find(fieldCodes.begin(), fieldCodes.end(), arg) != fieldCodes.end();
    line += code ? arg : QuoteExecArgument(arg);
  }
  return EscapeValue(line);
}

// Splits at blanks outside quotes and remembers for each word whether it held a quote, since a
// quoted %f is plain text and a bare one stands for the file.
std::vector<std::string> ParseExec(std::string_view value, const std::string& file) {
  const std::string line = UnescapeValue(value);
  std::vector<std::string> words;
  std::vector<bool> wasQuoted;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  bool anyQuote = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size()) {
        word.push_back(line[++i]);
      } else if (c == '"') {
        quoted = false;
      } else {
        word.push_back(c);
      }
    } else if (c == '"') {
      quoted = inWord = anyQuote = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) {
        words.push_back(word);
        wasQuoted.push_back(anyQuote);
      }
      word.clear();
      inWord = anyQuote = false;
    } else {
      word.push_back(c);
      inWord = true;
    }
  }
  if (inWord) {
    words.push_back(word);
    wasQuoted.push_back(anyQuote);
  }
  std::vector<std::string> argv;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // The four file codes give way to file when there is one; other codes, and these without a
    // file, are dropped rather than passed to the program.
    if (!wasQuoted[i] && IsFieldCode(w)) {
      if ((w == "%f" || w == "%F" || w == "%u" || w == "%U") && !file.empty()) argv.push_back(file);
      continue;
    }
    std::string plain;
    for (std::size_t k = 0; k < w.size(); ++k) {
      if (w[k] == '%' && k + 1 < w.size() && w[k + 1] == '%') ++k;
      plain.push_back(w[k]);
    }
    argv.push_back(plain);
  }
  return argv;
}

std::string EscapeValue(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// An unknown pair such as \; keeps its backslash, and so does a backslash at the very end.
std::string UnescapeValue(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    switch (text[++i]) {
      case 's':
        out.push_back(' ');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case '\\':
        out.push_back('\\');
        break;
      default:
        out.push_back('\\');
        out.push_back(text[i]);
    }
  }
  return out;
}

// Gathers the keys of the [Desktop Entry] group in file order, repeated ones included; a file that
// cannot be opened gives an empty list.
DesktopKeys ReadDesktopEntry(const std::string& path) {
  DesktopKeys keys;
  std::ifstream in(path);
  std::string line;
  bool inGroup = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!inGroup || equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    std::size_t start = equals + 1;
    while (start < line.size() && line[start] == ' ') ++start;
    keys.emplace_back(key, line.substr(start));
  }
  return keys;
}

// The first of repeated keys wins, and a missing key looks the same as an empty value.
std::string FindKey(const DesktopKeys& keys, std::string_view key) {
  for (const auto& [name, value] : keys) {
    if (name == key) return value;
  }
  return std::string();
}

std::string FileUrl(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : path) {
    // isalnum is undefined for negative values, which a signed char holds for bytes from 0x80. A
    // blank, 0x20, becomes %20.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url.push_back(c);
    } else {
      url += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return url;
}

bool ReplaceFile(const std::string& path, const std::string& text, unsigned mode) {
  std::error_code error;
  const std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
  return safefs::ReplaceFileContents(path, text, {static_cast<mode_t>(mode), true});
}

// Values go out as given, so a line break that was not escaped would split the entry's line in
// two.
bool WriteDesktopEntry(const std::string& path, const DesktopKeys& keys, unsigned mode) {
  std::ostringstream text;
  text << "[Desktop Entry]\n";
  for (const auto& [key, value] : keys) text << key << '=' << value << '\n';
  return ReplaceFile(path, text.str(), mode);
}

}  // namespace shell
