// Interface and class ids, with the braced text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  // Accepts the braced form in either case; nullopt for anything else.
  static std::optional<Guid> Parse(std::string_view text);
  // Braced, upper-case hex.
  std::string ToString() const;

  friend bool operator==(const Guid&, const Guid&) = default;
};

// {00000000-0000-0000-C000-000000000046}
inline constexpr Guid IID_IUnknown{0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
