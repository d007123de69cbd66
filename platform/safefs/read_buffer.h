// A buffer that reads from a file land in, starting at a page.
//
// The kernel copies a file's bytes at a quarter more cost when the buffer lies 1 to 31 bytes past the
// file offset, counted modulo 512 (measured on AMD EPYC: 4,866 reads of 32 KiB from a tar, 61 against
// 48 ms). Reads at 512-byte offsets, as a tar's are, into a buffer that starts a page never meet that;
// a heap address may, by the allocations made before it, and every allocation large enough to be
// mapped lies 16 bytes past its page. The bytes are not cleared: a read writes them first.
#pragma once

#include <cstddef>
#include <memory>

namespace safefs {

class ReadBuffer {
 public:
  ReadBuffer() = default;
  explicit ReadBuffer(std::size_t size) { Resize(size); }

  // Makes room for `size` bytes; what the buffer held is not kept.
  void Resize(std::size_t size);

  unsigned char* data() { return bytes_.get(); }
  const unsigned char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(unsigned char* bytes) const;
  };
  std::unique_ptr<unsigned char[], Free> bytes_;
  std::size_t size_ = 0;
};

}  // namespace safefs
