// Cabinets for the tests: made by gcab, or put together here where gcab cannot make them (hostile
// names, damage).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cab_test {

// An uncompressed cabinet of one folder holding the given (stored name, bytes) members.
std::string StoredCabinet(const std::vector<std::pair<std::string, std::string>>& members);

}  // namespace cab_test
