#include "platform/shell/help_display.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/chmkit/chm_container.h"
#include "platform/safefs/member_writer.h"
#include "platform/shell/desktop_entry.h"
#include "platform/shell/launcher.h"
#include "platform/winbase/byte_cursor.h"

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

// The map is built on the first call and destroyed at normal process exit, which is when the
// folders are deleted.
HelpFolders& Folders() {
  static HelpFolders folders;
  return folders;
}

// Whether a stored name is unpacked: the file's own tables ("#...", "$...", "::...") and folders are
// not.
bool IsTopic(const std::string& name) {
  if (name.size() < 2 || name[0] != '/' || name.back() == '/') return false;
  return name[1] != '#' && name[1] != '$' && name.compare(0, 2, "::") != 0;
}

// The default topic from the #SYSTEM table: a version, then records of (code, length, data); code 2.
std::string DefaultTopic(CChmContainer& container) {
  std::vector<std::uint8_t> system;
  if (container.ReadEntry("/#SYSTEM", system) != 0) return std::string();
  ByteCursor records(system.data(), system.size());
  records.Skip(4);
  // Four bytes are one record's code and length, so a shorter tail ends the search.
  while (records.Has(4)) {
    const unsigned code = records.U16();
    const std::string_view data = records.Text(records.U16());
    if (!records.Ok()) break;
    if (code == 2) {
      // The text ends at its first NUL, or at the record's end when it has none. "/start.html" and
      // "start.html" both give "start.html", ready to append to a folder that ends in "/".
      std::string topic(data.substr(0, data.find('\0')));
      return !topic.empty() && topic[0] == '/' ? topic.substr(1) : topic;
    }
  }
  return std::string();
}

// Writes one entry below the unpacked folder, never through a link; a name that would leave the
// folder is refused.
void UnpackEntry(safefs::MemberWriter& writer, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::string target;
  if (writer.Place(name, safefs::MemberKind::File, target) == safefs::Placement::Placed)
    writer.WriteWhole(target, bytes.data(), bytes.size(), {});
}

const Unpacked* Unpack(const std::string& helpFile) {
  auto found = Folders().Map().find(helpFile);
  // Callers may keep this pointer: std::map does not move its values when others are added, and
  // entries are not erased before exit.
  if (found != Folders().Map().end()) return &found->second;
  CChmContainer container;
  if (container.Open(helpFile) != ChmOpen::kOk) return nullptr;
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/parvel-help-XXXXXX";
  // mkdtemp replaces the X's in place, so from here on pattern holds the real folder name.
  if (!mkdtemp(pattern.data())) return nullptr;
  Unpacked unpacked{pattern + "/", DefaultTopic(container)};
  safefs::MemberWriter writer(pattern, safefs::Backslash::NameCharacter, true);
  for (const ChmDirectoryEntry* entry : container.InStoredOrder()) {
    if (!IsTopic(entry->name)) continue;
    std::vector<std::uint8_t> bytes;
    // An entry that cannot be read is skipped, and the others are still unpacked.
    if (container.ReadEntry(*entry, bytes) == 0) UnpackEntry(writer, entry->name, bytes);
  }
  return &Folders().Map().emplace(helpFile, std::move(unpacked)).first->second;
}

}  // namespace

std::string HelpTopicUrl(const std::string& helpFile, const std::string& topic) {
  const Unpacked* unpacked = Unpack(helpFile);
  if (!unpacked) return std::string();
  std::string page = topic;
  std::string fragment;
  // "topics/add files.html#step2" becomes the page "topics/add files.html" and the fragment
  // "step2"; only the page names a file.
  if (const std::size_t hash = page.find('#'); hash != std::string::npos) {
    fragment = page.substr(hash + 1);
    page.resize(hash);
  }
  while (!page.empty() && page[0] == '/') page.erase(0, 1);
  struct stat info {};
  std::vector<std::string> parts;
  // IsTopic expects the leading slash of a stored name, so it is put back here. The name checks
  // come first, and stat sees only a page that passed both.
  if (page.empty() || !IsTopic("/" + page) ||
      safefs::SplitStoredName(page, safefs::Backslash::NameCharacter, parts) != safefs::StoredName::Placed ||
      stat((unpacked->folder + page).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    page = unpacked->defaultTopic;
    // The fragment belonged to the page asked for, so it is not carried over to the default topic.
    fragment.clear();
  }
  const std::string url = FileUrl(unpacked->folder + page);
  return fragment.empty() ? url : url + "#" + fragment;
}

int ShowHelpTopic(const std::string& helpFile, const std::string& topic, LateCode late) {
  const std::string url = HelpTopicUrl(helpFile, topic);
  return url.empty() ? kFileNotFound : OpenTarget(url, std::move(late));
}

}  // namespace shell
