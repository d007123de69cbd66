// A buffered stdio stream over an AtomicFile, for writers that write through stdio: its bytes go
// through AtomicFile::Write (and so through the Files in use), seeks move the file's offset. Closing
// the stream flushes it and leaves the file open for Commit or Discard; the file outlives the stream.
#pragma once

#include <cstdio>

#include "platform/safefs/atomic_file.h"

namespace safefs {

// Null with errno set when no stream can be made.
std::FILE* OpenAtomicStream(AtomicFile& file);

}  // namespace safefs
