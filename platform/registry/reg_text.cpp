/*
 * Reads registry export text into a key tree and writes a tree back as such text. ParseRegText
 * goes line by line and puts each value into the key named by the last key line. The header must
 * come before any key or value, and the last line that is not empty must be the closing line.
 * Values on one line with a plain name are stored as views into the shared text, the others as
 * values of their own. Since the closing line is checked last, a refused text can leave root
 * partly filled.
 */
#include "platform/registry/reg_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/registry/reg_data.h"
#include "platform/winbase/bstr.h"

namespace registry {

namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
constexpr std::string_view kClosingLine = "; end of the Parvel settings";

std::vector<std::uint8_t> Utf16LeBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  for (char16_t unit : Utf8ToUtf16(text)) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  // The terminating zero unit, which the reader of hex(1) data takes off again.
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

// How many lines there are from pos to the next key line: at most the number of values that follow.
std::size_t LinesBeforeNextKey(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  std::size_t end = text.find("\n[", pos);
  if (end == std::string_view::npos) end = text.size();
  // The line break at end is not counted, hence the + 1: two value lines before the next key have
  // one break between them and give 2. Blank and comment lines count too, so the result may be too
  // high.
  return static_cast<std::size_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(pos),
                                             text.begin() + static_cast<std::ptrdiff_t>(end), '\n')) +
         1;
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
    // Three characters are room for "ff,". A line thus grows to 78 at most, plus the backslash.
    // The first byte always stays beside the prefix, however long the name is.
    if (!first_on_line && line.size() + 3 > kWidth) {
      out += line + "\\\n";
      // The parser trims these two blanks when it joins the lines.
      line = "  ";
    }
    line += token;
    first_on_line = false;
  }
  out += line + "\n";
}

void AppendValue(std::string& out, std::string_view name, const Value& value) {
  // The value with the empty name is the key's default value, written as @.
  std::string line = name.empty() ? std::string("@") : Quoted(name);
  line += '=';
  // A line break inside quotes would end the value line for the parser, so texts with control
  // characters go out as bytes.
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
  for (std::size_t place = 0; place < key.value_count(); ++place)
    AppendValue(out, key.ValueNameAt(place), key.ValueAt(place));
  // Sub keys come after all the values, because a value line belongs to the nearest key line above
  // it.
  for (const auto& sub : key.sub_keys()) AppendKey(out, *sub, path + "\\" + sub->name());
}

}  // namespace

bool ParseRegText(std::string_view text, Key& root, std::string* error) {
  // The tree keeps views into the text, so it gets a copy that it can share and keep alive.
  return ParseRegText(std::make_shared<const std::string>(text), root, error);
}

bool ParseRegText(const std::shared_ptr<const std::string>& file_text, Key& root, std::string* error) {
  std::string_view text = *file_text;
  const auto fail = [&](int line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
  };
  // The UTF-8 byte order mark would otherwise make the header comparison fail.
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
    // A joined value moves number on, while line_number stays at the value's first line for the
    // error text.
    const int line_number = ++number;
    if (line.empty()) continue;
    // This must come before comments are skipped, as the closing line is itself a comment. A key
    // or value after it makes closed false again.
    closed = line == kClosingLine;
    if (line.front() == ';') continue;

    if (!have_header) {
      if (line != kHeader && line != kOldHeader) return fail(line_number, "not a registry store file (no header)");
      have_header = true;
      continue;
    }
    if (line.front() == '[') {
      // A lone "[" fails here as well, so size() - 2 below cannot wrap around.
      if (line.back() != ']') return fail(line_number, "key line without \"]\"");
      const std::string_view path = std::string_view(line).substr(1, line.size() - 2);
      if (path.starts_with("-")) return fail(line_number, "key deletions do not belong in a store file");
      std::vector<std::string> components;
      if (!SplitKeyPath(path, components) || components.empty()) return fail(line_number, "bad key name");
      // A section may name a key that is there already; its values then go into that same key.
      current = &MakeKey(root, components);
      current->ReserveValues(LinesBeforeNextKey(text, pos));
      continue;
    }
    // A byte list may go on over several lines, each but the last ending in a backslash; such a value
    // is kept as a value of its own, the others as views into the text.
    std::string joined;
    // Each round takes off one backslash and adds the next line. The leading quote or @ stays, so
    // line is never empty when back() is called.
    while (line.back() == '\\' && pos < text.size() && (line.front() == '"' || line.front() == '@')) {
      end = text.find('\n', pos);
      if (end == std::string_view::npos) end = text.size();
      if (joined.empty()) joined = line;
      joined.pop_back();
      joined += Trimmed(text.substr(pos, end - pos));
      // Appending may move the storage of joined, so the view is taken anew each time.
      line = joined;
      pos = end + 1;
      ++number;
    }
    if (!current) return fail(line_number, "value outside of any key");
    std::string_view rest = line;
    std::string_view name;
    std::string unescaped;
    // A joined line lives in a local string, which a lasting view must not refer to.
    bool viewed = joined.empty();
    if (rest.front() == '@') {
      rest.remove_prefix(1);
    } else if (const std::size_t stop = rest.find_first_of("\\\"", 1);
               rest.front() == '"' && stop != std::string_view::npos && rest[stop] == '"') {
      // The first special character after the opening quote is the closing quote, so the name
      // holds no escape and can be a view as it stands.
      name = rest.substr(1, stop - 1);
      rest.remove_prefix(stop + 1);
    } else if (!ParseQuoted(rest, &unescaped)) {
      return fail(line_number, "a value line must start with @ or a quoted name");
    } else {
      // The name had an escape, so its plain form exists only in the local unescaped, not in the
      // file's text.
      name = unescaped;
      viewed = false;
    }
    // Checked after unescaping, so a control character behind a backslash is caught too.
    if (HasControlCharacters(name)) return fail(line_number, "a value name with control characters");
    rest = Trimmed(rest);
    if (!rest.starts_with("=")) return fail(line_number, "missing \"=\" after the value name");
    const std::string_view data = Trimmed(rest.substr(1));
    if (viewed) {
      // Bad data must be refused now, with its line number, since a viewed value is only read when
      // asked for.
      if (const char* why = ParseValueData(data, nullptr)) return fail(line_number, why);
      current->SetViewedValue(file_text, name, data);
    } else {
      Value value;
      if (const char* why = ParseValueData(data, &value)) return fail(line_number, why);
      current->SetValue(name, std::move(value));
    }
  }
  if (!have_header) return fail(number + 1, "not a registry store file (empty, no header)");
  if (!closed) return fail(number, "the file ends before its closing line (it was cut short)");
  return true;
}

std::string WriteRegText(const Key& root) {
  std::string out(kHeader);
  out += '\n';
  // root gets no section of its own; each of its sub keys starts a path.
  for (const auto& hive : root.sub_keys()) AppendKey(out, *hive, hive->name());
  out += '\n';
  out += kClosingLine;
  out += '\n';
  return out;
}

}  // namespace registry
