// The ARJ decoder on arbitrary streams: first byte the method, next three the original size (up to
// 256 KiB, so that runs stay quick), the rest the compressed bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/formats/arj/arj_decoder.h"

namespace {

class MemorySource : public arj::CArjByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override {
    const std::size_t n = count < size_ - position_ ? count : size_ - position_;
    std::memcpy(buffer, data_ + position_, n);
    position_ += n;
    return n;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

class CountingSink : public arj::CArjByteSink {
 public:
  explicit CountingSink(std::uint32_t limit) : limit_(limit) {}
  bool Write(const std::uint8_t* data, std::size_t count) override {
    if (count == 0) return true;
    written_ += count;
    if (written_ > limit_) std::abort();  // the decoder promised never to pass the original size
    checksum_ ^= data[0] ^ data[count - 1];
    return true;
  }

 private:
  std::uint32_t limit_;
  std::size_t written_ = 0;
  std::uint8_t checksum_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int method = data[0] % 6;
  const std::uint32_t originalSize = static_cast<std::uint32_t>(data[1] | data[2] << 8 | (data[3] & 3) << 16);
  MemorySource source(data + 4, size - 4);
  CountingSink sink(originalSize);
  arj::DecodeEntryData(method, static_cast<std::uint32_t>(size - 4), originalSize, source, sink);
  return 0;
}
