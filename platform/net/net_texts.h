// Checks of the texts that reach a server, and URL pieces the callers keep.
#pragma once

#include <string>
#include <string_view>

namespace net {

// False for a text holding CR, LF or NUL: on a control channel those would start a second command.
bool IsSafeCommandText(std::string_view text);

// A host name, an IPv4 address or a bracketed IPv6 address; nothing that could carry a user, a port,
// a path or a second host into a URL.
bool IsValidHostText(std::string_view host);

// The URL without "user:password@" in its authority; other texts come back as they are.
std::string UrlWithoutUserInfo(std::string_view url);

// The last component of the URL's path, percent-decoded; empty when the path ends in "/" or names
// no file ("." and ".." included). Query and fragment never count.
std::string UrlFileName(std::string_view url);

}  // namespace net
