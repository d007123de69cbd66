#include "engine/formats/format_reader.h"

#include <algorithm>

namespace {

std::vector<FormatEntry>& Table() {
  static std::vector<FormatEntry> table;
  return table;
}

}  // namespace

const std::vector<FormatEntry>& RegisteredFormats() { return Table(); }

FormatRegistration::FormatRegistration(FormatEntry entry) {
  auto& table = Table();
  const auto place = std::upper_bound(
      table.begin(), table.end(), entry.probeOrder,
      [](int order, const FormatEntry& other) { return order < other.probeOrder; });
  table.insert(place, std::move(entry));
}
