#include "platform/cabkit/cabinet_set.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/cabkit/cabinet_header.h"
#include "platform/safefs/regular_file.h"
#include "platform/winbase/latin1.h"

namespace cabkit {
namespace {

// The file of a set's cabinet in the folder: the name compared without case (the same case first);
// empty when there is none. A name the header gives with folders is looked for by its last part.
std::string FindBeside(const std::string& folder, std::string_view storedName) {
  const std::size_t cut = storedName.find_last_of("\\/");
  const std::string leaf(cut == std::string_view::npos ? storedName : storedName.substr(cut + 1));
  if (leaf.empty() || leaf == "." || leaf == "..") return {};
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
  if (!dir) return {};
  std::vector<std::string> found;
  while (const dirent* entry = ::readdir(dir.get())) {
    if (leaf == entry->d_name) return folder + "/" + leaf;
    if (::strcasecmp(leaf.c_str(), entry->d_name) == 0) found.emplace_back(entry->d_name);
  }
  if (found.empty()) return {};
  return folder + "/" + *std::min_element(found.begin(), found.end());
}

// Where the cabinet's file is, so the same file is never joined twice (a set that names itself).
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

bool IdOf(const std::string& path, FileId& id) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  id = {info.st_dev, info.st_ino};
  return true;
}

CabinetLayout LayoutOf(const std::string& path) {
  CabinetLayout layout;
  safefs::UniqueFd fd;
  // Unknown, the folder at the edge is taken to go on: a member there that fails most likely needs
  // the cabinet missing.
  if (safefs::OpenRegularFile(path, &fd) != safefs::InputOpen::Opened || !ReadCabinetLayout(fd.Get(), layout)) {
    layout.firstFolderContinued = layout.lastFolderContinues = true;
  }
  return layout;
}

}  // namespace

CabinetSet::~CabinetSet() {
  if (first_.cabinet) decompressor_->close(decompressor_, first_.cabinet);
}

mscabd_cabinet* CabinetSet::OpenBeside(const char* storedName) {
  const std::string path = FindBeside(folder_, storedName ? storedName : "");
  if (path.empty()) return nullptr;
  FileId id;
  if (!IdOf(path, id)) return nullptr;
  for (const std::string& opened : paths_) {
    FileId other;
    if (IdOf(opened, other) && other == id) return nullptr;
  }
  paths_.push_back(path);
  mscabd_cabinet* cabinet = decompressor_->open(decompressor_, paths_.back().c_str());
  if (!cabinet) paths_.pop_back();
  return cabinet;
}

void CabinetSet::Join(Edge& edge, bool before) {
  const int names = before ? MSCAB_HDR_PREVCAB : MSCAB_HDR_NEXTCAB;
  while (edge.cabinet->flags & names) {
    const char* name = before ? edge.cabinet->prevname : edge.cabinet->nextname;
    mscabd_cabinet* other = OpenBeside(name);
    const auto join = before ? decompressor_->prepend : decompressor_->append;
    if (other && join(decompressor_, edge.cabinet, other) != MSPACK_ERR_OK) {
      decompressor_->close(decompressor_, other);
      other = nullptr;
    }
    if (!other) {
      const CabinetLayout layout = LayoutOf(edge.cabinet->filename);
      edge.missing = Latin1ToUtf8(name ? name : "");
      edge.folderGoesOn = before ? layout.firstFolderContinued : layout.lastFolderContinues;
      return;
    }
    edge.cabinet = other;
  }
}

bool CabinetSet::Open(const std::string& path) {
  paths_.push_back(path);
  first_.cabinet = last_.cabinet = decompressor_->open(decompressor_, paths_.back().c_str());
  if (!first_.cabinet) return false;
  const std::size_t slash = path.find_last_of('/');
  folder_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  Join(first_, true);
  Join(last_, false);
  for (lastFolder_ = Folders(); lastFolder_ && lastFolder_->next;) lastFolder_ = lastFolder_->next;
  return true;
}

std::string CabinetSet::MissingFor(const mscabd_folder* folder) const {
  if (!folder) return {};
  if (folder == Folders() && first_.folderGoesOn) return "needs the previous cabinet " + first_.missing;
  if (folder == lastFolder_ && last_.folderGoesOn) return "needs the next cabinet " + last_.missing;
  return {};
}

}  // namespace cabkit
