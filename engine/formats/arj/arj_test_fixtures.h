// Fixtures for the ARJ tests: archives made by Debian's arj in the test run, and the few byte patches
// (with the header CRC mended) for what arj itself never writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace arj_test {

// Deterministic bytes that no compressor can shrink.
std::string NoiseBytes(std::size_t size, std::uint32_t seed);
// Text with many repeats, longer than the dictionary so that matches wrap around it.
std::string RepetitiveText(std::size_t size);

// Words drawn from a few hundred, so that a compressor needs several blocks of its own tables.
std::string MixedText(std::size_t size);

// Writes the sample tree under folder: a.txt, empty.txt, sub/r.bin, sub/deep/seq.txt, zeros.bin,
// sub/mixed.txt.
void WriteSampleTree(const std::string& folder);

// Runs "arj a <switches> -y <archive> <names>" in folder; the exit status of arj.
int RunArjAdd(const std::string& folder, const std::string& archive, const std::vector<std::string>& switches,
              const std::vector<std::string>& names);

// Offsets of the basic headers of an archive that starts at offset 0: the main header first, then
// every entry header, in order.
std::vector<std::size_t> HeaderOffsets(const std::string& archive);
// Offset of the entry header whose stored name is name.
std::size_t EntryHeaderOffset(const std::string& archive, const std::string& name);
// Sets one byte of the basic header at headerOffset (field offset inside the basic header) and
// mends the header's CRC.
void PatchHeaderByte(std::string& archive, std::size_t headerOffset, std::size_t field, std::uint8_t value);
void FixHeaderCrc(std::string& archive, std::size_t headerOffset);
// Offset of the first byte of the entry's compressed data.
std::size_t EntryDataOffset(const std::string& archive, std::size_t headerOffset);

}  // namespace arj_test
