// Input and output ends for the reading side's fuzz targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/zipkit/unzip_stream.h"
#include "platform/zipkit/zip_format.h"

// The fuzzer's bytes as an archive of one volume.
class FuzzZipSource : public zipfmt::ZipSource {
 public:
  FuzzZipSource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const override {
    if (offset > size_ || n > size_ - offset) return false;
    if (n) std::memcpy(buffer, data_ + offset, n);
    return true;
  }
  bool VolumeStart(std::uint32_t disk, std::uint64_t* start) const override {
    *start = 0;
    return disk == 0;
  }
  std::uint32_t VolumeCount() const override { return 1; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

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
