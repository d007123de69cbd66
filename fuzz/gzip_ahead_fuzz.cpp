// The test of a gzip member large enough for the second decoder (1 MiB and more) against the decoding
// in turn: the input edits a sound member, and whatever the edits make of it, the two give one verdict
// and, where it is sound, the same totals. Each four input bytes flip bits of one byte (three bytes of
// where, as a fraction of the file, one of which bits); a last byte left over cuts the file short.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/gztarkit/gzip_format.h"

namespace {

// Lines of letters, a third of them repeating one from up to 30 KiB back, so that the second decoder
// has bytes from the window to put back wherever it starts.
std::string SoundMember() {
  std::string text;
  std::mt19937 next(1);
  while (text.size() < (5u << 19)) {
    if (next() % 3 == 0 && text.size() > 30000) {
      const std::size_t from = text.find('\n', text.size() - 1 - next() % 30000);
      const std::size_t end = text.find('\n', from + 1);
      if (from != std::string::npos && end != std::string::npos) text += text.substr(from + 1, end - from);
      continue;
    }
    for (std::uint32_t n = 40 + next() % 60; n > 0; --n) text += static_cast<char>('0' + next() % 64);
    text += '\n';
  }
  const std::string source =
      fuzz_scratch::WriteInput("text", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::string member;
  const int fd = source.empty() ? -1 : open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  const int written = gtkit::WriteGzipMember(
      fd,
      [&member](const unsigned char* data, std::size_t size) {
        member.append(reinterpret_cast<const char*>(data), size);
        return true;
      },
      {}, nullptr);
  close(fd);
  if (written != gtkit::kOk || member.size() < (1u << 20)) std::abort();
  return member;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string sound = SoundMember();
  std::string file = sound;
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    const std::uint64_t where = static_cast<std::uint64_t>(data[i]) << 16 | data[i + 1] << 8 | data[i + 2];
    file[where * file.size() >> 24] ^= static_cast<char>(data[i + 3]);
  }
  if (size % 4 != 0) file.resize(file.size() - (data[size - 1] * file.size() >> 9));
  const std::string path =
      fuzz_scratch::WriteInput("member.gz", reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
  if (path.empty()) return 0;
  gtkit::GzipTotals inTurn, tested;
  const int extracted = gtkit::InflateGzipFile(
      path, [](const unsigned char*, std::size_t) { return true; }, nullptr, &inTurn);
  const int result = gtkit::InflateGzipFile(
      path, nullptr, [](int) { return true; }, &tested);
  if (result != extracted) std::abort();
  if (result == gtkit::kOk &&
      (tested.members != inTurn.members || tested.originalSize != inTurn.originalSize || tested.crc != inTurn.crc))
    std::abort();
  return 0;
}
