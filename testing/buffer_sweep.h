// Inputs for the tests that read what a peer wrote at sizes crossing a decoder's buffers: faults of
// this kind show only where a stream or a buffer ends a few bytes past a boundary.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace parvel_test {

// Every size from two below to eight above each boundary, in order and without repeats.
std::vector<std::size_t> SizesAround(const std::vector<std::size_t>& boundaries);

// One sample of each kind that matters to a decoder: text that shrinks to almost nothing (long
// matches, little input per output) and bytes that do not compress (stored blocks, input as long
// as the output).
enum class SweepData { Repetitive, Random };
std::string SweepBytes(SweepData kind, std::size_t size);
const char* SweepName(SweepData kind);

}  // namespace parvel_test
