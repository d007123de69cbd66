/*
 * Maps the kit's result codes to texts and recognises its notes about members by their wording.
 * Two look-ups share one table: ZipResultTextTable gives nullptr outside it, while
 * ZipResultTextFor falls back to entry 1 for codes past its end. MissingFolderText asks the file
 * system for a more precise cause, and IsZipMemberFailureNote decides which notes count as member
 * failures.
 */
#include "common/records/zip_result_text.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

// The position of a text is its code, so an entry put in the middle would shift all later codes.
// The size comes from kZipResultTextCount: with too few texts the remaining entries would be null
// pointers, and ZipResultTextFor would return null for a positive code.
const char* const kTexts[kZipResultTextCount] = {
    "Success",
    "Undefined/Unexpected error [code 121]",
    "Unexpected end of zip file",
    "Zip file structure invalid",
    "Out of memory [code 234]",
    "Out of memory [code 511]",
    "Undefined/Unexpected error [code 266]",
    "Undefined/Unexpected error [code 307/subcode 11]",
    "Undefined/Unexpected error [code 218]",
    "File not found",
    "Undefined/Unexpected error [code 310/subcode 1]",
    "Undefined number of files to process",
    "Same destination folder/disk volume for both source and destination",
    "Undefined/Unexpected error [code 113/subcode 1]",
    "Undefined/Unexpected error [code 124/subcode 11]",
    "Undefined/Unexpected error [code 135/subcode 1]",
    "Undefined/Unexpected error [code 156/subcode 12]",
    "Undefined/Unexpected error [code 177/subcode 4]",
    "Undefined/Unexpected error [code 218/subcode 1]",
    "Undefined/Unexpected error [code 119/subcode 5]",
    "Undefined/Unexpected error [code 120/subcode 1]",
    "Undefined/Unexpected error [code 121/subcode 1]",
    "Decryption process could not complete",
    "Undefined/Unexpected error [code 323/subcode 6]",
    "Undefined/Unexpected error [code 124/subcode 1]",
    "Buffer overrun potential error situation. Aborting for security!",
    "Undefined/Unexpected error [code 126/subcode 1]",
    "Undefined/Unexpected error [code 127/subcode 2]",
    "Output file cannot be created. Please check if the destionation is ReadOnly",
    "Archive/File could not be open, user may not have administratorial rights",
    "Undefined/Unexpected error [code 130/subcode 1]",
    "Undefined/Unexpected error [code 131/subcode 3]",
    "Undefined/Unexpected error [code 132/subcode 1]",
    "Undefined/Unexpected error [code 233/subcode 4]",
    "Undefined/Unexpected error [code 234/subcode 1]",
    "Undefined/Unexpected error [code 235/subcode 5]",
    "Undefined/Unexpected error [code 136/subcode 2]",
    "Undefined/Unexpected error [code 137/subcode 1]",
    "Undefined/Unexpected error [code 310/subcode 1]",
    "Bad CRC",
    "Application cancelled operation",
    "File skipped, encrypted",
    "File skipped, unknown compression method",
    "Undefined/Unexpected error [code 143/subcode 1]",
    "Bad or missing decryption code",
    "Shared resources locked, cannot allocate",
    "Can't extract a Volume ID item",
    "Command syntax error",
    "Operation cancelled",
    "Operation has been skipped, undefined error code",
    "Disk is full!?",
    // The kit's own beyond the codes above: nothing failed but links, which are left out by design.
    "Symbolic links are not made from ZIP archives",
};

}  // namespace

namespace {

// "<n> symbolic link was not made: <name>" or "<n> symbolic links were not made: <names>".
bool IsLinksNotMadeNote(std::string_view note) {
  std::size_t digits = 0;
  while (digits < note.size() && note[digits] >= '0' && note[digits] <= '9') ++digits;
  // The note must open with its count, so "symbolic links were not made: a" is refused.
  if (digits == 0) return false;
  const std::string_view rest = note.substr(digits);
  for (const std::string_view middle : {" symbolic link was not made: ", " symbolic links were not made: "})
    if (rest.substr(0, middle.size()) == middle && rest.size() > middle.size()) return true;
  return false;
}

}  // namespace

const char* ZipResultTextTable(int code) { return code >= 0 && code < kZipResultTextCount ? kTexts[code] : nullptr; }

const char* ZipResultTextFor(std::int64_t code) {
  if (code <= 0) return nullptr;
  // Codes 1 to 51 pick their own entry; 52 or 1000000 picks entry 1. The comparison uses the
  // 64-bit value, so a large code is not narrowed into the table's range.
  return kTexts[code < kZipResultTextCount ? code : 1];
}

std::string MissingFolderText(const std::string& file) {
  // A name without a slash, or with its only slash in front, leaves the folder empty, and no text
  // is given.
  std::string folder = file.substr(0, file.find_last_of('/') == std::string::npos ? 0 : file.find_last_of('/'));
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  struct stat info {};
  // Only ENOENT counts as missing; a folder that cannot be examined for another reason, such as
  // denied access, gives no text. The order of the tests matters, as errno is meaningful only
  // after stat has failed.
  if (folder.empty() || ::stat(folder.c_str(), &info) == 0 || errno != ENOENT) return std::string();
  return "The folder " + folder + " does not exist.";
}

bool IsZipMemberFailureNote(std::string_view note) {
  if (IsLinksNotMadeNote(note)) return true;
  for (const std::string_view start : {std::string_view("Skipping '"), std::string_view("Stored as read '")}) {
    if (note.substr(0, start.size()) != start) continue;
    const std::size_t end = note.find("': ", start.size());
    // A reason must follow the name: in "Skipping 'x': " the separator starts at 11 and the size
    // is 14, so 11 + 3 < 14 fails.
    return end != std::string_view::npos && end + 3 < note.size();
  }
  return false;
}
