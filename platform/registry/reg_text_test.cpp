/*
 * Checks the text format and the key tree under it through their public functions. Trees are built
 * by hand or parsed from text, then written, read back and compared as text and value by value.
 * Damaged texts must fail with the right line number, and the tree tests cover case-blind names,
 * overwriting and removal. Each test makes its own root or key, so the tests share no state and
 * may run in any order.
 */
#include "platform/registry/reg_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace registry;

namespace {

// Gives the key at the path, making it and its missing parents in root. A bad path is reported but
// does not stop the test.
Key& At(Key& root, const char* path) {
  std::vector<std::string> components;
  EXPECT_TRUE(SplitKeyPath(path, components));
  return MakeKey(root, components);
}

}  // namespace

// The whole text is compared, which fixes the order of sections, the blank lines and the escapes.
// Software and Parvel exist only as parents, yet each must get a section.
TEST(RegText, SmallTreeHasTheEditorsLayout) {
  Key root;
  Key& settings = At(root, "HKEY_CURRENT_USER\\Software\\Parvel\\Settings");
  settings.SetValue("", Value::String("default"));
  // 26 is 0x1a, written in lower case and padded to eight digits.
  settings.SetValue("Runtimes", Value::Dword(26));
  settings.SetValue("Folder", Value::String("/home/ann/\"q\" \\ x"));
  settings.SetValue("State", Value::Binary({0x01, 0xab, 0xff}));
  // The upper keys are there already, so this adds only Empty, which follows Settings in the text.
  At(root, "HKEY_CURRENT_USER\\Software\\Parvel\\Empty");
  EXPECT_EQ(WriteRegText(root),
            "Windows Registry Editor Version 5.00\n"
            "\n[HKEY_CURRENT_USER]\n"
            "\n[HKEY_CURRENT_USER\\Software]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Parvel]\n"
            "\n[HKEY_CURRENT_USER\\Software\\Parvel\\Settings]\n"
            "@=\"default\"\n"
            "\"Runtimes\"=dword:0000001a\n"
            "\"Folder\"=\"/home/ann/\\\"q\\\" \\\\ x\"\n"
            "\"State\"=hex:01,ab,ff\n"
            "\n[HKEY_CURRENT_USER\\Software\\Parvel\\Empty]\n"
            "\n; end of the Parvel settings\n");
}

TEST(RegText, EveryKindOfValueRoundTrips) {
  Key root;
  Key& key = At(root, "HKEY_CURRENT_USER\\Software\\Round");
  std::vector<std::uint8_t> long_bytes;
  // 300 bytes run through all 256 byte values, starting again at 0 after 255, and are long enough
  // to wrap over several lines.
  for (int i = 0; i < 300; ++i) long_bytes.push_back(static_cast<std::uint8_t>(i));
  // Names and texts are full of the syntax's own characters, so a missed escape shows as a parse
  // error or a changed value. The line breaks and the embedded zero force the hex(1) form, where
  // only the added zero may be dropped on reading.
  const NamedValue values[] = {
      {"", Value::String("default text")},
      {"empty", Value::String("")},
      {"quotes and slashes", Value::String("\"\\\\server\\\" ]=@;")},
      {"two lines", Value::String("first\nsecond\r\n\ttab")},
      {"umlaut", Value::String("Gr\xC3\xBC\xC3\x9F"
                               "e \xF0\x9F\x93\xA6")},
      {"trailing zero kept", Value::String(std::string("a\0", 2))},
      {"dword max", Value::Dword(0xFFFFFFFFu)},
      {"dword zero", Value::Dword(0)},
      {"no bytes", Value::Binary({})},
      {"many bytes", Value::Binary(long_bytes)},
      {"=[odd] \"name\"", Value::Dword(7)},
  };
  for (const NamedValue& v : values) key.SetValue(v.name, v.value);
  Value multi;
  // A type without a syntax of its own: it is written as hex(7), and its bytes must come back
  // untouched.
  multi.type = 7;
  multi.bytes = {0x61, 0, 0, 0, 0, 0};
  key.SetValue("multi", multi);
  At(root, "HKEY_CURRENT_USER\\Software\\Round\\Child\\Grandchild");

  const std::string text = WriteRegText(root);
  Key back;
  std::string error;
  ASSERT_TRUE(ParseRegText(text, back, &error)) << error << "\n" << text;
  // Comparing the texts also catches a changed order of keys or values, which lookups by name
  // would miss.
  EXPECT_EQ(WriteRegText(back), text);
  const Key* read = FindKey(back, {"HKEY_CURRENT_USER", "Software", "Round"});
  ASSERT_NE(read, nullptr);
  for (const NamedValue& v : values) {
    const std::optional<Value> got = read->FindValue(v.name);
    // The assertion ends the test before an empty optional is dereferenced.
    ASSERT_TRUE(got) << v.name;
    EXPECT_EQ(*got, v.value) << v.name;
  }
  ASSERT_TRUE(read->FindValue("multi"));
  EXPECT_EQ(*read->FindValue("multi"), multi);
  EXPECT_NE(FindKey(back, {"HKEY_CURRENT_USER", "Software", "Round", "Child", "Grandchild"}), nullptr);
  // Each round measures one line without its break. A wrapped line has at most 78 characters and a
  // backslash, 79 in all.
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << "byte lists wrap like the editor's";
}

TEST(RegText, ReadsWhatTheEditorWrites) {
  // Covers input that WriteRegText does not produce: a byte order mark, CRLF line ends, upper-case
  // hex digits, a comment between header and keys, and a second section for the same key in
  // another case.
  const std::string text =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; exported by hand\r\n"
      "[HKEY_CURRENT_USER\\Software\\Parvel]\r\n"
      "\"Blob\"=hex:00,01,02,\\\r\n"
      "  03,04\r\n"
      "\"Text\"=hex(1):48,00,69,00,00,00\r\n"
      "\"Number\"=dword:0000002A\r\n"
      "\r\n"
      "[hkey_current_user\\software\\PARVEL]\r\n"
      "\"number\"=dword:00000001\r\n"
      "\r\n"
      "; end of the Parvel settings\r\n";
  Key root;
  std::string error;
  ASSERT_TRUE(ParseRegText(text, root, &error)) << error;
  const Key* key = FindKey(root, {"HKEY_CURRENT_USER", "Software", "Parvel"});
  ASSERT_NE(key, nullptr);
  // The second section finds the key made by the first and must not change its spelling.
  EXPECT_EQ(key->name(), "Parvel");
  // Blob, Text and Number: the later "number" replaces a value instead of adding a fourth.
  ASSERT_EQ(key->value_count(), 3u);
  EXPECT_EQ(*key->FindValue("blob"), Value::Binary({0, 1, 2, 3, 4}));
  EXPECT_EQ(*key->FindValue("TEXT"), Value::String("Hi"));
  EXPECT_EQ(*key->FindValue("Number"), Value::Dword(1));  // the later line wins
  EXPECT_EQ(key->ValueNameAt(2), "Number");               // and the first spelling stays
  Key empty;
  // A tree without keys still gets a header and a closing line, so it reads back, unlike an empty
  // text.
  EXPECT_TRUE(ParseRegText(WriteRegText(Key()), empty, &error)) << error;
  EXPECT_TRUE(empty.sub_keys().empty());
}

TEST(RegText, DamagedTextIsRefusedWithItsLine) {
  const struct {
    const char* text;
    const char* error_start;
  } cases[] = {
      {"garbage\n", "line 1:"},
      {"[HKEY_CURRENT_USER\\X]\n", "line 1:"},
      {"REGEDIT4\n\n\"a\"=\"outside\"\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X\n", "line 2:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"open\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=\"t\" junk\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:123456789\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:xyz\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:1,2g\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:100\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex(1):41\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=-\n", "line 3:"},
      {"REGEDIT4\n[-HKEY_CURRENT_USER\\X]\n", "line 2:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\nname=\"x\"\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\" \"x\"\n", "line 3:"},
      {"REGEDIT4\n[]\n", "line 2:"},
      // Cut short: nothing at all, the header alone, or a whole line missing at the end.
      {"", "line 1:"},
      {"\n\n", "line 3:"},
      {"Windows Registry Editor Version 5.00\n", "line 1:"},
      {"REGEDIT4\n\n[HKEY_CURRENT_USER\\X]\n\"a\"=dword:1\n", "line 4:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\"=hex:01,\\\n", "line 3:"},
      {"REGEDIT4\n; end of the Parvel settings\n[HKEY_CURRENT_USER\\X]\n", "line 3:"},
      // Names the store itself would refuse.
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\tb\"=dword:1\n; end of the Parvel settings\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X]\n\"a\\\x01\"=dword:1\n; end of the Parvel settings\n", "line 3:"},
      {"REGEDIT4\n[HKEY_CURRENT_USER\\X\x7f]\n; end of the Parvel settings\n", "line 2:"},
  };
  for (const auto& c : cases) {
    // A fresh tree for each case, since a refused text may leave keys behind.
    Key root;
    std::string error;
    EXPECT_FALSE(ParseRegText(c.text, root, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.text << " -> " << error;
  }
}

TEST(RegTree, NamesMatchIgnoringCaseAndKeepTheirSpelling) {
  Key root;
  Key& first = root.SubKey("Software");
  // Comparing addresses shows that it is the same key, not a second one with an equal name.
  EXPECT_EQ(&root.SubKey("SOFTWARE"), &first);
  EXPECT_EQ(first.name(), "Software");
  first.SetValue("Runtimes", Value::Dword(1));
  // Only the data changes: the count stays 1 and the first spelling remains.
  first.SetValue("RUNTIMES", Value::Dword(2));
  ASSERT_EQ(first.value_count(), 1u);
  EXPECT_EQ(first.ValueNameAt(0), "Runtimes");
  EXPECT_EQ(first.FindValue("runtimes")->number, 2u);
  EXPECT_TRUE(first.RemoveValue("rUnTiMeS"));
  // The value is gone already, so a second removal reports false.
  EXPECT_FALSE(first.RemoveValue("Runtimes"));
  EXPECT_TRUE(root.RemoveSubKey("software"));
  EXPECT_EQ(root.FindSubKey("Software"), nullptr);

  std::vector<std::string> parts;
  // Doubled and trailing separators must not give empty components.
  EXPECT_TRUE(SplitKeyPath("HKEY_CURRENT_USER\\\\Software\\", parts));
  EXPECT_EQ(parts, (std::vector<std::string>{"HKEY_CURRENT_USER", "Software"}));
  EXPECT_FALSE(SplitKeyPath("HKEY_CURRENT_USER\\Bad\nName", parts));
}

TEST(RegTree, LookupsHoldAfterRemovalsInTheMiddle) {
  // Short names live inside their values; a removal that moves the values after it must not leave
  // the index looking at the old places.
  Key key;
  // The values take places 0 to 3. Removing "b" moves "c" to place 1 and "d" to place 2, so an
  // index with the old places would miss them or find the wrong one.
  for (const char* name : {"a", "b", "c", "d"}) key.SetValue(name, Value::String(name));
  key.SubKey("one");
  key.SubKey("two").SetValue("x", Value::Dword(2));
  EXPECT_TRUE(key.RemoveValue("B"));
  EXPECT_TRUE(key.RemoveSubKey("ONE"));
  EXPECT_FALSE(key.FindValue("b"));
  for (const char* name : {"a", "c", "d"}) {
    ASSERT_TRUE(key.FindValue(name)) << name;
    EXPECT_EQ(key.FindValue(name)->text, name);
  }
  // An existing name is overwritten where it is, so "c" stays at place 1 and there are still three
  // values.
  key.SetValue("C", Value::String("again"));
  ASSERT_EQ(key.value_count(), 3u);
  EXPECT_EQ(key.ValueNameAt(1), "c");
  EXPECT_EQ(key.ValueAt(1).text, "again");
  // Removing "one" moved "two" to the front; it must still be found, with its value.
  ASSERT_NE(key.FindSubKey("two"), nullptr);
  EXPECT_EQ(key.FindSubKey("two")->FindValue("x")->number, 2u);
  // A name that was removed comes back as a new key at the end, not at its old place.
  key.SubKey("one");
  EXPECT_EQ(key.sub_keys().back()->name(), "one");
}

TEST(RegText, ValuesReadFromATextOutliveItAndTakeChanges) {
  // Plain values stay views into the text; an escaped name and a byte list over two lines cannot.
  std::string text =
      "Windows Registry Editor Version 5.00\n"
      "\n[HKEY_CURRENT_USER\\K]\n"
      "\"plain\"=\"one\"\n"
      "\"say \\\"hi\\\"\"=dword:00000002\n"
      "\"long\"=hex:01,02,\\\n"
      "  03\n"
      "@=\"default\"\n"
      "\"Last\"=\"four\"\n"
      "\n; end of the Parvel settings\n";
  Key root;
  std::string error;
  ASSERT_TRUE(ParseRegText(text, root, &error)) << error;
  // Written while the caller's text is intact, to compare with after that text is overwritten.
  const std::string written = WriteRegText(root);
  text.assign(text.size(), 'x');  // the tree must not need the caller's text
  Key& key = At(root, "HKEY_CURRENT_USER\\K");
  // key is captured by reference, so each call lists the names as they are then.
  const auto names = [&key] {
    std::vector<std::string> got;
    for (std::size_t place = 0; place < key.value_count(); ++place) got.emplace_back(key.ValueNameAt(place));
    return got;
  };
  // The places follow the lines of the text, whether a value is a view or its own; the empty name
  // is the @ line.
  EXPECT_EQ(names(), (std::vector<std::string>{"plain", "say \"hi\"", "long", "", "Last"}));
  EXPECT_EQ(key.ValueAt(2), Value::Binary({1, 2, 3}));
  EXPECT_EQ(WriteRegText(root), written);

  // Both values were views until now. New data must leave their places and first spellings alone.
  key.SetValue("PLAIN", Value::Dword(7));
  key.SetValue("last", Value::String("five"));
  EXPECT_EQ(names(), (std::vector<std::string>{"plain", "say \"hi\"", "long", "", "Last"}));
  EXPECT_EQ(*key.FindValue("Plain"), Value::Dword(7));
  // Removing values of their own, in the middle and first, moves the others' storage.
  EXPECT_TRUE(key.RemoveValue("plain"));
  EXPECT_TRUE(key.RemoveValue("SAY \"HI\""));
  EXPECT_EQ(names(), (std::vector<std::string>{"long", "", "Last"}));
  // The three left are of different kinds: a joined byte list, a view never changed, and a view
  // that was overwritten.
  const std::pair<const char*, Value> expected[] = {
      {"LONG", Value::Binary({1, 2, 3})}, {"", Value::String("default")}, {"last", Value::String("five")}};
  for (const auto& [name, value] : expected) {
    ASSERT_TRUE(key.FindValue(name)) << name;
    EXPECT_EQ(*key.FindValue(name), value) << name;
  }
}
