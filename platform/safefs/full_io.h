// Whole reads and writes on a descriptor: a signal or a short count never ends them early.
#pragma once

#include <cstddef>
#include <cstdint>

namespace safefs {

// Reads exactly `size` bytes at `offset`; false on an error or when the file ends first.
bool ReadFullyAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);

// Writes all `size` bytes through the Files in use; 0, or the failure's errno (ENOSPC when the system took nothing).
int WriteFully(int fd, const void* data, std::size_t size);

}  // namespace safefs
