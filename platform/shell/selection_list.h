// The selection list: the paths of several selected items, handed from the file-manager menu to the
// in-place tool in a file, because a command line carries one path. Little-endian, no signature:
//   u32 direct flag (1: run at once without the dialog), u32 count n (2 or more),
//   n x (u32 length 1..259, the path's bytes without a terminating NUL).
// Each command writes a list of its own, in a private folder of the user's, so that two commands never
// share one and nobody else can plant one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The name every list ends with; the in-place tool tells a list from a selected item by it.
inline constexpr std::string_view kSelectionListName = "_parvel_inplace_list.ctx";
inline constexpr std::size_t kMaxListPathBytes = 259;

struct SelectionList {
  std::uint32_t directFlag = 0;
  std::vector<std::string> paths;
};

// The file's bytes; empty when a path is empty or longer than the format allows (a path is never cut).
std::string EncodeSelectionList(const SelectionList& list);

enum class ListReadResult { kOk, kCannotOpen, kEmptyFile, kNoEntries, kEntryTooLong, kShortFile };
// The reader's rules: an empty file, a count of 0, an entry longer than 259 bytes or a file that ends
// before the announced entries fail, and then *list holds nothing.
ListReadResult DecodeSelectionList(std::string_view bytes, SelectionList* list);
ListReadResult ReadSelectionListFile(const std::string& path, SelectionList* list);

// True when the path's file name ends with kSelectionListName.
bool IsSelectionListPath(std::string_view path);

// The private folder the lists go into (mode 0700, below the user's runtime folder); empty when it
// cannot be had.
std::string SelectionListFolder();

// Writes a new list with a unique name into the folder (read-only for the owner once complete) and
// returns its path; empty on failure, when nothing is left behind.
std::string WriteSelectionList(const SelectionList& list, const std::string& folder = SelectionListFolder());

}  // namespace shell
