#include "platform/shell/help_display.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/chmkit/chm_container.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/launcher.h"

namespace shell {
namespace {

struct Unpacked {
  std::string folder;        // with its trailing "/"
  std::string defaultTopic;  // without the leading "/"
};

// The unpacked help files of the process, removed at exit.
class HelpFolders {
 public:
  ~HelpFolders() {
    for (const auto& [file, unpacked] : unpacked_) {
      std::error_code ignored;
      std::filesystem::remove_all(unpacked.folder, ignored);
    }
  }
  std::map<std::string, Unpacked>& Map() { return unpacked_; }

 private:
  std::map<std::string, Unpacked> unpacked_;
};

HelpFolders& Folders() {
  static HelpFolders folders;
  return folders;
}

// A stored name that stays inside the folder: relative parts only, no "..", no empty parts.
bool SafeName(const std::string& name) {
  if (name.size() < 2 || name[0] != '/' || name.back() == '/') return false;
  if (name[1] == '#' || name[1] == '$' || name.compare(0, 2, "::") == 0) return false;  // the file's own tables
  std::size_t start = 1;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos) return false;
    start = end + 1;
  }
  return true;
}

// The default topic from the #SYSTEM table: a version, then records of (code, length, data); code 2.
std::string DefaultTopic(CChmContainer& container) {
  std::vector<std::uint8_t> system;
  if (container.ReadEntry("/#SYSTEM", system) != 0) return std::string();
  std::size_t at = 4;
  while (at + 4 <= system.size()) {
    const unsigned code = system[at] | (system[at + 1] << 8);
    const std::size_t length = system[at + 2] | (system[at + 3] << 8);
    at += 4;
    if (at + length > system.size()) break;
    if (code == 2) {
      std::string topic(reinterpret_cast<const char*>(system.data() + at), length);
      topic.resize(topic.find('\0') == std::string::npos ? topic.size() : topic.find('\0'));
      return topic[0] == '/' ? topic.substr(1) : topic;
    }
    at += length;
  }
  return std::string();
}

const Unpacked* Unpack(const std::string& helpFile) {
  auto found = Folders().Map().find(helpFile);
  if (found != Folders().Map().end()) return &found->second;
  CChmContainer container;
  if (container.Open(helpFile) != ChmOpen::kOk) return nullptr;
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/parvel-help-XXXXXX";
  if (!mkdtemp(pattern.data())) return nullptr;
  Unpacked unpacked{pattern + "/", DefaultTopic(container)};
  for (const ChmDirectoryEntry& entry : container.Entries()) {
    if (!SafeName(entry.name)) continue;
    std::vector<std::uint8_t> bytes;
    if (container.ReadEntry(entry, bytes) != 0) continue;
    const std::filesystem::path path = unpacked.folder + entry.name.substr(1);
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return &Folders().Map().emplace(helpFile, std::move(unpacked)).first->second;
}

}  // namespace

std::string HelpTopicUrl(const std::string& helpFile, const std::string& topic) {
  const Unpacked* unpacked = Unpack(helpFile);
  if (!unpacked) return std::string();
  std::string page = topic;
  std::string fragment;
  if (const std::size_t hash = page.find('#'); hash != std::string::npos) {
    fragment = page.substr(hash + 1);
    page.resize(hash);
  }
  while (!page.empty() && page[0] == '/') page.erase(0, 1);
  struct stat info {};
  if (page.empty() || !SafeName("/" + page) || stat((unpacked->folder + page).c_str(), &info) != 0 ||
      !S_ISREG(info.st_mode)) {
    page = unpacked->defaultTopic;
    fragment.clear();
  }
  const std::string url = FileUrl(unpacked->folder + page);
  return fragment.empty() ? url : url + "#" + fragment;
}

int ShowHelpTopic(const std::string& helpFile, const std::string& topic) {
  const std::string url = HelpTopicUrl(helpFile, topic);
  return url.empty() ? kFileNotFound : OpenTarget(url);
}

}  // namespace shell
