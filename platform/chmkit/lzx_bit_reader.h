// Input side of the LZX decoder: 16-bit little-endian words read most significant bit first, with
// a byte mode for uncompressed blocks. Reading past the input yields zero bits and marks an overrun
// once more than two words of padding have been invented, so a truncated stream fails instead of
// decoding garbage forever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

class CLzxBitReader {
 public:
  CLzxBitReader(const std::uint8_t* data, std::size_t length) : data_(data), length_(length) {}

  bool Overrun() const { return overrun_; }

  // count: 1 to 32.
  std::uint32_t Peek(int count) {
    Ensure(count);
    return Show(count);
  }
  // The next count bits of the at least count that Ensure made sure of.
  std::uint32_t Show(int count) const { return static_cast<std::uint32_t>(bits_ >> (64 - count)); }
  void Skip(int count) {
    bits_ <<= count;
    count_ -= count;
  }
  std::uint32_t Read(int count) {
    if (count == 0) return 0;
    const std::uint32_t value = Peek(count);
    Skip(count);
    return value;
  }

  // Drops the unread rest of the current 16-bit word (frame ends).
  void AlignToWord() { Skip(count_ & 15); }

  // Leaves bit mode for an uncompressed block: always 1 to 16 bits of padding up to the next word.
  void EnterByteMode() {
    const std::size_t consumedBits = position_ * 8 - static_cast<std::size_t>(count_);
    const std::size_t next = (consumedBits / 16 + 1) * 16;
    position_ = next / 8;
    count_ = 0;
    bits_ = 0;
    if (position_ > length_) overrun_ = true;
  }
  // Byte mode reads; false when the input ends first.
  bool ReadBytes(std::uint8_t* out, std::size_t count) {
    if (position_ > length_ || length_ - position_ < count) {
      overrun_ = true;
      return false;
    }
    std::memcpy(out, data_ + position_, count);
    position_ += count;
    return true;
  }
  void SkipByte() { ++position_; }
  // Back to bit mode at the current byte.
  void LeaveByteMode() {
    count_ = 0;
    bits_ = 0;
  }

  // At least count bits (up to 32) are held afterwards. The bits are held from the top of bits_
  // down; below the count_ that are taken may lie the first bits of the next word, which a later
  // load puts there again.
  void Ensure(int count) {
    if (count_ >= count) return;
    // Away from the input's end, as many whole words as fit come in one load.
    if (position_ + 8 <= length_) {
      std::uint64_t word;
      std::memcpy(&word, data_ + position_, 8);
      word = __builtin_bswap64(word);  // the first byte on top; then each word's high byte first
      word = ((word >> 8) & 0x00FF00FF00FF00FFull) | ((word & 0x00FF00FF00FF00FFull) << 8);
      bits_ |= word >> count_;
      const int words = (64 - count_) >> 4;
      position_ += 2 * static_cast<std::size_t>(words);
      count_ += 16 * words;
      return;
    }
    EnsureAtTheEnd(count);
  }

 private:
  void EnsureAtTheEnd(int count) {
    while (count_ < count) {
      std::uint32_t word = 0;
      if (position_ + 1 < length_) {
        word = data_[position_] | (static_cast<std::uint32_t>(data_[position_ + 1]) << 8);
      } else if (position_ >= length_ + 4) {
        overrun_ = true;
      } else if (position_ < length_) {
        word = data_[position_];
      }
      position_ += 2;
      bits_ |= static_cast<std::uint64_t>(word) << (48 - count_);
      count_ += 16;
    }
  }

  const std::uint8_t* data_;
  std::size_t length_;
  std::size_t position_ = 0;  // next byte to load
  std::uint64_t bits_ = 0;
  int count_ = 0;
  bool overrun_ = false;
};
