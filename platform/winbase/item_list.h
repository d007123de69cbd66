// The lists of names that commands take (file specifications, item lists, name lists), read by one
// grammar:
//   - items are separated by blanks (space, tab, line breaks), or, in a name list, by ", ";
//   - an item that starts with a double quote runs to the next lone double quote: blanks, commas,
//     "*" and "?" inside are part of it, two double quotes in a row stand for one (a name on disk may
//     hold one), the enclosing quotes are not part of it, and the item is marked quoted (what quoting
//     means beyond grouping is the command's business);
//   - a double quote inside an unquoted item is an ordinary character;
//   - blanks around items and empty items ("", "  ") are dropped.
// An unterminated quote takes the rest of the text as the item and is reported, so a command that
// refuses it can.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ListItem {
  std::string text;
  bool quoted = false;
};

enum class ItemSeparator { Blanks, CommaBlank };

struct ItemList {
  std::vector<ListItem> items;
  bool unterminatedQuote = false;
};

ItemList ParseItemList(std::string_view text, ItemSeparator separator = ItemSeparator::Blanks);

// The texts of the items alone.
std::vector<std::string> ItemNames(std::string_view text, ItemSeparator separator = ItemSeparator::Blanks);

// The quoted form of one item, read back whole by ParseItemList whatever it holds.
std::string QuoteItem(std::string_view text);
// One item at the end of a list: quoted and followed by a blank, so that items appended one after
// another read back whole, each as it was (blanks, double quotes, commas, line breaks).
void AppendListItem(std::string& list, std::string_view item);

// The blank-separated form of items, read back the same by ParseItemList: an item is quoted when it
// was, or when it holds a blank or begins with a double quote.
std::string FormatItemList(const std::vector<ListItem>& items);
