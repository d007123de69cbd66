// One record of a task information file as the plain form stores it, for tests that write such a file
// by hand, as a person following the README does.
#pragma once

#include <cstdint>
#include <string>

inline std::string TaskRecord(const std::string& text) {
  const std::uint32_t n = static_cast<std::uint32_t>(text.size());
  return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 24)} +
         text;
}
