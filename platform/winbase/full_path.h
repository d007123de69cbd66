// The full form of a path, the one two spellings of the same file share: absolute (against the current
// folder), with ".", ".." and symbolic links resolved as far as the path exists; the part that does not
// exist (yet) is only tidied. Empty stays empty.
#pragma once

#include <string>

std::string FullPath(const std::string& path);
