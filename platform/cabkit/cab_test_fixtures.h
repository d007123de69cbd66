// Cabinets for the tests: made by gcab, or put together here where gcab cannot make them (hostile
// names, damage).
#pragma once

#include <cstddef>
#include <functional>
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

// One MSZIP folder of the given members, with checksums: their contents in blocks of 32 KiB, each a
// deflate stream of its own that refers to nothing before it, or, where refersBack(block) says so,
// one made with the 32 KiB before it as its dictionary, whose back references reach into the blocks
// before it, as a writer may make them.
std::string MszipCabinet(const std::vector<std::pair<std::string, std::string>>& members,
                         const std::function<bool(std::size_t block)>& refersBack);
// The raw deflate stream of contents, with the dictionary given (none when empty).
std::string Deflate(const std::string& contents, const std::string& dictionary);

}  // namespace cab_test
