// Number and text helpers of the utility kit. CUtilityKit is a namespace so that several headers can
// each add their operations; every text comes back by value. Texts are UTF-8, paths native POSIX.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace CUtilityKit {

// "1,234,567": comma groups of three digits, as many groups as the count needs.
std::string FormatThousands(std::int64_t count);

// The part in thousandths of the whole; both are scaled down by 1024 when either exceeds 1 MiB, a whole
// of 0 counts as 1. Computed without overflow; callers clamp the value to 1000 before showing it.
std::uint32_t RatioPerMille(std::uint64_t part, std::uint64_t whole);

std::string IntToString(int number);

// The file's modification time in local time, as "Monday, March  4, 2024,  1:05 PM" (weekday from the
// user's locale, English month, 12-hour clock); "N/A" when the file's status cannot be read.
std::string FormatFileTime(const std::string& path);

// True when the text ends with the character, or is a quoted text (longer than two characters) whose
// character before the closing quote is the one asked for.
bool EndsWithChar(std::string_view text, char character);

// The whole text when it has at most n characters, else "..." (with_separator: ".../") followed by its
// last n characters; characters are those of UTF-8, never a part of one.
std::string ShortenPathLeft(std::string_view text, int n, bool with_separator);

// Removes one leading double quote and the closing one when there is one; other texts come back unchanged.
std::string Unquote(std::string_view text);

// The text between double quotes; a text that is already quoted comes back unchanged.
std::string QuotePath(std::string_view text);

// True when the path is not empty and names an existing file or folder.
bool FileExists(std::string_view path);

// Length of the file in bytes; 0 when it is not a readable file.
std::uint64_t GetFileSizeByName(std::string_view path);

}  // namespace CUtilityKit
