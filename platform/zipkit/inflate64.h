// Our inflater for ZIP method 9 (Deflate64: a 64 KiB window, length code 285 with 16 extra bits,
// distance codes 30 and 31). With deflate64 false it inflates plain RFC 1951 deflate, which lets
// the tests check it against zlib.
#pragma once

#include <memory>

#include "platform/zipkit/unzip_stream.h"

// Owns what outlives one member: the dynamic blocks' code tables (about 200 KB), made on first
// use. Each worker keeps one for every member it decodes; one decoder runs one stream at a time.
class Deflate64Decoder {
 public:
  Deflate64Decoder();
  ~Deflate64Decoder();
  Deflate64Decoder(const Deflate64Decoder&) = delete;
  Deflate64Decoder& operator=(const Deflate64Decoder&) = delete;

  DecodeStatus Inflate(UnzipInput& in, UnzipOutput& out, bool deflate64);

  struct Tables;

 private:
  std::unique_ptr<Tables> dynamic_;
};
