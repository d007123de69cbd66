// The two ends every member decoder works between: compressed bytes in, plain bytes out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Hands out the member's compressed bytes (already decrypted) in chunks.
class UnzipInput {
 public:
  virtual ~UnzipInput() = default;
  // The next chunk; false at the end of the member's data or when reading failed (failed()).
  virtual bool Next(const unsigned char** data, std::size_t* n) = 0;
  virtual bool failed() const = 0;
};

// Takes the plain bytes; false stops the decoder (write failed, too much data, cancelled).
class UnzipOutput {
 public:
  virtual ~UnzipOutput() = default;
  virtual bool Write(const unsigned char* data, std::size_t n) = 0;
};

enum class DecodeStatus {
  Ok,
  DataError,     // the stream is not valid for its method
  Truncated,     // the data ended before the stream did
  OutputFailed,  // the output refused the bytes
};

// Reads bits least significant first, as every ZIP method stores them. Past the end of the input
// it delivers zero bits; decoders check overrun() in their loops.
class UnzipBitReader {
 public:
  explicit UnzipBitReader(UnzipInput& input) : input_(input) {}

  std::uint32_t Bits(unsigned n) {
    while (count_ < n) Fill();
    std::uint32_t v = static_cast<std::uint32_t>(bits_ & ((1ull << n) - 1));
    bits_ >>= n;
    count_ -= n;
    return v;
  }
  // The next n bits without consuming them (n <= 32).
  std::uint32_t Peek(unsigned n) {
    while (count_ < n) Fill();
    return static_cast<std::uint32_t>(bits_ & ((1ull << n) - 1));
  }
  void Drop(unsigned n) {
    bits_ >>= n;
    count_ -= n;
  }
  void AlignToByte() { Drop(count_ % 8); }
  // After AlignToByte: the next bytes of the input as they stand, at most max of them (max > 0) in
  // *data and *n, first those the bit buffer holds, then runs of the input's chunks. False at the
  // end of the input.
  bool TakeBytes(std::size_t max, const unsigned char** data, std::size_t* n);
  // True once a bit past the real end of the input was consumed (peeking past it is fine).
  bool overrun() const { return overrun_ > count_; }

 private:
  void Fill() {
    if (pos_ == size_) {
      if (!input_.Next(&data_, &size_) || size_ == 0) {
        size_ = pos_ = 0;
        count_ += 8;
        overrun_ += 8;
        return;
      }
      pos_ = 0;
    }
    bits_ |= static_cast<std::uint64_t>(data_[pos_++]) << count_;
    count_ += 8;
  }

  UnzipInput& input_;
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0, pos_ = 0;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
  std::uint32_t overrun_ = 0;
  unsigned char held_[8];  // what TakeBytes hands out of bits_
};

// A history window with a flush to the output: decoders append bytes and copy matches; the window
// keeps the last `window` bytes for back references.
class UnzipHistory {
 public:
  UnzipHistory(UnzipOutput& out, std::size_t window);
  ~UnzipHistory();
  UnzipHistory(const UnzipHistory&) = delete;
  UnzipHistory& operator=(const UnzipHistory&) = delete;

  bool Put(unsigned char c) {
    if (pos_ == capacity_ && !Flush(false)) return false;
    buf_[pos_++] = c;
    ++total_;
    return true;
  }
  // Copies length bytes from distance back; bytes before the start of the stream read as zero
  // when zeroBeforeStart, else the copy is refused (false with dataError()).
  bool Copy(std::size_t distance, std::size_t length, bool zeroBeforeStart);
  // Appends n bytes as they stand (a stored run).
  bool Append(const unsigned char* data, std::size_t n);
  bool Flush(bool final);
  std::uint64_t total() const { return total_; }
  bool dataError() const { return dataError_; }

 private:
  UnzipOutput& out_;
  std::size_t window_;
  std::size_t capacity_;
  std::vector<unsigned char> storage_;  // only when the thread's buffer is taken already
  bool borrowed_ = false;               // buf_ is the thread's buffer
  unsigned char* buf_;
  std::size_t pos_ = 0;      // bytes in buf_
  std::size_t flushed_ = 0;  // bytes of buf_ already written out
  std::uint64_t total_ = 0;
  bool dataError_ = false;
};
