// Decompression of one ARJ member: method 0 (stored), methods 1 to 3 (static Huffman blocks over a
// 26624-byte dictionary) and method 4 (fixed variable-length codes). The decoder reads exactly the
// member's compressed bytes from its source and hands at most the original size to its sink; it
// never trusts a table, length or distance from the stream without checking it first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arj {

inline constexpr std::size_t kDictionarySize = 26624;

// Where the compressed bytes come from. Read answers how many bytes it delivered (fewer at the end).
class CArjByteSource {
 public:
  virtual ~CArjByteSource() = default;
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;
};

// Where the decoded bytes go; false when they could not be written.
class CArjByteSink {
 public:
  virtual ~CArjByteSink() = default;
  virtual bool Write(const std::uint8_t* data, std::size_t count) = 0;
};

enum class DecodeResult {
  kOk,           // original size produced (the caller's CRC check decides whether it is right)
  kCorrupt,      // bad table, distance outside the dictionary, data shorter than the original size
  kWriteFailed,  // the sink refused bytes
  kUnsupported,  // method outside 0 to 4
};

// Decodes one member whose compressed bytes start at the source's current position. Exactly
// compressedSize bytes are taken from the source (fewer only when it runs dry); missing bytes read as
// zero, so truncated data ends in kCorrupt or a CRC mismatch, never in a read past the member.
DecodeResult DecodeEntryData(int method, std::uint32_t compressedSize, std::uint32_t originalSize,
                             CArjByteSource& source, CArjByteSink& sink);

}  // namespace arj
