/*
 * Checks the number, time, path and quoting helpers, mostly through tables that pair an input with
 * its exact text. The file time tests use a fixture that fixes the time zone and locale first and
 * then stamps a scratch file with a known moment, because the expected text depends on all three.
 * The file size test works on real files, including one longer than 32 bits can count.
 */
#include "common/utility/utility_kit_text.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "testing/test_env.h"

using namespace CUtilityKit;

TEST(UtilityKitText, FormatThousandsGroupsEveryThreeDigits) {
  const struct {
    long long count;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {999999999, "999,999,999"},
      {1000000000, "1,000,000,000"},
      {5000000000, "5,000,000,000"},
      {9223372036854775807LL, "9,223,372,036,854,775,807"},
      {-1234, "-1,234"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatThousands(c.count), c.text) << c.count;
}

// A whole of 0 counts as 1, so 7 of 0 gives 7000. Values above 1000 are legal results here and are
// not cut.
TEST(UtilityKitText, RatioPerMilleScalesAndStaysExactBeyond4GiB) {
  const struct {
    unsigned long long part, whole;
    unsigned expected;
  } cases[] = {
      {500, 1000, 500},
      {7, 0, 7000},
      {1048576, 2097152, 500},  // scaled by 1024 first
      {0, 0, 0},
      {6000000000ULL, 8000000000ULL, 750},  // a 32-bit product would wrap here
      {8000000000ULL, 8000000000ULL, 1000},
      {1ULL << 62, 1, 4294967295u},  // saturates instead of wrapping
  };
  for (const auto& c : cases) EXPECT_EQ(RatioPerMille(c.part, c.whole), c.expected) << c.part << "/" << c.whole;
}

// Pins the local time zone and the time locale of this test process.
class FileTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    // Has to come after the change of TZ, since it makes the C library read the variable again.
    tzset();
  }
  // A file whose modification time is the given UTC moment.
  std::string FileChangedAt(int year, int month, int day, int hour, int minute) {
    const std::string path = parvel_test::ScratchDir() + "/stamped";
    parvel_test::WriteFile(path, "x");
    struct tm moment = {};
    // struct tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
    moment.tm_year = year - 1900;
    moment.tm_mon = month - 1;
    moment.tm_mday = day;
    moment.tm_hour = hour;
    moment.tm_min = minute;
    // timegm reads the fields as UTC whatever the zone is. The two entries are the access time and
    // the modification time, in that order.
    const struct timespec times[2] = {{timegm(&moment), 0}, {timegm(&moment), 0}};
    // Must come after the write, which would otherwise set the modification time back to the
    // present.
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
  }
};

TEST_F(FileTimeTest, TwelveHourClockWithLocaleWeekday) {
  const struct {
    int hour, minute;
    const char* text;
  } cases[] = {
      {12, 30, "Monday, March  4, 2024, 12:30 PM"}, {0, 5, "Monday, March  4, 2024, 12:05 AM"},
      {13, 5, "Monday, March  4, 2024,  1:05 PM"},  {9, 0, "Monday, March  4, 2024,  9:00 AM"},
      {23, 59, "Monday, March  4, 2024, 11:59 PM"},
  };
  // Each case writes and stamps the same scratch file again, so it has to be formatted before the
  // next one starts.
  for (const auto& c : cases) EXPECT_EQ(FormatFileTime(FileChangedAt(2024, 3, 4, c.hour, c.minute)), c.text);
  // A two-digit day fills its field, while the one-digit hour is still padded with a space.
  EXPECT_EQ(FormatFileTime(FileChangedAt(1999, 12, 31, 8, 7)), "Friday, December 31, 1999,  8:07 AM");
}

TEST_F(FileTimeTest, UnreadableStatusIsNotAvailable) {
  EXPECT_EQ(FormatFileTime(parvel_test::ScratchDir() + "/no-such-file"), "N/A");
  EXPECT_EQ(FormatFileTime(""), "N/A");
}

TEST(UtilityKitText, EndsWithChar) {
  const struct {
    const char* text;
    char character;
    bool expected;
  } cases[] = {
      {"/data/", '/', true}, {"/data", '/', false}, {"\"/data/\"", '/', true}, {"\"/\"", '/', true},
      {"\"\"", '/', false},  {"", '/', false},      {"/data/\"", '/', false},  // a closing quote without an opening one
                                                                               // is just the last character
  };
  for (const auto& c : cases) EXPECT_EQ(EndsWithChar(c.text, c.character), c.expected) << c.text;
}

TEST(UtilityKitText, ShortenPathLeft) {
  const std::string path = "/home/user/docs/a.txt";  // 21 characters
  // The limit covers only the kept characters, here cs/a.txt, so the result is longer than 8 once
  // the dots are added.
  EXPECT_EQ(ShortenPathLeft(path, 8, true), ".../cs/a.txt");
  EXPECT_EQ(ShortenPathLeft(path, 8, false), "...cs/a.txt");
  EXPECT_EQ(ShortenPathLeft(path, 21, true), path);
  EXPECT_EQ(ShortenPathLeft(path, 100, false), path);
  EXPECT_EQ(ShortenPathLeft("", 3, true), "");
  // Characters, not bytes: "é" and "📦" are two and four bytes of UTF-8.
  const std::string utf8 = "/h/\xC3\xA9t\xC3\xA9/\xF0\x9F\x93\xA6.txt";  // 12 characters
  // The five kept characters take eight bytes; a cut by bytes would keep the wrong amount of text.
  EXPECT_EQ(ShortenPathLeft(utf8, 5, true), ".../\xF0\x9F\x93\xA6.txt");
  EXPECT_EQ(ShortenPathLeft(utf8, 8, false), "...t\xC3\xA9/\xF0\x9F\x93\xA6.txt");
  EXPECT_EQ(ShortenPathLeft(utf8, 12, true), utf8);
  // Nothing is kept at a limit of 0, yet the dots still show that something was cut.
  EXPECT_EQ(ShortenPathLeft(utf8, 0, true), ".../");
}

TEST(UtilityKitText, UnquoteAndQuotePath) {
  const struct {
    const char* text;
    const char* unquoted;
    const char* quoted;
  } cases[] = {
      {"\"/my docs/a.zip\"", "/my docs/a.zip", "\"/my docs/a.zip\""},  // already quoted: kept
      {"/plain/path", "/plain/path", "\"/plain/path\""},
      {"ab", "ab", "\"ab\""},  // short names are names too
      {"\"\"", "", "\"\""},
      {"\"open", "open", "\"open"},  // only the quotes are removed, never a letter
      {"", "", "\"\""},
  };
  // Quoting is not always undone by unquoting: a text with only an opening quote passes through
  // QuotePath as it is and loses that quote in Unquote.
  for (const auto& c : cases) {
    EXPECT_EQ(Unquote(c.text), c.unquoted) << c.text;
    EXPECT_EQ(QuotePath(c.text), c.quoted) << c.text;
  }
}

TEST(UtilityKitText, FileExistsAndSize) {
  const std::string folder = parvel_test::MakeDir("sizes");
  const std::string small = folder + "/small";
  parvel_test::WriteFile(small, std::string(1234, 'x'));
  EXPECT_TRUE(FileExists(small));
  EXPECT_TRUE(FileExists(folder));
  EXPECT_FALSE(FileExists(folder + "/missing"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_EQ(GetFileSizeByName(small), 1234u);
  // A folder can be opened for reading too, so the 0 comes from the check for a regular file and
  // not from a failed open.
  EXPECT_EQ(GetFileSizeByName(folder), 0u);
  EXPECT_EQ(GetFileSizeByName(folder + "/missing"), 0u);

  // A sparse file beyond 4 GiB keeps its full length.
  const std::string big = folder + "/big";
  // truncate does not create files, so an empty one has to exist first.
  parvel_test::WriteFile(big, "");
  // Extends the length without writing the data. The value is above 4294967295, so a size held in
  // 32 bits would come out wrong.
  ASSERT_EQ(truncate(big.c_str(), 5000000000LL), 0);
  EXPECT_EQ(GetFileSizeByName(big), 5000000000ULL);
}
