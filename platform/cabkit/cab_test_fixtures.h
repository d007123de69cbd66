// Cabinets for the tests: made by gcab, or put together here where gcab cannot make them (hostile
// names, damage).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace cab_test {

// An uncompressed cabinet of one folder holding the given (stored name, bytes) members.
std::string StoredCabinet(const std::vector<std::pair<std::string, std::string>>& members);

// One folder of an uncompressed cabinet. With splitFirstBlock its data comes in blocks of 4 bytes
// whose first is marked as going on in the next cabinet of a set, which a cabinet standing alone has
// not: the library then closes the cabinet's file and goes on reading from the handle it had.
struct StoredFolder {
  std::vector<std::pair<std::string, std::string>> members;
  bool splitFirstBlock = false;
};
std::string StoredCabinet(const std::vector<StoredFolder>& folders);

}  // namespace cab_test
