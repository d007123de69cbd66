// Input and output ends for the reading side's fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/zipkit/unzip_stream.h"

class FuzzInput : public UnzipInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Next(const unsigned char** data, std::size_t* n) override {
    if (pos_ >= size_) return false;
    *data = data_ + pos_;
    *n = size_ - pos_ < 61 ? size_ - pos_ : 61;  // odd pieces exercise the chunk boundaries
    pos_ += *n;
    return true;
  }
  bool failed() const override { return false; }

 private:
  const std::uint8_t* data_;
  std::size_t size_, pos_ = 0;
};

// Takes at most 8 MiB, so a stream that expands without end stops.
class FuzzOutput : public UnzipOutput {
 public:
  bool Write(const unsigned char*, std::size_t n) override {
    total_ += n;
    return total_ <= (8u << 20);
  }

 private:
  std::size_t total_ = 0;
};
