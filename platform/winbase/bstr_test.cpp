#include "platform/winbase/bstr.h"

#include <gtest/gtest.h>

TEST(BStr, NullIsDistinctFromEmpty) {
  const BStr null;
  const BStr empty = BStr::FromUtf8("");
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(empty.IsNull());
  EXPECT_TRUE(null.IsEmpty());
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_NE(null, empty);
  EXPECT_EQ(null.ToUtf8(), "");
}

TEST(BStr, RoundTripsUtf8) {
  const struct {
    const char* utf8;
    std::size_t units;
  } cases[] = {
      {"plain.txt", 9},
      {"K\xC3\xB6ln/\xC3\xA9t\xC3\xA9.doc", 12},  // two-byte sequences
      {"\xE6\x97\xA5\xE6\x9C\xAC.txt", 6},        // three-byte sequences
      {"\xF0\x9F\x93\xA6 box", 6},                // outside the BMP: a surrogate pair
  };
  for (const auto& c : cases) {
    const BStr text = BStr::FromUtf8(c.utf8);
    EXPECT_EQ(text.Length(), c.units) << c.utf8;
    EXPECT_EQ(text.ToUtf8(), c.utf8);
  }
}

TEST(BStr, MalformedUtf8BecomesReplacementCharacters) {
  const struct {
    std::string input;
    std::u16string expected;
  } cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},                            // invalid lead byte
      {"a\xC3", u"a\uFFFD"},                    // truncated sequence
      {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.input), c.expected);
}

// Names are kept as their system strings read them: well-formed text as it is (and not copied), every
// byte of a malformed sequence as U+FFFD, so that the listing and the records agree.
TEST(BStr, NormalisedUtf8ReadsAsTheSystemStringDoes) {
  const std::string wellFormed[] = {"", "plain.txt",
                                    "Gr\xC3\xBC\xC3\x9F"
                                    "e/\xE2\x98\x83 \xF0\x9F\x98\x80.txt",
                                    "kept \xEF\xBF\xBD"};
  for (const std::string& text : wellFormed) {
    std::string storage;
    const std::string_view got = NormalisedUtf8(text, storage);
    EXPECT_EQ(got, text);
    EXPECT_EQ(got.data(), text.data());
    EXPECT_EQ(IsAscii(text), text.find_first_of("\x80\xC3\xE2\xEF\xF0") == std::string::npos);
  }
  const struct {
    std::string input, expected;
  } malformed[] = {
      {"a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"x\xED\xA0\x80", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC3\xBC\xC3", "\xC3\xBC\xEF\xBF\xBD"},
  };
  for (const auto& c : malformed) {
    std::string storage;
    EXPECT_EQ(NormalisedUtf8(c.input, storage), c.expected);
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(c.input)), c.expected);
  }
}

// Read a word at a time, with the end read as one word that overlaps the bytes before it.
TEST(BStr, FirstNonAsciiFindsTheByteWhereverItStands) {
  for (std::size_t length = 0; length <= 20; ++length) {
    for (std::size_t high = 0; high <= length; ++high) {
      std::string text(length, 'a');
      if (high < length) text[high] = '\xC3';
      for (std::size_t from = 0; from <= length; ++from)
        EXPECT_EQ(FirstNonAscii(text, from), from <= high ? high : length) << length << " " << high << " " << from;
    }
  }
}

TEST(BStr, LoneSurrogateEncodesAsReplacement) {
  const std::u16string lone = {u'a', static_cast<char16_t>(0xD800), u'b'};
  EXPECT_EQ(Utf16ToUtf8(lone),
            "a\xEF\xBF\xBD"
            "b");
}
