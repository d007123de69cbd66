/*
 * Encodes a file in one pass as a single section, through a stdio stream over an atomic target.
 * EncodeFileVolumes measures the source, writes the header and has EncodeVolumeBody read blocks of
 * 45 bytes, which EncodeLine turns into text. The target is committed only after the body was
 * written and the stream closed without error. The callback hears of the start, the progress and,
 * after the commit, the end; a failure is told by the return value alone.
 */
#include "batch/uu_xx_encoder.h"

#include <cinttypes>
#include <cstring>
#include <memory>

#include "common/utility/utility_kit_paths.h"
#include "platform/safefs/atomic_file.h"
#include "platform/safefs/atomic_stream.h"

namespace {

// Value 0 is the backtick so that no line carries trailing blanks that mail could strip.
constexpr char kUuAlphabet[] = "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_";
// Each alphabet has 64 characters, indexed by a six-bit value. Value 45, the length of a full
// line, is 'M' in UU and 'h' in XX.
constexpr char kXxAlphabet[] = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::int64_t kProgressStep = 10240;

// Drops fclose's result, which is good enough for the source and for early returns. On the main
// path the output is released from its pointer and closed by hand, because there the result
// decides success.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool WriteText(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// The texts are given with bare line feeds; the file keeps the CR LF line ends of a DOS text file.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Cuts the text at 1023 characters. The values go to snprintf unchecked, so their types must match
// the format, as with PRId64 for the sizes.
std::string Format(const char* format, auto... values) {
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

}  // namespace

CUuXxEncoder::CUuXxEncoder(Kind kind, EncoderCallback callback, void* context)
    : kind_(kind), alphabet_(kind == kUU ? kUuAlphabet : kXxAlphabet), callback_(callback), context_(context) {}

void CUuXxEncoder::Report(std::int32_t code, std::int64_t first, std::int64_t second, const char* sourcePath,
                          const char* outputPath) const {
  if (callback_) callback_(code, first, second, sourcePath, outputPath, context_);
}

// Needs count from 0 to 45 and room for 62 characters; no ending zero is written. The length is 2
// plus 4 for each started group of three: 1 byte gives 6, 45 give 62. In UU the bytes 67, 97, 116
// split into 16, 54, 5, 52 and give "#0V%T".
int CUuXxEncoder::EncodeLine(const unsigned char* block, char* line, int count) const {
  unsigned char padded[kLineBytes + 2] = {};
  // Only count bytes are copied: after a short read the caller's block still holds bytes of the
  // line before, and the padding must be zeros.
  std::memcpy(padded, block, static_cast<std::size_t>(count));
  int length = 0;
  line[length++] = Character(count);
  for (int i = 0; i < count; i += 3) {
    const unsigned b0 = padded[i], b1 = padded[i + 1], b2 = padded[i + 2];
    line[length++] = Character(b0 >> 2);
    line[length++] = Character(((b0 & 3) << 4) | (b1 >> 4));
    line[length++] = Character(((b1 & 15) << 2) | (b2 >> 6));
    line[length++] = Character(b2 & 63);
  }
  line[length++] = '\n';
  return length;
}

int CUuXxEncoder::EncodeFileVolumes(const char* sourcePath, const char* outputPath) {
  if (!sourcePath || !outputPath || !*outputPath) return 1;
  File source(std::fopen(sourcePath, "rb"));
  if (!source) return 1;
  if (std::fseek(source.get(), 0, SEEK_END) != 0) return 1;
  // The size is taken by seeking to the end, so the source must be seekable; the seek back to 0
  // lets the body read from the start.
  source_size_ = ftello(source.get());
  if (source_size_ < 0 || std::fseek(source.get(), 0, SEEK_SET) != 0) return 1;

  Report(EncoderCode::Start, 0, section_count_, sourcePath, outputPath);
  // The encoded file appears whole or not at all: a failure keeps whatever stood under the name.
  safefs::AtomicFile target;
  if (!target.Open(outputPath)) return 1;
  File output(safefs::OpenAtomicStream(target));
  if (!output) return 1;

  const std::string name = CUtilityKit::ExtractFileName(sourcePath);
  const char* word = kind_ == kUU ? "UU" : "XX";
  // Divides first, so it counts whole steps only: 10239 bytes give 0, 10240 give 14336 and 300000
  // give 29 * 14336 = 415744.
  const std::int64_t estimate = source_size_ / kProgressStep * 14 * 1024;
  const std::string header = Format("\n Parvel Quendar %sEncoding Engine, v3.1\n", word) +
                             Format("\n Section %d of %d, file '%s'\n", 1, section_count_, name.c_str()) +
                             Format("\n Original:  %" PRId64, source_size_) +
                             Format("\n %sEncoded: %" PRId64 "(aprox.)\n\n", word, estimate);
  bool written = WriteText(output.get(), WithCrLf(header));
  if (written) written = EncodeVolumeBody(source.get(), output.get(), sourcePath, outputPath, 1) == 1;
  // A full disk often shows only when the buffer is flushed.
  if (std::fclose(output.release()) != 0) written = false;
  // Commit is skipped when anything failed, and comes after fclose because until then bytes may
  // still wait in the stream's buffer.
  if (!written || !target.Commit()) return 1;
  Report(EncoderCode::End, 1, section_count_, sourcePath, outputPath);
  return 0;
}

int CUuXxEncoder::EncodeVolumeBody(std::FILE* source, std::FILE* output, const char* sourcePath, const char* outputPath,
                                   int) {
  const std::string name = CUtilityKit::ExtractFileName(sourcePath);
  if (!WriteText(output, WithCrLf(Format("begin 644 %s\n", name.c_str())))) return 0;
  encoded_ = 0;
  unsigned char block[kLineBytes];
  char line[2 * kLineBytes];
  std::size_t count = std::fread(block, 1, kLineBytes, source);
  while (count > 0) {
    const int length = EncodeLine(block, line, static_cast<int>(count));
    // The line feed moves one place on to make room for the CR, so length + 1 bytes are written:
    // 63 for a full line, which the 90-byte buffer holds.
    line[length - 1] = '\r';
    line[length] = '\n';
    if (std::fwrite(line, 1, static_cast<std::size_t>(length) + 1, output) != static_cast<std::size_t>(length) + 1)
      return 0;
    // encoded_ grows by 45, so after 0 a full line next meets a multiple of 10240 at 92160. That
    // value is reported twice, below and again here if more data follows; receivers must accept
    // repeats.
    if (encoded_ % kProgressStep == 0) Report(EncoderCode::Progress, encoded_, source_size_, sourcePath, outputPath);
    encoded_ += static_cast<std::int64_t>(count);
    count = std::fread(block, 1, kLineBytes, source);
    if (encoded_ % kProgressStep == 0) Report(EncoderCode::Progress, encoded_, source_size_, sourcePath, outputPath);
  }
  // Sent for an empty source too, as 0 of 0. It comes before the read error check and the end
  // lines, so it does not mean success; End does.
  Report(EncoderCode::Progress, encoded_, source_size_, sourcePath, outputPath);
  // A read error leaves the file unfinished: no end lines, and the caller hears of it.
  if (std::ferror(source)) return 0;
  const std::string end = std::string(1, Character(0)) + "\nend\n";
  return WriteText(output, WithCrLf(end)) ? 1 : 0;
}

// The context comes before the callback here but after it in the constructor.
int UUEncodeFile(const char* sourcePath, const char* outputPath, void* context, EncoderCallback callback) {
  CUuXxEncoder encoder(CUuXxEncoder::kUU, callback, context);
  return encoder.EncodeFileVolumes(sourcePath, outputPath);
}

int XXEncodeFile(const char* sourcePath, const char* outputPath, void* context, EncoderCallback callback) {
  CUuXxEncoder encoder(CUuXxEncoder::kXX, callback, context);
  return encoder.EncodeFileVolumes(sourcePath, outputPath);
}
