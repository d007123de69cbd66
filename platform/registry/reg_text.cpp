#include "platform/registry/reg_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/winbase/bstr.h"

namespace registry {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
constexpr std::string_view kClosingLine = "; end of the Parvel settings";

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexNumber(std::string_view digits, std::uint32_t& number) {
  if (digits.empty() || digits.size() > 8) return false;
  number = 0;
  for (char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    number = number * 16 + static_cast<std::uint32_t>(digit);
  }
  return true;
}

// A quoted text at the start of rest (backslash escapes the next character); rest moves past it.
bool ParseQuoted(std::string_view& rest, std::string& text) {
  if (rest.empty() || rest.front() != '"') return false;
  text.clear();
  std::size_t i = 1;
  while (i < rest.size()) {
    const std::size_t stop = rest.find_first_of("\\\"", i);
    if (stop == std::string_view::npos) return false;
    text.append(rest.substr(i, stop - i));
    if (rest[stop] == '"') {
      rest.remove_prefix(stop + 1);
      return true;
    }
    if (stop + 1 < rest.size()) text += rest[stop + 1];  // an escaped character
    i = stop + 2;
  }
  return false;
}

bool ParseByteList(std::string_view list, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  list = Trimmed(list);
  if (list.empty()) return true;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = list.find(',', start);
    const std::string_view item = Trimmed(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
    std::uint32_t number;
    if (item.size() > 2 || !ParseHexNumber(item, number)) return false;
    bytes.push_back(static_cast<std::uint8_t>(number));
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

bool HasControlCharacters(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return true;
  return false;
}

std::vector<std::uint8_t> Utf16LeBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  for (char16_t unit : Utf8ToUtf16(text)) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

bool TextFromUtf16Le(const std::vector<std::uint8_t>& bytes, std::string& text) {
  if (bytes.size() % 2 != 0) return false;
  std::u16string units;
  for (std::size_t i = 0; i < bytes.size(); i += 2) units += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
  if (!units.empty() && units.back() == 0) units.pop_back();  // the terminating zero, not the text's own
  text = Utf16ToUtf8(units);
  return true;
}

// How many lines there are from pos to the next key line: at most the number of values that follow.
std::size_t LinesBeforeNextKey(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  std::size_t end = text.find("\n[", pos);
  if (end == std::string_view::npos) end = text.size();
  return static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(pos),
                                             text.begin() + static_cast<std::ptrdiff_t>(end), '\n')) + 1;
}

// Parses the data after "=" into value; returns an explanation on failure, nullptr on success.
const char* ParseData(std::string_view data, Value& value) {
  data = Trimmed(data);
  if (!data.empty() && data.front() == '"') {
    std::string text;
    if (!ParseQuoted(data, text)) return "unterminated text";
    if (!Trimmed(data).empty()) return "characters after the closing quote";
    value = Value::String(std::move(text));
    return nullptr;
  }
  if (data.starts_with("dword:")) {
    std::uint32_t number;
    if (!ParseHexNumber(Trimmed(data.substr(6)), number)) return "a DWORD needs one to eight hex digits";
    value = Value::Dword(number);
    return nullptr;
  }
  if (data.starts_with("hex")) {
    std::uint32_t type = kTypeBinary;
    std::string_view rest = data.substr(3);
    if (rest.starts_with("(")) {
      const std::size_t close = rest.find(')');
      if (close == std::string_view::npos || !ParseHexNumber(rest.substr(1, close - 1), type)) return "bad hex(type)";
      rest.remove_prefix(close + 1);
    }
    if (!rest.starts_with(":")) return "missing \":\" after hex";
    std::vector<std::uint8_t> bytes;
    if (!ParseByteList(rest.substr(1), bytes)) return "bad byte list";
    if (type == kTypeString) {
      std::string text;
      if (!TextFromUtf16Le(bytes, text)) return "a hex(1) text needs an even number of bytes";
      value = Value::String(std::move(text));
    } else if (type == kTypeDword && bytes.size() == 4) {
      value = Value::Dword(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
    } else {
      value.type = type;
      value.text.clear();
      value.number = 0;
      value.bytes = std::move(bytes);
    }
    return nullptr;
  }
  if (data == "-") return "value deletions do not belong in a store file";
  return "unknown kind of data";
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + '"';
}

void AppendByteList(std::string& out, std::string line, const std::vector<std::uint8_t>& bytes) {
  constexpr std::size_t kWidth = 78;
  bool first_on_line = true;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char token[4];
    std::snprintf(token, sizeof token, "%02x%s", bytes[i], i + 1 < bytes.size() ? "," : "");
    if (!first_on_line && line.size() + 3 > kWidth) {
      out += line + "\\\n";
      line = "  ";
    }
    line += token;
    first_on_line = false;
  }
  out += line + "\n";
}

void AppendValue(std::string& out, const NamedValue& named) {
  std::string line = named.name.empty() ? std::string("@") : Quoted(named.name);
  line += '=';
  const Value& value = named.value;
  if (value.type == kTypeString && !HasControlCharacters(value.text)) {
    out += line + Quoted(value.text) + "\n";
  } else if (value.type == kTypeString) {
    AppendByteList(out, line + "hex(1):", Utf16LeBytes(value.text));
  } else if (value.type == kTypeDword) {
    char number[16];
    std::snprintf(number, sizeof number, "dword:%08x", value.number);
    out += line + number + "\n";
  } else {
    char prefix[24];
    if (value.type == kTypeBinary) {
      std::snprintf(prefix, sizeof prefix, "hex:");
    } else {
      std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
    }
    AppendByteList(out, line + prefix, value.bytes);
  }
}

void AppendKey(std::string& out, const Key& key, const std::string& path) {
  out += "\n[" + path + "]\n";
  for (const NamedValue& value : key.values()) AppendValue(out, value);
  for (const auto& sub : key.sub_keys()) AppendKey(out, *sub, path + "\\" + sub->name());
}

}  // namespace

bool ParseRegText(std::string_view text, Key& root, std::string* error) {
  const auto fail = [&](int line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
  };
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  bool have_header = false;
  bool closed = false;  // the last line that is not empty is the closing line
  Key* current = nullptr;
  int number = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    const int line_number = ++number;
    if (line.empty()) continue;
    closed = line == kClosingLine;
    if (line.front() == ';') continue;

    if (!have_header) {
      if (line != kHeader && line != kOldHeader) return fail(line_number, "not a registry store file (no header)");
      have_header = true;
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']') return fail(line_number, "key line without \"]\"");
      const std::string_view path = std::string_view(line).substr(1, line.size() - 2);
      if (path.starts_with("-")) return fail(line_number, "key deletions do not belong in a store file");
      std::vector<std::string> components;
      if (!SplitKeyPath(path, components) || components.empty()) return fail(line_number, "bad key name");
      current = &MakeKey(root, components);
      current->ReserveValues(LinesBeforeNextKey(text, pos));
      continue;
    }
    // A byte list may go on over several lines, each but the last ending in a backslash.
    std::string joined;
    while (line.back() == '\\' && pos < text.size() && (line.front() == '"' || line.front() == '@')) {
      end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      if (joined.empty()) joined = line;
      joined.pop_back();
      joined += Trimmed(text.substr(pos, end - pos));
      line = joined;
      pos = end + 1;
      ++number;
    }
    if (!current) return fail(line_number, "value outside of any key");
    std::string_view rest = line;
    std::string name;
    if (rest.front() == '@') {
      rest.remove_prefix(1);
    } else if (!ParseQuoted(rest, name)) {
      return fail(line_number, "a value line must start with @ or a quoted name");
    } else if (HasControlCharacters(name)) {
      return fail(line_number, "a value name with control characters");
    }
    rest = Trimmed(rest);
    if (!rest.starts_with("=")) return fail(line_number, "missing \"=\" after the value name");
    Value value;
    if (const char* why = ParseData(rest.substr(1), value)) return fail(line_number, why);
    current->SetValue(name, std::move(value));
  }
  if (!have_header) return fail(number + 1, "not a registry store file (empty, no header)");
  if (!closed) return fail(number, "the file ends before its closing line (it was cut short)");
  return true;
}

std::string WriteRegText(const Key& root) {
  std::string out(kHeader);
  out += '\n';
  for (const auto& hive : root.sub_keys()) AppendKey(out, *hive, hive->name());
  out += '\n';
  out += kClosingLine;
  out += '\n';
  return out;
}

}  // namespace registry
