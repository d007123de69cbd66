#include "platform/zipkit/unzip_stream.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kFlushBlock = 256 * 1024;

// A thread decodes one member at a time: its window and flush block are kept for the next member
// instead of being allocated and cleared for every one.
struct ThreadHistoryBuffer {
  std::vector<unsigned char> bytes;
  bool taken = false;
};
thread_local ThreadHistoryBuffer threadBuffer;

}  // namespace

bool UnzipBitReader::TakeBytes(std::size_t max, const unsigned char** data, std::size_t* n) {
  // Past the end of the input the top of the bit buffer is zero fill, not input.
  const unsigned real = overrun_ >= count_ ? 0 : count_ - overrun_;
  if (real >= 8) {
    std::size_t k = std::min<std::size_t>(max, real / 8);
    for (std::size_t i = 0; i < k; ++i) held_[i] = static_cast<unsigned char>(bits_ >> (8 * i));
    Drop(static_cast<unsigned>(8 * k));
    *data = held_;
    *n = k;
    return true;
  }
  if (overrun_ > 0) return false;
  if (pos_ == size_) {
    if (!input_.Next(&data_, &size_) || size_ == 0) {
      size_ = pos_ = 0;
      return false;
    }
    pos_ = 0;
  }
  *data = data_ + pos_;
  *n = std::min(max, size_ - pos_);
  pos_ += *n;
  return true;
}

// The window starts as zeros, so references before the first byte read zero where the method
// allows them; the flush block behind it is always written before it is read.
UnzipHistory::UnzipHistory(UnzipOutput& out, std::size_t window)
    : out_(out), window_(window), capacity_(window + kFlushBlock), pos_(window), flushed_(window) {
  if (!threadBuffer.taken) {
    threadBuffer.taken = borrowed_ = true;
    if (threadBuffer.bytes.size() < capacity_) threadBuffer.bytes.resize(capacity_);
    buf_ = threadBuffer.bytes.data();
  } else {
    storage_.resize(capacity_);
    buf_ = storage_.data();
  }
  std::memset(buf_, 0, window_);
}

UnzipHistory::~UnzipHistory() {
  if (borrowed_) threadBuffer.taken = false;
}

bool UnzipHistory::Flush(bool final) {
  if (pos_ > flushed_ && !out_.Write(buf_ + flushed_, pos_ - flushed_)) return false;
  flushed_ = pos_;
  if (!final && pos_ > window_) {
    std::memmove(buf_, buf_ + pos_ - window_, window_);
    pos_ = flushed_ = window_;
  }
  return true;
}

bool UnzipHistory::Append(const unsigned char* data, std::size_t n) {
  total_ += n;
  while (n > 0) {
    if (pos_ == capacity_ && !Flush(false)) return false;
    const std::size_t k = std::min(n, capacity_ - pos_);
    std::memcpy(buf_ + pos_, data, k);
    pos_ += k;
    data += k;
    n -= k;
  }
  return true;
}

bool UnzipHistory::Copy(std::size_t distance, std::size_t length, bool zeroBeforeStart) {
  if (distance == 0 || distance > window_ || (!zeroBeforeStart && distance > total_)) {
    dataError_ = true;
    return false;
  }
  total_ += length;
  while (length > 0) {
    if (pos_ == capacity_ && !Flush(false)) return false;
    std::size_t n = std::min(length, capacity_ - pos_);
    unsigned char* dst = buf_ + pos_;
    const unsigned char* src = dst - distance;
    if (distance >= n) {
      std::memcpy(dst, src, n);
    } else {
      for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
    }
    pos_ += n;
    length -= n;
  }
  return true;
}
