/*
 * Creates and frees the single allocation behind a shared text, whose holder count starts at one.
 */
#include "common/records/shared_text.h"

#include <cstring>
#include <new>

SharedText::SharedText(std::string_view text) {
  if (text.empty()) return;
  void* memory = ::operator new(sizeof(Block) + text.size());
  block_ = new (memory) Block{{1}, static_cast<std::uint32_t>(text.size())};
  std::memcpy(static_cast<char*>(memory) + sizeof(Block), text.data(), text.size());
}

void SharedText::Release() {
  // fetch_sub returns the count before the decrement, so 1 means this was the last holder.
  if (!block_ || block_->holders.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  block_->~Block();
  ::operator delete(block_);
  block_ = nullptr;
}
