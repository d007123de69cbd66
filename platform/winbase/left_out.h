// Why an add leaves an item it found on disk out of the archive, in the words every writer of the
// suite uses after "Skipping '<path>': ", so a left-out item reads the same whatever the format.
#pragma once

#include <sys/types.h>

#include <string>

// An item an add left out, and why.
struct LeftOutItem {
  std::string path;
  const char* reason;
};

// Why a file of this mode is not stored (sockets, pipes, devices: nothing an archive can give back as
// it was); null for files, folders and links, which a writer that stores links keeps.
const char* NotArchivedReason(mode_t mode);

// The same for a writer that follows a link to a file and stores no links: a linked folder is not
// walked, a link to nothing has nothing to store; null for what it stores, or when path is gone.
const char* FollowedLeftOutReason(const std::string& path);

// "Skipping '<path>': <reason>", the one form of a left-out item's note.
std::string LeftOutNote(const std::string& path, const char* reason);
