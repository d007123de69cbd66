// Where the links an extraction makes may lead, for every format that stores links (TAR, RAR). Links
// are decided against what stands on disk, so that no link the extraction makes resolves outside the
// destination, whatever order the archive puts its members in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The folder components below the destination that a member's name is placed in, by the one name
// rule (platform/safefs/safe_destination.h); without recreateFolders none.
std::vector<std::string> PlacedFolder(std::string_view storedName, bool recreateFolders);

// True when a symbolic link placed in linkFolder (components below the destination) may hold target.
// The target must be relative, with ".." only at its start (a ".." after a name could be turned into
// a climb out by a link that a later member makes at that name), must never climb above the
// destination, and every link already standing on its way, made by this extraction or found there,
// is followed as the system would follow it and must lead inside as well.
bool SymbolicLinkStaysInside(const std::string& destination, std::vector<std::string> linkFolder,
                             std::string_view target);

// The regular file an extracted hard link may share: its stored name placed below the destination as
// a member's name is placed, reached through real folders only. Nothing is made. Empty when there is
// no such file, or when the name is refused (leaves then tells whether it would leave the destination).
std::string HardLinkSource(const std::string& destination, std::string_view storedName, bool recreateFolders,
                           bool& leaves);
