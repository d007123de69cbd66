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
