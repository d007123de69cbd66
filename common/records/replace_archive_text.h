// The question every program asks before a new archive takes the name of a file that exists: which file
// it replaces and what that file holds, so nobody replaces an archive without knowing what is in it.
#pragma once

#include <string>
#include <string_view>

// `kind` names the new archive's type as the person chose it ("ZIP File", "TAR File"); `itemCount` is
// what a listing of the existing file counted, or -1 when it is no archive that could be listed.
std::string ReplaceArchiveQuestion(std::string_view kind, std::string_view shownName, long itemCount);
