/*
 * Allocates page-aligned storage and frees it with the same alignment, as aligned new requires.
 */
#include "platform/safefs/read_buffer.h"

#include <new>

namespace safefs {
namespace {

constexpr std::align_val_t kPage{4096};

}  // namespace

void ReadBuffer::Free::operator()(unsigned char* bytes) const { ::operator delete(bytes, kPage); }

void ReadBuffer::Resize(std::size_t size) {
  if (size == size_) return;
  // Let go first, so a throwing new leaves an empty buffer.
  bytes_.reset();
  size_ = 0;
  if (size == 0) return;
  bytes_.reset(static_cast<unsigned char*>(::operator new(size, kPage)));
  size_ = size;
}

}  // namespace safefs
