// Decoders for the ZIP methods of the 1980s and early 1990s: shrink (1), reduce (2-5) and
// implode (6). Their streams carry no end marker, so each stops at the member's size.
#pragma once

#include <cstdint>

#include "platform/zipkit/unzip_stream.h"

DecodeStatus Unshrink(UnzipInput& in, UnzipOutput& out, std::uint64_t size);
// factor 1-4 for methods 2-5.
DecodeStatus Unreduce(UnzipInput& in, UnzipOutput& out, std::uint64_t size, int factor);
// bigWindow: general purpose flag bit 1 (8 KiB window), literalTree: bit 2 (three trees).
DecodeStatus Explode(UnzipInput& in, UnzipOutput& out, std::uint64_t size, bool bigWindow, bool literalTree);
