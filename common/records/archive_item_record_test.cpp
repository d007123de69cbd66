// The record gives every text back exactly as it was set, whether it keeps the text as numbers or
// stores it, and copies and replaced texts keep the others intact.
#include "common/records/archive_item_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/winbase/bstr.h"

namespace {

using Texts = std::array<std::string, 6>;  // name, method, ratio, attributes, date, encryption

void Set(ArchiveItemRecord& record, const Texts& t) {
  record.SetName(t[0]);
  record.SetMethodText(t[1]);
  record.SetRatioText(t[2]);
  record.SetAttributesText(t[3]);
  record.SetDateTimeText(t[4]);
  record.SetEncryptionText(t[5]);
}

Texts Get(const ArchiveItemRecord& record) {
  return {std::string(record.Name()), record.MethodText(),   record.RatioText(),
          record.AttributesText(),    record.DateTimeText(), record.EncryptionText()};
}

TEST(ArchiveItemRecord, GivesEveryTextBackAsSet) {
  const Texts kRows[] = {
      // the forms kept as numbers
      {"a.txt", "Deflate", "45.6%", "A----REL", "03/04/2024  13:05:09", "None"},
      {"sub/", "Store", "0.0%", "-S----  ", "00/00/1980  00:00:00", "Zip 2.04 Compatible"},
      {"x", "-lh5-", "100.0%", "------E ", "12/31/99 23:59:59", ""},
      {"y", "Best(m5)", "6553.5%", "ASVSHREL", "99/99/2024 99:99:99", ""},
      // near misses of those forms, kept as they are
      {"z", "Weird", "05.0%", "a------", "1/2/2024  01:02:03", "AES [256 bit]"},
      {"w", "deflate", "6553.6%", "RW-r--oR--", "03/04/2024   13:05:09", "none"},
      {"v", "", "1.25%", "     B+1   ", "Mon Jan  2 10:20:30 2021", "wZip AES-2 [256 bit]"},
      {"u", "Stored", "-1.0%", "A----RE", "12/31/-1 23:59:59", ""},
      {"", "Unknown", "1.0", "--------", "03/04/2024  13:05:09x", "None"},
      // a year that needs more than the packed room
      {"t", "Store", "0.1%", "A-------", "01/01/1048576  00:00:00", "None"},
  };
  for (const Texts& row : kRows) {
    ArchiveItemRecord record;
    Set(record, row);
    EXPECT_EQ(Get(record), row) << row[0];
    EXPECT_EQ(record.CrcText(), "") << "no CRC given";
    const ArchiveItemRecord copy = record;
    EXPECT_EQ(Get(copy), row) << row[0];
    ArchiveItemRecord moved = ArchiveItemRecord(record);
    EXPECT_EQ(Get(moved), row) << row[0];
  }
}

TEST(ArchiveItemRecord, ReplacingATextKeepsTheOthers) {
  ArchiveItemRecord record;
  Set(record, {"first/name.txt", "Weird", "05.0%", "odd", "odd date", "AES [128 bit]"});
  record.SetRatioText("12.5%");           // stored -> numbers
  record.SetAttributesText("odder one");  // stored -> stored, another length
  record.SetMethodText("");               // stored -> empty
  record.SetName("a much longer name than the first one.txt");
  EXPECT_EQ(Get(record), (Texts{"a much longer name than the first one.txt", "", "12.5%", "odder one", "odd date",
                                "AES [128 bit]"}));
  record.SetCrc(0x1a2b3c);
  EXPECT_EQ(record.CrcText(), "0x001A2B3C");
  record.SetCrc(0x1234ABCD);
  record.SetAttributesText("A-------");
  record.SetName("");
  EXPECT_EQ(Get(record), (Texts{"", "", "12.5%", "A-------", "odd date", "AES [128 bit]"}));
  EXPECT_EQ(record.CrcText(), "0x1234ABCD");
  ArchiveItemRecord other;
  other = record;
  record.SetDateTimeText("03/04/2024  13:05:09");
  EXPECT_EQ(other.DateTimeText(), "odd date");
  EXPECT_EQ(other.CrcText(), "0x1234ABCD");
  EXPECT_EQ(record.DateTimeText(), "03/04/2024  13:05:09");
  EXPECT_EQ(record.EncryptionText(), "AES [128 bit]");
}

// The list sorts dates and ratios on these keys, taken from the kept numbers, never from a text.
TEST(ArchiveItemRecord, DateAndRatioKeysComeFromTheKeptNumbers) {
  struct Case {
    const char* date;
    std::int64_t dateKey;
    const char* ratio;
    std::int32_t ratioKey;
  };
  const Case kCases[] = {
      {"03/04/2024  05:06:07", 20240304050607, "10.0%", 100},
      {"12/15/26 07:32:29", 20261215073229, "9.5%", 95},
      {"12/15/85 07:32:29", 19851215073229, "100.0%", 1000},
      {"2024-03-04 05:06", -1, "N/A", -1},
      {"", -1, "05.0%", -1},
  };
  for (const Case& c : kCases) {
    ArchiveItemRecord record;
    record.SetDateTimeText(c.date);
    record.SetRatioText(c.ratio);
    EXPECT_EQ(record.DateTimeKey(), c.dateKey) << c.date;
    EXPECT_EQ(record.RatioKey(), c.ratioKey) << c.ratio;
  }
}

// A listing sets the date and the ratio from its numbers; the record must then hold what the texts
// of those numbers would have made it hold, a stored text replaced.
TEST(ArchiveItemRecord, DatesAndRatiosSetAsNumbersEqualTheirTexts) {
  const std::uint16_t kDosWords[] = {0x0000, 0x0021, 0x5863, 0x7FFF, 0x8000, 0xBFFF, 0xFFFF};
  for (const std::uint16_t date : kDosWords) {
    for (const std::uint16_t time : kDosWords) {
      char text[32];
      std::snprintf(text, sizeof text, "%02u/%02u/%04u  %02u:%02u:%02u", (date >> 5) & 15u, date & 31u,
                    ((date >> 9) & 127u) + 1980u, (time >> 11) & 31u, (time >> 5) & 63u, (time & 31u) * 2u);
      ArchiveItemRecord fromText, fromNumbers;
      fromText.SetDateTimeText(text);
      fromNumbers.SetDateTimeText("yesterday");
      fromNumbers.SetZipDateTime(date, time);
      EXPECT_EQ(fromNumbers.DateTimeText(), text);
      EXPECT_EQ(fromNumbers.DateTimeKey(), fromText.DateTimeKey()) << text;
    }
  }
  for (const std::uint32_t perMille : {0u, 5u, 95u, 999u, 1000u, 65535u, 65536u, 1234567u}) {
    const std::string text = std::to_string(perMille / 10) + "." + std::to_string(perMille % 10) + "%";
    ArchiveItemRecord fromText, fromNumbers;
    fromText.SetRatioText(text);
    fromNumbers.SetRatioText("N/A");
    fromNumbers.SetRatioPerMille(perMille);
    EXPECT_EQ(fromNumbers.RatioText(), text);
    EXPECT_EQ(fromNumbers.RatioKey(), fromText.RatioKey()) << text;
  }
}

TEST(ArchiveItemRecord, NamesReadAsTheSystemStringsDid) {
  const std::string kNames[] = {"plain.txt",
                                "\xC3\xBC"
                                "ber/\xE2\x82\xAC.txt",
                                "bad\xFF"
                                "byte",
                                "cut\xC3",
                                "surrogate\xED\xA0\x80"
                                "x",
                                "overlong\xC0\xAF"};
  for (const std::string& name : kNames) {
    ArchiveItemRecord record;
    record.SetName(name);
    EXPECT_EQ(Utf8ToUtf16(record.Name()), Utf8ToUtf16(name));
    EXPECT_EQ(std::string(record.Name()), Utf16ToUtf8(Utf8ToUtf16(name)));
  }
}

// A listing sets each name against the member before it: the members of one folder hold its path
// once between them, and every way of reading a name gives it whole, after copies, after the record
// it was shared with is gone, and after a name of another folder or none is set.
TEST(ArchiveItemRecord, NamesSetAgainstTheOneBeforeShareTheirFolder) {
  const std::string kNames[] = {"top.txt", "a/b/",      "a/b/one.txt", "a/b/two.txt", "a/c\\d.txt", "a/c\\e.txt",
                                "a/b/",    "bad\xFF/x", "bad\xFF/y",   "a/b/three",   "/",          ""};
  std::vector<ArchiveItemRecord> records(std::size(kNames));
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].SetMethodText("Weird");  // a stored text after the name stays intact
    records[i].SetName(kNames[i], records[i == 0 ? 0 : i - 1]);
  }
  EXPECT_EQ(records[2].Folder().data(), records[1].Folder().data());
  EXPECT_EQ(records[3].Folder().data(), records[1].Folder().data());
  EXPECT_EQ(records[5].Folder().data(), records[4].Folder().data());  // "\" does not end the folder part
  EXPECT_EQ(records[8].Folder().data(), records[7].Folder().data());
  EXPECT_NE(records[6].Folder().data(), records[1].Folder().data());  // the same bytes, not beside it
  EXPECT_EQ(records[0].Folder(), "");

  std::vector<ArchiveItemRecord> copies = records;
  records.clear();
  RecordNameReader reader;
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const std::string expected = Utf16ToUtf8(Utf8ToUtf16(kNames[i]));
    EXPECT_EQ(copies[i].Name(), expected) << i;
    EXPECT_EQ(std::string(copies[i].Folder()) + std::string(copies[i].Leaf()), expected) << i;
    EXPECT_EQ(reader.Read(copies[i]), expected) << i;
    EXPECT_EQ(copies[i].MethodText(), "Weird") << i;
  }
  copies[2].SetName("elsewhere/one.txt", copies[1]);
  copies[3].SetName("no/folder/kept.txt");
  EXPECT_EQ(copies[2].Name(), "elsewhere/one.txt");
  EXPECT_EQ(copies[3].Folder(), "");
  EXPECT_EQ(copies[3].Name(), "no/folder/kept.txt");
  EXPECT_EQ(copies[1].Name(), "a/b/");
  EXPECT_EQ(copies[3].MethodText(), "Weird");
}

}  // namespace
