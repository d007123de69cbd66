#include "desk/shell/start/command_line.h"

#include <filesystem>

#include "common/settings/registry_access.h"

StartRequest ClassifyCommandLine(const std::vector<std::string>& arguments, const std::string& workingFolder) {
  StartRequest request;
  if (arguments.empty()) return request;
  const std::string word = CRegistryAccess::Unquote(arguments.front());
  if (word.empty()) return request;
  // Every absolute path begins with "/", so only "-" marks a switch here.
  if (word.front() == '-') {
    request.kind = StartRequest::kOther;
    return request;
  }
  const bool zipAction = arguments.size() > 1 && CRegistryAccess::Unquote(arguments[1]) == "1";
  request.kind = zipAction ? StartRequest::kZipItem : StartRequest::kOpenFile;
  const std::filesystem::path path(word);
  // Left as typed otherwise: the open road resolves links and "..".
  request.path = path.is_absolute() ? word : (std::filesystem::path(workingFolder) / path).string();
  return request;
}
