// Whether bytes begin a deflate block (RFC 1951) that a decoder could start at without the data before
// it: a block other than the last, with Huffman codes of its own, whose code lengths make complete codes.
// The check is strict so that a stream's middle rarely passes it by chance; a real block start it
// refuses only costs the caller a chance to begin there.
#pragma once

#include <cstddef>

namespace gtkit {

bool LooksLikeBlockStart(const unsigned char* data, std::size_t size);

// The first place in the bytes where LooksLikeBlockStart holds, size when there is none. Made for
// scanning: most places are refused without a branch.
std::size_t FindBlockStart(const unsigned char* data, std::size_t size);

}  // namespace gtkit
