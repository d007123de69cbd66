// For the tests of the values kept on their own: a profile as earlier runs of a program wrote it,
// checked against the bindings that read and write those values now.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "common/settings/settings_binding.h"

namespace earlier_profile {

struct StoredValue {
  std::variant<NumberSetting, TextSetting> setting;
  std::string value;  // a number as its decimal digits
};

// With the file at fixturePath (below the source tree) as the user's settings store, every value
// reads as given below programKey; written again in the given order into an empty store, the values
// make the same file byte for byte (names, sections, types and order as they were).
void ExpectReadAndWrittenAsBefore(const std::string& fixturePath, std::string_view programKey,
                                  std::span<const StoredValue> values);

}  // namespace earlier_profile
