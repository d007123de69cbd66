#include "platform/winbase/item_list.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the unquoted item starting at start ends.
std::size_t UnquotedEnd(std::string_view text, std::size_t start, ItemSeparator separator) {
  if (separator == ItemSeparator::Blanks) {
    std::size_t end = start;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    return end;
  }
  const std::size_t comma = text.find(", ", start);
  return comma == std::string_view::npos ? text.size() : comma;
}

std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

ItemList ParseItemList(std::string_view text, ItemSeparator separator) {
  ItemList list;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i]) || (separator == ItemSeparator::CommaBlank && text.compare(i, 2, ", ") == 0)) {
      ++i;
      continue;
    }
    ListItem item;
    if (text[i] == '"') {
      const std::size_t close = text.find('"', i + 1);
      if (close == std::string_view::npos) list.unterminatedQuote = true;
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      item.text = std::string(text.substr(i + 1, end - i - 1));
      item.quoted = true;
      i = end + 1;
    } else {
      const std::size_t end = UnquotedEnd(text, i, separator);
      item.text = std::string(TrimmedBlanks(text.substr(i, end - i)));
      i = end;
    }
    if (!item.text.empty()) list.items.push_back(std::move(item));
  }
  return list;
}

std::vector<std::string> ItemNames(std::string_view text, ItemSeparator separator) {
  std::vector<std::string> names;
  for (ListItem& item : ParseItemList(text, separator).items) names.push_back(std::move(item.text));
  return names;
}

std::string FormatItemList(const std::vector<ListItem>& items) {
  std::string text;
  for (const ListItem& item : items) {
    if (!text.empty()) text += ' ';
    bool blank = false;
    for (const char c : item.text) blank = blank || IsBlank(c);
    if (item.quoted || blank) {
      text += '"' + item.text + '"';
    } else {
      text += item.text;
    }
  }
  return text;
}
