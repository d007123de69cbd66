/*
 * Runs ByteCursor over small arrays, first with reads that use up the bytes exactly, then with
 * requests that go too far. Since a failed cursor never recovers, each way of failing after the
 * first gets a fresh cursor over the same three bytes.
 */
#include "platform/winbase/byte_cursor.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteCursor, ReadsLittleEndianFieldsInOrder) {
  // Fields of 1, 2, 4 and 8 bytes and four letters: 19 bytes, which leaves nothing over.
  const std::uint8_t bytes[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB,
                                0x89, 0x67, 0x45, 0x23, 0x01, 'n',  'a',  'm',  'e'};
  ByteCursor cursor(bytes, sizeof bytes);
  EXPECT_EQ(cursor.U8(), 0x01);
  EXPECT_EQ(cursor.U16(), 0x1234);
  EXPECT_EQ(cursor.U32(), 0x12345678u);
  EXPECT_EQ(cursor.U64(), 0x0123456789ABCDEFull);
  EXPECT_EQ(cursor.Text(4), "name");
  EXPECT_TRUE(cursor.Ok());
  EXPECT_EQ(cursor.Remaining(), 0u);
  EXPECT_EQ(LoadLe32(bytes + 3), 0x12345678u);
}

TEST(ByteCursor, AShortReadFailsAndStaysFailed) {
  const std::uint8_t bytes[] = {0xFF, 0xFF, 0xFF};
  ByteCursor cursor(bytes, sizeof bytes);
  EXPECT_EQ(cursor.U32(), 0u);  // three bytes are not a 32-bit field
  EXPECT_FALSE(cursor.Ok());
  EXPECT_EQ(cursor.U8(), 0u);  // and nothing after it reads, although one byte would fit
  EXPECT_TRUE(cursor.Bytes(1).empty());
  EXPECT_EQ(cursor.Remaining(), 0u);

  ByteCursor skipping(bytes, sizeof bytes);
  // Reaching the very end is still a success; only the step beyond it fails.
  EXPECT_TRUE(skipping.Skip(3));
  EXPECT_TRUE(skipping.Ok());
  EXPECT_FALSE(skipping.Skip(1));
  ByteCursor seeking(bytes, sizeof bytes);
  EXPECT_TRUE(seeking.Seek(2));
  EXPECT_EQ(seeking.U8(), 0xFF);
  EXPECT_FALSE(seeking.Seek(4));
  ByteCursor huge(bytes, sizeof bytes);
  EXPECT_TRUE(huge.Bytes(static_cast<std::size_t>(-1)).empty());  // no wrap-around past the end
  EXPECT_FALSE(huge.Ok());
}

}  // namespace
