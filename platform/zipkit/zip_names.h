// Member names and comments as ZIP stores them: UTF-8 or CP437, what a name says about its entry,
// and the DOS 8.3 test. A small library of its own, so the statically linked self-extractor reads
// names and folders by the same rules as the kit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zipfmt {

inline constexpr std::uint16_t kFlagUtf8 = 0x0800;

// The high 16 bits of the external attributes hold a Unix mode (Unix and OS X hosts).
bool HasUnixMode(std::uint16_t versionMadeBy);
// Whether a name (or comment) is meant as UTF-8: bit 11, or a Unix host, which stores the bytes of
// its file system and today that means UTF-8. DecodeName still falls back to CP437 for bytes that
// are not valid UTF-8.
bool NameMeansUtf8(std::uint16_t flags, std::uint16_t versionMadeBy);
// The name an Info-ZIP Unicode path field (0x7075, its data in field) gives: only a field of version
// 1 that holds rawNameCrc, the CRC-32 of the stored name (a later renamer may have changed the name
// alone), and valid UTF-8. False, out untouched, otherwise. The caller brings the CRC, so that this
// library needs no zlib of its own.
bool UnicodePathName(std::uint32_t rawNameCrc, std::string_view field, std::string* out);
// A folder entry: the name ends in '/' (or a backslash), the DOS folder bit, or a Unix folder mode. Writers
// that keep no attributes (Java's jar) mark folders by the trailing '/' alone.
bool IsFolderEntry(std::string_view rawName, std::uint32_t externalAttributes, std::uint16_t versionMadeBy);
// A symbolic link entry: a Unix link mode from a Unix host. Its data is the link's target path, never
// a file's bytes.
bool IsSymlinkEntry(std::uint32_t externalAttributes, std::uint16_t versionMadeBy);

bool IsValidUtf8(std::string_view text);
// Decodes a member name or comment as stored: UTF-8 when the flag says so and it is valid UTF-8,
// else CP437 (plain ASCII is the same in both).
std::string DecodeName(std::string_view raw, bool utf8Flag);
// The same into out, whose buffer a walk over many names keeps.
void DecodeNameInto(std::string_view raw, bool utf8Flag, std::string* out);
// The bytes to store for a name and whether bit 11 must be set: plain ASCII as it is, anything
// else as UTF-8 with the flag.
std::string EncodeName(std::string_view utf8, bool* utf8Flag);

// A name as a message shows it: each control character (a NUL among them, which would end the text)
// written as \xNN.
std::string ShownName(std::string_view name);

// The one note on the symbolic links an extraction left out: "1 symbolic link was not made: a" or
// "<count> symbolic links were not made: a, b", and ", and <n> more" for those past the names given.
// Links are never made from an archive, so they are named together rather than failed one by one.
std::string LinksNotMadeNote(std::size_t count, const std::vector<std::string>& shownNames);
// How many links that note names at most.
inline constexpr std::size_t kLinksNamed = 10;

// True when the last path element is a DOS 8.3 name: 1-8 characters, optionally a dot and 1-3
// more, of characters a DOS name allows (letter case is not looked at).
bool IsDos83Name(std::string_view name);

}  // namespace zipfmt
