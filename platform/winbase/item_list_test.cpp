#include "platform/winbase/item_list.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

std::string Shown(const ItemList& list) {
  std::string shown;
  for (const ListItem& item : list.items) shown += (item.quoted ? "<" + item.text + ">" : "[" + item.text + "]");
  return shown + (list.unterminatedQuote ? " unterminated" : "");
}

TEST(ParseItemList, OneGrammarForBlankAndCommaLists) {
  const struct {
    const char* text;
    ItemSeparator separator;
    const char* shown;
  } cases[] = {
      {"", ItemSeparator::Blanks, ""},
      {"  a  b ", ItemSeparator::Blanks, "[a][b]"},
      {"  a \t b\r\nc ", ItemSeparator::Blanks, "[a][b][c]"},
      {"\"/x/with blank.txt\" /y/z", ItemSeparator::Blanks, "</x/with blank.txt>[/y/z]"},
      {"\"/d/*.*\" ", ItemSeparator::Blanks, "</d/*.*>"},
      {"\"\"", ItemSeparator::Blanks, ""},
      {"\"\" \"  \"", ItemSeparator::Blanks, "<  >"},
      {"\"a b\"c", ItemSeparator::Blanks, "<a b>[c]"},
      {"say\"hi\".txt", ItemSeparator::Blanks, "[say\"hi\".txt]"},  // a quote inside a name is a character
      {"a \"b c", ItemSeparator::Blanks, "[a]<b c> unterminated"},
      // Inside quotes a doubled quote is one: a name on disk may hold both blanks and quotes.
      {"\"/d/say \"\"hi\"\".txt\" b", ItemSeparator::Blanks, "</d/say \"hi\".txt>[b]"},
      {"\"\"\"\"", ItemSeparator::Blanks, "<\">"},
      {"\"a\"\"", ItemSeparator::Blanks, "<a\"> unterminated"},
      {"\"x \"\"y\"\"\", z", ItemSeparator::CommaBlank, "<x \"y\">[z]"},
      {"a b.txt, c,d.txt,  e ", ItemSeparator::CommaBlank, "[a b.txt][c,d.txt][e]"},
      {"\"x, y\", z", ItemSeparator::CommaBlank, "<x, y>[z]"},
      {", , a, ", ItemSeparator::CommaBlank, "[a]"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(ParseItemList(c.text, c.separator)), c.shown) << c.text;
  EXPECT_EQ(ItemNames("\"a b\" c"), (Names{"a b", "c"}));
}

TEST(FormatItemList, ReadsBackAsTheSameItems) {
  const std::vector<ListItem> items{{"plain", false},  {"with blank", false}, {"*.txt", true},        {"a\tb", false},
                                    {"\"lead", false}, {"say \"hi\"", true},  {"in\"side.txt", false}};
  const std::string text = FormatItemList(items);
  EXPECT_EQ(text, "plain \"with blank\" \"*.txt\" \"a\tb\" \"\"\"lead\" \"say \"\"hi\"\"\" in\"side.txt");
  const ItemList back = ParseItemList(text);
  ASSERT_EQ(back.items.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(back.items[i].text, items[i].text);
}

TEST(AppendListItem, NamesAppendedOneAfterAnotherReadBackWhole) {
  const Names names{"plain", "with blank", "say \"hi\"", "a, b", "line\nbreak", "\"lead", "*.*", ""};
  std::string list;
  for (const std::string& name : names) AppendListItem(list, name);
  EXPECT_TRUE(list.ends_with("\"*.*\" \"\" "));
  const ItemList back = ParseItemList(list);
  EXPECT_FALSE(back.unterminatedQuote);
  // The empty name is an empty item, which the grammar drops.
  ASSERT_EQ(back.items.size(), names.size() - 1);
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    EXPECT_EQ(back.items[i].text, names[i]);
    EXPECT_TRUE(back.items[i].quoted);
  }
}

}  // namespace
