#include "engine/formats/arj/arj_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using arj::DecodeResult;

// MSB-first bit writer for hand-made streams.
class BitWriter {
 public:
  BitWriter& Put(unsigned value, unsigned width) {
    for (unsigned i = width; i-- > 0;) {
      current_ = static_cast<std::uint8_t>(current_ << 1 | ((value >> i) & 1));
      if (++filled_ == 8) Flush();
    }
    return *this;
  }
  std::string Bytes() {
    std::string bytes = bytes_;
    if (filled_ > 0) bytes.push_back(static_cast<char>(current_ << (8 - filled_)));
    return bytes;
  }

 private:
  void Flush() {
    bytes_.push_back(static_cast<char>(current_));
    current_ = 0;
    filled_ = 0;
  }
  std::string bytes_;
  std::uint8_t current_ = 0;
  unsigned filled_ = 0;
};

// Block header whose three tables each hold one code of no bits: every symbol is `symbol`, every
// position class is `positionClass`.
BitWriter& SingleSymbolBlock(BitWriter& bits, unsigned blockSize, unsigned symbol, unsigned positionClass,
                             unsigned lengthCode = 0) {
  return bits.Put(blockSize, 16)
      .Put(0, 5)
      .Put(lengthCode, 5)  // length codes
      .Put(0, 9)
      .Put(symbol, 9)  // symbols
      .Put(0, 5)
      .Put(positionClass, 5);  // positions
}

struct Decoded {
  DecodeResult result;
  std::string output;
};

// Decodes the first compressedSize bytes of stream (all of them unless told) into a string; with
// refuse, the sink takes nothing.
Decoded Decode(int method, const std::string& stream, std::uint32_t originalSize, bool refuse = false,
               std::size_t compressedSize = std::string::npos) {
  const CLhaMemorySource source(stream.data(), stream.size());
  CLhDecoderState state;
  std::string output;
  const auto result =
      arj::DecodeEntryData(method, source, 0, static_cast<std::uint32_t>(std::min(compressedSize, stream.size())),
                           originalSize, state, [&](const std::uint8_t* data, std::size_t count) {
                             if (refuse) return false;
                             output.append(reinterpret_cast<const char*>(data), count);
                             return true;
                           });
  return {result, output};
}

TEST(ArjDecoder, SingleSymbolTablesResolveWithoutBits) {
  BitWriter bits;
  SingleSymbolBlock(bits, 5, 'A', 0);
  const Decoded decoded = Decode(1, bits.Bytes(), 5);
  EXPECT_EQ(decoded.result, DecodeResult::kOk);
  EXPECT_EQ(decoded.output, "AAAAA");
}

TEST(ArjDecoder, Method4LiteralsAndMatch) {
  BitWriter bits;
  for (char c : std::string("abc")) bits.Put(0, 1).Put(static_cast<unsigned char>(c), 8);
  // Length 6 (code 4: width 2 "110", value 1), position 2 (width 9 "0", value 2).
  bits.Put(0b110, 3).Put(1, 2).Put(0, 1).Put(2, 9);
  const Decoded decoded = Decode(4, bits.Bytes(), 9);
  EXPECT_EQ(decoded.result, DecodeResult::kOk);
  EXPECT_EQ(decoded.output, "abcabcabc");
}

TEST(ArjDecoder, StoredCopiesExactlyTheMember) {
  const Decoded decoded = Decode(0, "stored bytes|next member", 12, false, 12);
  EXPECT_EQ(decoded.result, DecodeResult::kOk);
  EXPECT_EQ(decoded.output, "stored bytes");
}

TEST(ArjDecoder, OutputNeverPassesTheOriginalSize) {
  // One block symbol is a 256-byte match; only the 10 bytes the header promises come out.
  BitWriter bits;
  SingleSymbolBlock(bits, 1, 509, 0);
  const Decoded decoded = Decode(2, bits.Bytes(), 10);
  EXPECT_EQ(decoded.result, DecodeResult::kOk);
  EXPECT_EQ(decoded.output, std::string(10, '\0'));
}

TEST(ArjDecoder, HostileStreamsEndTheMemberWithAnError) {
  struct Case {
    const char* what;
    int method;
    std::string stream;
    std::uint32_t originalSize;
    DecodeResult expected;
  };
  BitWriter farPosition;  // class 16 with all extra bits set: 65535, beyond the dictionary
  SingleSymbolBlock(farPosition, 4, 256, 16).Put(0x7FFF, 15);
  BitWriter badSymbol;  // a single symbol outside the alphabet
  badSymbol.Put(1, 16).Put(0, 5).Put(0, 5).Put(0, 9).Put(511, 9);
  BitWriter badLengthCode;  // a single length code outside its alphabet, read for the symbols' lengths
  badLengthCode.Put(1, 16).Put(0, 5).Put(25, 5).Put(5, 9).Put(0, 16);
  BitWriter tooManyLengths;  // 31 small lengths for an alphabet of 19
  tooManyLengths.Put(1, 16).Put(31, 5);
  BitWriter incompleteCode;  // two length codes of length 3 do not fill the code space
  incompleteCode.Put(1, 16).Put(2, 5).Put(3, 3).Put(3, 3).Put(0, 2);
  BitWriter oversubscribed;  // three codes of length 1
  oversubscribed.Put(1, 16).Put(3, 5).Put(1, 3).Put(1, 3).Put(1, 3).Put(0, 2);
  BitWriter longLength;  // a small length above 16 bits
  longLength.Put(1, 16).Put(1, 5).Put(0xFFFF, 16).Put(0xFFFF, 16);
  BitWriter zeroRunPastEnd;  // run of zero lengths beyond 510 symbols
  // Length codes 0 and 1 of 2 bits, 2 of 1 bit ("0"): code 2 then 9 bits gives 20 + 511 zeros.
  zeroRunPastEnd.Put(1, 16).Put(3, 5).Put(2, 3).Put(2, 3).Put(1, 3).Put(0, 2).Put(510, 9).Put(0, 1).Put(0x1FF, 9);
  BitWriter truncated;  // a valid block that ends long before the original size
  SingleSymbolBlock(truncated, 3, 'q', 0);

  const std::vector<Case> cases = {
      {"position beyond the dictionary", 1, farPosition.Bytes(), 8, DecodeResult::kCorrupt},
      {"single symbol outside the alphabet", 1, badSymbol.Bytes(), 8, DecodeResult::kCorrupt},
      {"single length code outside its alphabet, used", 2, badLengthCode.Bytes(), 8, DecodeResult::kCorrupt},
      {"more small lengths than symbols", 2, tooManyLengths.Bytes(), 8, DecodeResult::kCorrupt},
      {"incomplete code", 3, incompleteCode.Bytes(), 8, DecodeResult::kCorrupt},
      {"oversubscribed code", 3, oversubscribed.Bytes(), 8, DecodeResult::kCorrupt},
      {"code length above 16", 1, longLength.Bytes(), 8, DecodeResult::kCorrupt},
      {"zero run past the alphabet", 1, zeroRunPastEnd.Bytes(), 8, DecodeResult::kCorrupt},
      {"data cut short", 1, truncated.Bytes(), 100000, DecodeResult::kCorrupt},
      {"method 4 data cut short", 4, std::string("\x30\x80", 2), 1000, DecodeResult::kCorrupt},
      {"stored sizes disagree", 0, "abc", 5, DecodeResult::kCorrupt},
      {"empty stream", 1, "", 50, DecodeResult::kCorrupt},
      {"unknown method", 7, "abc", 3, DecodeResult::kUnsupported},
  };
  for (const Case& c : cases) {
    const Decoded decoded = Decode(c.method, c.stream, c.originalSize);
    EXPECT_EQ(decoded.result, c.expected) << c.what;
    EXPECT_LE(decoded.output.size(), c.originalSize) << c.what;
  }
}

TEST(ArjDecoder, FailedWriteFailsTheMember) {
  for (int method : {0, 1, 4}) {
    BitWriter bits;
    if (method == 1) SingleSymbolBlock(bits, 8, 'z', 0);
    if (method == 4)
      for (int i = 0; i < 8; ++i) bits.Put(0, 1).Put('z', 8);
    const std::string stream = method == 0 ? std::string("zzzzzzzz") : bits.Bytes();
    EXPECT_EQ(Decode(method, stream, 8, true).result, DecodeResult::kWriteFailed) << "method " << method;
  }
}

}  // namespace
