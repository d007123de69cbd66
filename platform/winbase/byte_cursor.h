// Little-endian fields of archive headers, read through one bounded cursor: every read checks that
// its bytes are there, and a read past the end fails the cursor instead of reading beyond it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// Loads for code that has already made sure the bytes are there.
inline std::uint16_t LoadLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::uint32_t LoadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::uint64_t LoadLe64(const std::uint8_t* p) {
  return LoadLe32(p) | (static_cast<std::uint64_t>(LoadLe32(p + 4)) << 32);
}

// Reads move the position on. Once a read fails (too few bytes left) the cursor stays failed: every
// later read gives zero or nothing, and Ok() says so, so a parser may read a whole header and check
// once at the end.
class ByteCursor {
 public:
  ByteCursor() = default;
  ByteCursor(const void* data, std::size_t size) : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  explicit ByteCursor(std::span<const std::uint8_t> bytes) : ByteCursor(bytes.data(), bytes.size()) {}

  bool Ok() const { return ok_; }
  std::size_t Position() const { return position_; }
  std::size_t Size() const { return size_; }
  std::size_t Remaining() const { return ok_ ? size_ - position_ : 0; }
  bool Has(std::size_t count) const { return Remaining() >= count; }

  std::uint8_t U8() { return Take(1) ? data_[position_ - 1] : 0; }
  std::uint16_t U16() { return Take(2) ? LoadLe16(data_ + position_ - 2) : 0; }
  std::uint32_t U32() { return Take(4) ? LoadLe32(data_ + position_ - 4) : 0; }
  std::uint64_t U64() { return Take(8) ? LoadLe64(data_ + position_ - 8) : 0; }

  // The next count bytes (empty, and the cursor failed, when fewer are left).
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    return Take(count) ? std::span<const std::uint8_t>(data_ + position_ - count, count)
                       : std::span<const std::uint8_t>();
  }
  std::string_view Text(std::size_t count) {
    const auto bytes = Bytes(count);
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
  }
  bool Skip(std::size_t count) { return Take(count); }
  // Moves to an absolute position within the bytes; a position past the end fails the cursor.
  bool Seek(std::size_t position) {
    if (!ok_ || position > size_) return ok_ = false;
    position_ = position;
    return true;
  }

 private:
  bool Take(std::size_t count) {
    if (!ok_ || size_ - position_ < count) return ok_ = false;
    position_ += count;
    return true;
  }

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t position_ = 0;
  bool ok_ = true;
};
