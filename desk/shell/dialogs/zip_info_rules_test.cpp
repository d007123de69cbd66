/*
 * Checks the dialog's rules without widgets, through tables of inputs with expected texts and
 * through values on either side of the comment limit.
 */
#include "desk/shell/dialogs/zip_info_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "common/records/archive_records.h"

namespace {

using namespace zip_info;

TEST(ZipInfoRules, FiguresAndHeads) {
  const struct {
    int version;
    const char* text;
  } versions[] = {{20, "2.0"}, {45, "4.5"}, {51, "5.1"}, {63, "6.3"}};
  for (const auto& test : versions) EXPECT_EQ(VersionText(test.version), test.text);

  // The rows cover zero of zero, a padded leading zero, a result capped at 100% and sizes that do
  // not fit in 32 bits.
  const struct {
    std::uint64_t compressed, uncompressed;
    const char* text;
  } ratios[] = {{0, 0, "00.0%"},
                {352, 1000, "35.2%"},
                {50, 1000, "05.0%"},
                {3000, 1000, "100.0%"},
                {1ull << 32, 1ull << 33, "50.0%"}};
  for (const auto& test : ratios) EXPECT_EQ(RatioText(test.compressed, test.uncompressed), test.text);

  // The last row is a type absent from the table: it gets the general heading, no comment heading
  // and no editing.
  const struct {
    std::int32_t type;
    const char* head;
    const char* commentHead;
    bool editable;
  } types[] = {{ArchiveType::ZIP, "ZIP File", "ZIP File Comment", true},
               {ArchiveType::JAR, "JAR File", "JAR File Comment", true},
               {ArchiveType::TAR, "TAR File", "TAR File Comment", false},
               {ArchiveType::GZIP, "GZ File", "GZ File Comment", false},
               {0x2000, "ZIP Archive", "", false}};
  for (const auto& test : types) {
    EXPECT_EQ(HeadText(test.type), test.head);
    EXPECT_EQ(CommentHeadText(test.type), test.commentHead);
    EXPECT_EQ(CommentEditable(test.type), test.editable);
  }
}

TEST(ZipInfoRules, CommentLimitsCountEncodedBytes) {
  EXPECT_EQ(CheckCommentFileSize(0), CommentFile::Empty);
  EXPECT_EQ(CheckCommentFileSize(65535), CommentFile::Usable);
  EXPECT_EQ(CheckCommentFileSize(65536), CommentFile::TooLarge);

  // Two bytes a character: 40,000 of them do not fit, the cut keeps whole characters.
  const QString wide(40000, QChar(0x00E9));
  EXPECT_EQ(CheckComment(wide), CommentCheck::TooLong);
  const QString fitted = FitComment(wide);
  // The limit is odd, so 32,767 two-byte characters fill 65,534 bytes and the last byte stays
  // unused.
  EXPECT_EQ(EncodedComment(fitted).size(), 65534);
  EXPECT_EQ(CheckComment(fitted), CommentCheck::Fits);
  EXPECT_EQ(FitComment("short"), "short");
  // The space after \x06 ends the hex escape; the "a" of "after" directly behind it would be read
  // as another digit.
  EXPECT_EQ(CheckComment(QString::fromLatin1("before PK\x05\x06 after")), CommentCheck::HoldsEndSignature);

  // The explicit length of 15 carries the bytes after the NUL into the array; without it the array
  // would end at the NUL and the cut would go untested.
  EXPECT_EQ(CommentFromFileBytes(QByteArray("line one\0hidden", 15)), "line one");
  EXPECT_EQ(CommentFromFileBytes("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9"));
  // A lone 0xE9 opens a longer UTF-8 sequence that never comes, so the text falls back to Latin-1.
  EXPECT_EQ(CommentFromFileBytes("caf\xe9"), QString::fromLatin1("caf\xe9"));
  EXPECT_EQ(CommentLengthText("", false), "Not present");
  EXPECT_EQ(CommentLengthText("", true), "Not present!");
  EXPECT_EQ(CommentLengthText(QString(1234, 'x'), true), "1,234");
}

}  // namespace
