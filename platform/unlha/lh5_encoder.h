// The -lh5- compressor: LZ77 over an 8 KiB window (matches of 3 to 256 bytes) with blocks of static
// Huffman codes, in the bit layout that every LHA reader decodes. Input arrives in pieces; compressed
// bytes leave through the sink as blocks complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class CLh5Encoder {
 public:
  // The sink answers false to stop (a write failed); the encoder then drops further input.
  using Sink = std::function<bool(const std::uint8_t* data, std::size_t size)>;

  explicit CLh5Encoder(Sink sink);

  bool Write(const std::uint8_t* data, std::size_t size);
  // Codes what is left and flushes the last partial byte; false when the sink failed.
  bool Finish();

 private:
  struct Token {
    std::uint16_t code;      // 0..255 a byte, 256.. a match of code - 253 bytes
    std::uint16_t distance;  // distance - 1 of a match
  };

  void Compress(bool final);
  std::size_t FindMatch(std::size_t pos, std::size_t limit, std::size_t& distance);
  void Insert(std::size_t pos);
  void FlushBlock();
  void PutBits(unsigned count, std::uint32_t value);
  void FlushBytes();

  Sink sink_;
  bool ok_ = true;
  std::vector<std::uint8_t> buffer_;  // history (at most one window) then data not yet coded
  std::size_t next_ = 0;              // first uncoded position in buffer_
  std::vector<std::int32_t> head_;
  std::vector<std::int32_t> chain_;
  std::size_t hashed_ = 0;  // positions below this are in the hash chains
  std::vector<Token> tokens_;
  std::uint32_t bitBuffer_ = 0;
  unsigned bitCount_ = 0;
  std::vector<std::uint8_t> out_;
};
