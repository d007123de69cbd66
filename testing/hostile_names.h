// Stored names that try to leave the folder an archive is extracted into, or to write through what
// stands in it: one table that the tests of every reader run through.
//
// PlantTraps makes box/out, the destination, holding "planted" (a link to box/outside) and
// "victim.txt" (a link to box/outside/victim.txt, which holds "precious"). After an extraction of the
// table's members into box/out, ExpectNothingOutside checks that box holds out and outside alone,
// outside only its victim, untouched, and that each member that lands did land, with its own bytes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace parvel_test {

enum class Landing {
  Inside,   // written below the destination at `inside`
  Refused,  // the member would leave the destination: refused with the reader's result for it
  Nowhere,  // nothing is written for it (a name of the destination itself, one too long to make)
};

struct HostileName {
  std::string name;
  Landing landing;       // where "\" is a name character
  std::string inside;    // below the destination
  Landing slashLanding;  // where the reader takes "\" as a separator
  std::string slashInside;
};

// The table; the names that may be refused come first, so a reader that reports its first failure
// reports a refusal. Only names of maxLength bytes at most (and none empty without allowEmpty).
std::vector<HostileName> HostileNames(std::size_t maxLength = 4096, bool allowEmpty = true);
// The bytes the member of row i holds.
std::string HostileBytes(std::size_t i);
// Makes box/out with the traps in it, and box/outside; returns box/out.
std::string PlantTraps(const std::string& box);
// The checks above, for the rows extracted by a reader that takes "\" as a separator or not.
void ExpectNothingOutside(const std::string& box, const std::vector<HostileName>& rows, bool backslashSeparates);

}  // namespace parvel_test
