// Texts shown for the ZIP kit's result codes, also written to the batch tool's log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kZipResultTextCount = 52;

// The text of one table entry, 0 to 51; nullptr outside the table.
const char* ZipResultTextTable(int code);

// The lookup rule of callers that show a failed operation: a positive code below 52 shows its own
// text, 52 and above the text of entry 1; 0 and below are not looked up (nullptr).
const char* ZipResultTextFor(std::int64_t code);

// The precise text where the kit's "Output file cannot be created..." comes of a folder that is not
// there (an unmounted disk): "The folder /media/backup does not exist." for the folder the file is to be
// written in when it is missing; empty when it is there (or cannot be told).
std::string MissingFolderText(const std::string& file);

// Whether a note of the ZIP kit names members it could not process and why: "Skipping '<member>':
// <reason>", a file it could store only as it read it, "Stored as read '<file>': <reason>", or the one
// note on the symbolic links it left out ("2 symbolic links were not made: a, b"). The runner's own
// "Skipping '<member>'..." (a file kept) is not one.
bool IsZipMemberFailureNote(std::string_view note);
