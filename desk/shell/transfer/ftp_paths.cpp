/*
 * Pure text functions on paths, without access to disk or network.
 */
#include "desk/shell/transfer/ftp_paths.h"

namespace ftp_path {

std::string TrimLeadingSpace(const std::string& text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return start == std::string::npos ? std::string() : text.substr(start);
}

std::string EnsureTrailingSeparator(const std::string& text, char separator) {
  if (text.empty()) return std::string(1, separator);
  std::string result = text;
  if (result.back() == '/' || result.back() == '\\')
    result.back() = separator;
  else
    result += separator;
  return result;
}

std::pair<std::string, std::string> SplitAtLastSeparator(const std::string& path, char separator) {
  // With "/" as separator, "pub/a/b.zip" splits into "pub/a/" and "b.zip"; joining the two parts
  // gives the path back unchanged.
  const std::size_t last = path.rfind(separator);
  if (last == std::string::npos) return {std::string(), path};
  return {path.substr(0, last + 1), path.substr(last + 1)};
}

std::string StripLeadingSlash(const std::string& text) {
  if (!text.empty() && (text.front() == '/' || text.front() == '\\')) return text.substr(1);
  return text;
}

std::string WithSlashes(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}

std::string NormalisedRemoteFolder(const std::string& folder) {
  // Blanks go first, so that a text of blanks counts as empty and becomes "/". " pub\sub" becomes
  // "pub/sub/".
  return WithSlashes(EnsureTrailingSeparator(TrimLeadingSpace(folder), '/'));
}

bool IsSafeRemoteName(const std::string& name) {
  // The length 5 is given because the set contains a NUL, at which a plain literal would end and
  // lose CR and LF.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0\r\n", 5)) == std::string::npos;
}

}  // namespace ftp_path
