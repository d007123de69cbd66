// Deflate streams laid end to end. A whole-buffer compressor ends every stream on a final block; a chunk
// of a member that others follow must instead end on a byte, in a block that is not the last.
#pragma once

#include <cstdint>
#include <vector>

namespace zipkit {

// Turns the complete raw deflate stream in *stream into the head of a longer one: its last block loses the
// final mark and an empty stored block follows it, so another stream can be appended at the next byte.
// False when the stream does not decode (or its decoder gets no memory); *stream is then as it was.
bool EndOnByteForMore(std::vector<std::uint8_t>* stream);

}  // namespace zipkit
