// Cabinets for the tests: made by gcab, or put together here where gcab cannot make them (hostile
// names, damage, sets of cabinets).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/cabkit/mszip_block_reader.h"

namespace cab_test {

using Members = std::vector<std::pair<std::string, std::string>>;  // (stored name, bytes)

// An uncompressed cabinet of one folder holding the given members.
std::string StoredCabinet(const Members& members);

// One folder of an uncompressed cabinet. With splitFirstBlock its data comes in blocks of 4 bytes
// whose first is marked as going on in the next cabinet of a set, which a cabinet standing alone has
// not: the library then closes the cabinet's file and goes on reading from the handle it had.
struct StoredFolder {
  Members members;
  bool splitFirstBlock = false;
};
std::string StoredCabinet(const std::vector<StoredFolder>& folders);

// One MSZIP folder of the given members, with checksums: their contents in blocks of blockSize bytes
// (32 KiB, or fewer as some writers cut them), each a deflate stream of its own that refers to nothing
// before it, or, where refersBack(block) says so, one made with the 32 KiB before it as its
// dictionary, whose back references reach into the blocks before it, as a writer may make them.
std::string MszipCabinet(const Members& members, const std::function<bool(std::size_t block)>& refersBack,
                         std::size_t blockSize = cabkit::kMszipFrame);
// One MSZIP folder a member, each in blocks of its own.
std::string MszipFolderPerMember(const Members& members);
// The raw deflate stream of contents, with the dictionary given (none when empty).
std::string Deflate(const std::string& contents, const std::string& dictionary);

// A set of cabinets that share the folders between them, as a writer of a set cuts them: the data
// blocks of all folders, one after another, are cut into names.size() parts of about equal size, a
// block cut in two going on in the next cabinet, and each cabinet lists the folders and the members
// whose data it holds, marked as going on from the cabinet before it or in the one after it. Every
// cabinet names those before and after it as `names` gives them. Blocks of blockSize bytes, stored
// or MSZIP (each block a deflate stream of its own); the cabinets' bytes, in the order of names.
std::vector<std::string> CabinetSet(const std::vector<Members>& folders, const std::vector<std::string>& names,
                                    bool mszip, std::size_t blockSize);

}  // namespace cab_test
