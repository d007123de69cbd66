// An allocator for the vectors that hold a record for every member of an archive: a block of a few
// megabytes or more is mapped on its own and offered huge pages, so that filling a listing of a
// million members faults in a few hundred pages instead of tens of thousands. Smaller blocks come
// from the heap. Stateless, so a vector filled on one side of the engine boundary is freed on the other.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>

template <typename T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <typename U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t count) {
    if (count > kLargest / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kMappedFrom) return static_cast<T*>(::operator new(bytes));
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    madvise(block, bytes, MADV_HUGEPAGE);  // a hint: without huge pages the block works as it is
    return static_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t count) {
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kMappedFrom)
      ::operator delete(block);
    else
      munmap(block, bytes);
  }

  template <typename U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }

 private:
  static constexpr std::size_t kMappedFrom = std::size_t{4} << 20;
  static constexpr std::size_t kLargest = ~std::size_t{0} / 2;
};
