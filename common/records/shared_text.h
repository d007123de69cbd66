// An immutable text that many records hold at once, freed with its last holder: the records of one
// folder keep its path once between them. One pointer wide, so a record pays eight bytes for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <utility>

class SharedText {
 public:
  SharedText() = default;
  // Empty text holds nothing; a text is shorter than 4 GiB.
  explicit SharedText(std::string_view text);
  SharedText(const SharedText& other) noexcept : block_(other.block_) { Hold(); }
  SharedText(SharedText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  SharedText& operator=(SharedText other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~SharedText() { Release(); }

  std::string_view View() const {
    if (!block_) return {};
    return {reinterpret_cast<const char*>(block_ + 1), block_->length};
  }

 private:
  // The text follows its header in the same allocation.
  struct Block {
    // Atomic, so that records sharing a text may be copied and dropped on different threads.
    std::atomic<std::uint32_t> holders;
    std::uint32_t length;
  };

  void Hold() const {
    if (block_) block_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  void Release();

  Block* block_ = nullptr;
};
