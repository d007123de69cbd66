// The text of a failed operation's result, from the table of the archive's own format: the ZIP kit's
// codes for ZIP and JAR, each engine reader's own codes for the other formats, which mean other things
// under the same numbers (an LHA 6 is a data error, a ZIP 6 an undefined one).
#pragma once

#include <cstdint>
#include <string>

// Empty for 0 and below (success, or a type the side does not handle).
std::string ArchiveResultText(std::int32_t type, std::int64_t code);

// Whether the result says that the operation stopped because its progress report asked it to: the
// user's stop, which is no failure.
bool IsStoppedResult(std::int32_t type, std::int64_t code);

// Whether the result says that a member could not be decrypted with the password given, or that none
// was given for it.
bool IsBadPasswordResult(std::int32_t type, std::int64_t code);
