// Our inflater for ZIP method 9 (Deflate64: a 64 KiB window, length code 285 with 16 extra bits,
// distance codes 30 and 31). With deflate64 false it inflates plain RFC 1951 deflate, which lets
// the tests check it against zlib.
#pragma once

#include "platform/zipkit/unzip_stream.h"

DecodeStatus Inflate64(UnzipInput& in, UnzipOutput& out, bool deflate64);
