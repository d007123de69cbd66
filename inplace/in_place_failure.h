// What the user is told about a failed in-place operation beneath its headline: the kit's own text for
// the result, then the first of the operation's paths that the system refuses, with the system's
// reason ("/data/ro: Permission denied"), and the members the kit failed on with theirs ("Skipping
// '../x': it would be written outside the destination"), so that a failure names its cause and where
// it lies.
#pragma once

#include <string>
#include <vector>

#include "common/records/member_failure_notes.h"

struct InPlacePath {
  std::string path;
  bool written = false;  // a folder the operation writes into (made first when missing), else read
};

// One line each; empty when neither the result nor the paths tell anything.
std::string InPlaceFailureDetails(int result, const std::vector<InPlacePath>& paths);

// A box's lines as the one line standard error takes: a line that ends no sentence gets its full stop
// before the next ("...is ReadOnly. /data/ro: Permission denied").
std::string InPlaceLogLine(const std::string& lines);
