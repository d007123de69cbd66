/*
 * Checks the listing's texts against literal expectations, mostly one table row a case, so that a
 * changed letter, space or rounding shows. The encryption cases also compare the class and the AES
 * flag that come with each text. The functions under test keep no state, so the cases stand apart
 * and their order does not matter.
 */
#include "common/zip/zip_listing_text.h"

#include <gtest/gtest.h>

namespace {

TEST(ZipListingText, EncryptionNameAndClassFromTheCipherWord) {
  struct Case {
    std::uint32_t attributes;
    std::uint32_t word;
    const char* text;
    std::int32_t encryptionClass;
    bool aes;
  };
  // The high byte of the word is the cipher and the low byte the key length code: 0x0203 is cipher
  // 2 with code 3, hence AES-2 and 256 bit. Cipher 8 reads "default" even with code 7.
  const Case cases[] = {
      {0x20, 0x0203, "None", 0, false},  // the word means nothing without the encrypted bit
      {kItemEncryptedBit, 0x0000, "Zip 2.04 Compatible", 1, false},
      {kItemEncryptedBit, 0x0101, "wZip AES-1 [128 bit]", 2, true},
      {kItemEncryptedBit, 0x0202, "wZip AES-2 [192 bit]", 2, true},
      {kItemEncryptedBit, 0x0203, "wZip AES-2 [256 bit]", 2, true},
      {kItemEncryptedBit, 0x0807, "AES [default]", 2, true},
      {kItemEncryptedBit, 0x0900, "DES [default]", 0, false},
      {kItemEncryptedBit, 0x0A00, "3DES [112 bit]", 0, false},
      {kItemEncryptedBit, 0x0B00, "3DES [168 bit]", 0, false},
      {kItemEncryptedBit, 0x0C00, "RC2 [before 5.2]", 0, false},
      {kItemEncryptedBit, 0x0D00, "RC2 [5.2 and later]", 0, false},
      {kItemEncryptedBit, 0x0E00, "RC4 [default]", 0, false},
      {kItemEncryptedBit, 0x0300, "Unknown", 0, false},
  };
  for (const Case& c : cases) {
    const ZipEncryptionDescription d = ZipEncryptionFor(c.attributes, c.word);
    EXPECT_EQ(d.text, c.text) << std::hex << c.word;
    EXPECT_EQ(d.encryptionClass, c.encryptionClass) << c.text;
    EXPECT_EQ(d.aes, c.aes) << c.text;
  }
}

TEST(ZipListingText, MethodAttributeAndRatioTexts) {
  EXPECT_STREQ(ZipMethodName(0), "Store");
  EXPECT_STREQ(ZipMethodName(1), "Shrunk");
  EXPECT_STREQ(ZipMethodName(7), "Tokenize");
  EXPECT_STREQ(ZipMethodName(9), "Deflate64");
  EXPECT_STREQ(ZipMethodName(10), "Unknown");
  EXPECT_STREQ(ZipMethodName(99), "Unknown");

  EXPECT_EQ(ZipAttributesText(0), "------  ");
  // 0x3F sets the six low bits, which fill "ASVSHR"; the two named bits add "E" and "L".
  EXPECT_EQ(ZipAttributesText(0x3F | kItemEncryptedBit | kItemNot83NameBit), "ASVSHREL");
  EXPECT_EQ(ZipAttributesText(0x04 | kItemNot83NameBit), "---S-- L");

  struct Ratio {
    std::uint64_t compressed, uncompressed;
    const char* text;
  };
  // 456 of 1000 is 456 per mille, written "45.6%"; the empty member has no size to divide by and
  // must still give a text.
  const Ratio ratios[] = {
      {0, 0, "0.0%"},
      {456, 1000, "45.6%"},
      {1200, 1000, "100.0%"},              // stored data with headers grows; never shown above 100%
      {5ull << 30, 10ull << 30, "50.0%"},  // sizes past 4 GiB
  };
  for (const Ratio& r : ratios) EXPECT_EQ(ZipRatioText(r.compressed, r.uncompressed), r.text) << r.text;
}

}  // namespace
