// Input side of the LZX decoder: 16-bit little-endian words read most significant bit first, with
// a byte mode for uncompressed blocks. Reading past the input yields zero bits and marks an overrun
// once more than two words of padding have been invented, so a truncated stream fails instead of
// decoding garbage forever.
#pragma once

#include <cstddef>
#include <cstdint>

class CLzxBitReader {
 public:
  CLzxBitReader(const std::uint8_t* data, std::size_t length) : data_(data), length_(length) {}

  bool Overrun() const { return overrun_; }

  std::uint32_t Peek(int count) {
    Ensure(count);
    return static_cast<std::uint32_t>(buffer_ >> (bitCount_ - count)) & ((1u << count) - 1);
  }
  void Skip(int count) { bitCount_ -= count; }
  std::uint32_t Read(int count) {
    if (count == 0) return 0;
    const std::uint32_t value = Peek(count);
    Skip(count);
    return value;
  }

  // Drops the unread rest of the current 16-bit word (frame ends).
  void AlignToWord() { bitCount_ -= bitCount_ & 15; }

  // Leaves bit mode for an uncompressed block: always 1 to 16 bits of padding up to the next word.
  void EnterByteMode() {
    const std::size_t consumedBits = position_ * 8 - static_cast<std::size_t>(bitCount_);
    const std::size_t next = (consumedBits / 16 + 1) * 16;
    position_ = next / 8;
    bitCount_ = 0;
    buffer_ = 0;
    if (position_ > length_) overrun_ = true;
  }
  // Byte mode reads; false when the input ends first.
  bool ReadBytes(std::uint8_t* out, std::size_t count) {
    if (position_ > length_ || length_ - position_ < count) {
      overrun_ = true;
      return false;
    }
    for (std::size_t i = 0; i < count; ++i) out[i] = data_[position_ + i];
    position_ += count;
    return true;
  }
  void SkipByte() { ++position_; }
  // Back to bit mode at the current byte.
  void LeaveByteMode() {
    bitCount_ = 0;
    buffer_ = 0;
  }

 private:
  void Ensure(int count) {
    if (bitCount_ >= count) return;
    // Away from the input's end, the buffer is filled to 48 bits or more at once.
    if (position_ + 8 <= length_) {
      while (bitCount_ <= 48) {
        buffer_ = (buffer_ << 16) | data_[position_] | (static_cast<std::uint32_t>(data_[position_ + 1]) << 8);
        position_ += 2;
        bitCount_ += 16;
      }
      return;
    }
    while (bitCount_ < count) {
      std::uint32_t word = 0;
      if (position_ + 1 < length_) {
        word = data_[position_] | (static_cast<std::uint32_t>(data_[position_ + 1]) << 8);
      } else if (position_ >= length_ + 4) {
        overrun_ = true;
      } else if (position_ < length_) {
        word = data_[position_];
      }
      position_ += 2;
      buffer_ = (buffer_ << 16) | word;
      bitCount_ += 16;
    }
  }

  const std::uint8_t* data_;
  std::size_t length_;
  std::size_t position_ = 0;  // next byte to load
  std::uint64_t buffer_ = 0;
  int bitCount_ = 0;
  bool overrun_ = false;
};
