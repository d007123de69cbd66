// The text operations of the FTP transfers on remote and local paths, and the check that a name a
// server sent can become part of a local path.
#pragma once

#include <string>
#include <utility>

namespace ftp_path {

// Removes leading blanks, tabs, carriage returns and line feeds.
std::string TrimLeadingSpace(const std::string& text);
// An empty text becomes the separator; a final "/" or "\" becomes the separator; otherwise it is appended.
std::string EnsureTrailingSeparator(const std::string& text, char separator);
// Folder (up to and including the last separator) and name; without a separator all is name.
std::pair<std::string, std::string> SplitAtLastSeparator(const std::string& path, char separator);
// Removes one leading "/" or "\".
std::string StripLeadingSlash(const std::string& text);
// A remote folder as the client keeps it: no leading blanks, "/" separators, a final "/".
std::string NormalisedRemoteFolder(const std::string& folder);
// The text with every "\" turned into "/".
std::string WithSlashes(std::string text);
// A name a server listed that may name a local file or folder: not empty, not "." or "..", and
// without "/", "\", NUL, CR or LF (which could not be asked for on the control channel).
bool IsSafeRemoteName(const std::string& name);

}  // namespace ftp_path
