#include "platform/safefs/atomic_stream.h"

#include <unistd.h>

#include <cerrno>

namespace safefs {
namespace {

// A write that fails returns 0 with errno set, as the stream asks of its calls.
ssize_t StreamWrite(void* file, const char* data, std::size_t size) {
  auto* output = static_cast<AtomicFile*>(file);
  if (output->Write(data, size)) return static_cast<ssize_t>(size);
  errno = output->Error();
  return 0;
}

int StreamSeek(void* file, off64_t* offset, int whence) {
  const off_t at = ::lseek(static_cast<AtomicFile*>(file)->Descriptor(), static_cast<off_t>(*offset), whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

constexpr cookie_io_functions_t kStreamCalls = {nullptr, &StreamWrite, &StreamSeek, nullptr};

}  // namespace

std::FILE* OpenAtomicStream(AtomicFile& file) {
  if (!file.IsOpen()) {
    errno = EBADF;
    return nullptr;
  }
  return ::fopencookie(&file, "w", kStreamCalls);
}

}  // namespace safefs
