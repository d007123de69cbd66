// Turns a file into UU- or XX-encoded text: a short header, the "begin 644" line, one line per 45
// source bytes and the end lines, every line ending in CR LF. The two forms differ only in their
// alphabet and in the words of the header.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// code 307 (0, section count) before the output is made, 309 (bytes encoded, source size) while
// encoding, 308 (section, section count) after the output is closed.
using EncoderCallback = void (*)(std::int32_t code, std::int64_t first, std::int64_t second, const char* sourcePath,
                                 const char* outputPath, void* context);

namespace EncoderCode {
inline constexpr std::int32_t Start = 307;
inline constexpr std::int32_t End = 308;
inline constexpr std::int32_t Progress = 309;
}  // namespace EncoderCode

class CUuXxEncoder {
 public:
  enum Kind { kUU = 1, kXX = 2 };
  static constexpr int kLineBytes = 45;

  CUuXxEncoder(Kind kind, EncoderCallback callback, void* context);

  // 0 when the whole file was written, 1 otherwise (also when a line could not be written).
  int EncodeFileVolumes(const char* sourcePath, const char* outputPath);
  // The line of up to 45 bytes: its length character, four characters per three bytes (the last group
  // padded with zero bytes) and a line feed; returns its length.
  int EncodeLine(const unsigned char* block, char* line, int count) const;

  char Character(int value) const { return alphabet_[value & 63]; }

 private:
  // 1 when the source was read to its end and the end lines were written, 0 when writing failed.
  int EncodeVolumeBody(std::FILE* source, std::FILE* output, const char* sourcePath, const char* outputPath,
                       int section);
  void Report(std::int32_t code, std::int64_t first, std::int64_t second, const char* sourcePath,
              const char* outputPath) const;

  Kind kind_;
  const char* alphabet_;
  EncoderCallback callback_;
  void* context_;
  std::int64_t source_size_ = 0;
  std::int64_t encoded_ = 0;
  int section_count_ = 1;
};

int UUEncodeFile(const char* sourcePath, const char* outputPath, void* context, EncoderCallback callback);
int XXEncodeFile(const char* sourcePath, const char* outputPath, void* context, EncoderCallback callback);
