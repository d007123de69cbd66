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
      item.quoted = true;
      bool closed = false;
      for (++i; i < text.size() && !closed; ++i) {
        if (text[i] != '"') {
          item.text += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '"') {
          item.text += '"';
          ++i;
        } else {
          closed = true;
        }
      }
      if (!closed) list.unterminatedQuote = true;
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

std::string QuoteItem(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

void AppendListItem(std::string& list, std::string_view item) {
  list += QuoteItem(item);
  list += ' ';
}

std::string FormatItemList(const std::vector<ListItem>& items) {
  std::string text;
  for (const ListItem& item : items) {
    if (!text.empty()) text += ' ';
    // A quote inside an unquoted item is an ordinary character; only a leading one would open quotes.
    bool plain = !item.quoted && !item.text.starts_with('"');
    for (const char c : item.text) plain = plain && !IsBlank(c);
    text += plain ? item.text : QuoteItem(item.text);
  }
  return text;
}
