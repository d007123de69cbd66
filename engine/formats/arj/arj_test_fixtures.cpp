/*
 * Builds the inputs of the ARJ tests and finds or changes bytes in finished archives. The
 * generators give the same bytes on each run, and WriteSampleTree saves their output as files for
 * RunArjAdd to pack. On an archive held in memory, HeaderOffsets walks from header to header,
 * EntryHeaderOffset picks one by its stored name, and PatchHeaderByte changes a byte there and
 * recomputes the CRC.
 */
#include "engine/formats/arj/arj_test_fixtures.h"

#include <zlib.h>

#include <stdexcept>

#include "testing/test_env.h"

namespace arj_test {
namespace {

// Little-endian. The unsigned casts keep a byte of 0x80 or more from sign-extending over the other
// one, and at() throws when the archive ends too early.
std::uint32_t U16At(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes.at(at)) | static_cast<std::uint8_t>(bytes.at(at + 1)) << 8;
}

std::uint32_t U32At(const std::string& bytes, std::size_t at) { return U16At(bytes, at) | U16At(bytes, at + 2) << 16; }

// Offset just past a header's CRC and its extended headers.
std::size_t HeaderEnd(const std::string& archive, std::size_t headerOffset) {
  // Skips 2 id bytes, the 2-byte size, the basic header and its 4-byte CRC: a size of 40 at offset
  // 0 gives 48.
  std::size_t at = headerOffset + 4 + U16At(archive, headerOffset + 2) + 4;
  while (const std::size_t extended = U16At(archive, at)) at += 2 + extended + 4;
  return at + 2;
}

}  // namespace

std::string NoiseBytes(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  // The + 1 gives seed 0 a nonzero state, as xorshift can never leave zero.
  std::uint32_t state = seed * 2654435761u + 1;
  for (char& c : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

std::string RepetitiveText(std::size_t size) {
  std::string text;
  for (int line = 0; text.size() < size; ++line) {
    text += "line " + std::to_string(line % 997) + ": the quick brown fox " +
            std::string(static_cast<std::size_t>(line % 13), '=') + "\n";
  }
  text.resize(size);
  return text;
}

std::string MixedText(std::size_t size) {
  const std::string noise = NoiseBytes(size, 11);
  std::string text;
  for (std::size_t i = 0; text.size() < size; ++i) {
    const auto word = static_cast<unsigned char>(noise[i % noise.size()]);
    // A noise byte of 16 gives w112 and a newline, 17 gives w119 and a space.
    text += "w" + std::to_string(word * 7 % 601) + ((word & 15) == 0 ? "\n" : " ");
  }
  text.resize(size);
  return text;
}

void WriteSampleTree(const std::string& folder) {
  parvel_test::WriteFile(folder + "/a.txt", "hello hello hello world\n");
  parvel_test::WriteFile(folder + "/empty.txt", "");
  parvel_test::WriteFile(folder + "/sub/r.bin", NoiseBytes(70000, 7));
  parvel_test::WriteFile(folder + "/sub/deep/seq.txt", RepetitiveText(150000));
  parvel_test::WriteFile(folder + "/zeros.bin", std::string(200000, '\0'));
  parvel_test::WriteFile(folder + "/sub/mixed.txt", MixedText(600000));
}

int RunArjAdd(const std::string& folder, const std::string& archive, const std::vector<std::string>& switches,
              const std::vector<std::string>& names) {
  std::vector<std::string> argv = {"arj", "a"};
  argv.insert(argv.end(), switches.begin(), switches.end());
  argv.push_back("-y");
  argv.push_back(archive);
  argv.insert(argv.end(), names.begin(), names.end());
  std::string output;
  return parvel_test::RunTool(argv, &output, folder);
}

std::vector<std::size_t> HeaderOffsets(const std::string& archive) {
  std::vector<std::size_t> offsets;
  std::size_t at = 0;
  while (at + 4 <= archive.size() && U16At(archive, at + 2) != 0) {
    offsets.push_back(at);
    // The main header has no data behind it, so the next header starts at its end. An entry's
    // compressed size, at offset 12 of its basic header, must be added to pass its data.
    at = offsets.size() == 1 ? HeaderEnd(archive, at) : EntryDataOffset(archive, at) + U32At(archive, at + 4 + 12);
  }
  return offsets;
}

std::size_t EntryHeaderOffset(const std::string& archive, const std::string& name) {
  const auto offsets = HeaderOffsets(archive);
  for (std::size_t i = 1; i < offsets.size(); ++i) {
    const std::size_t basic = offsets[i] + 4;
    // The first byte of the basic header is the length of its fixed part; the name follows that
    // part.
    const std::size_t nameAt = basic + static_cast<std::uint8_t>(archive[basic]);
    // The extra byte compared is the terminating NUL, so a.txt does not match a.txt.bak.
    if (archive.compare(nameAt, name.size() + 1, name.c_str(), name.size() + 1) == 0) return offsets[i];
  }
  throw std::runtime_error("no entry " + name);
}

void PatchHeaderByte(std::string& archive, std::size_t headerOffset, std::size_t field, std::uint8_t value) {
  archive.at(headerOffset + 4 + field) = static_cast<char>(value);
  FixHeaderCrc(archive, headerOffset);
}

void FixHeaderCrc(std::string& archive, std::size_t headerOffset) {
  const std::size_t size = U16At(archive, headerOffset + 2);
  const auto* basic = reinterpret_cast<const Bytef*>(archive.data() + headerOffset + 4);
  const auto crc = static_cast<std::uint32_t>(crc32(0L, basic, static_cast<uInt>(size)));
  // Stored low byte first, right behind the basic header: 0x12345678 becomes 78 56 34 12.
  for (int i = 0; i < 4; ++i) archive.at(headerOffset + 4 + size + i) = static_cast<char>(crc >> (8 * i));
}

std::size_t EntryDataOffset(const std::string& archive, std::size_t headerOffset) {
  return HeaderEnd(archive, headerOffset);
}

}  // namespace arj_test
