#include "desk/archive/logic/folder_tree.h"

#include <QStringView>

#include "desk/archive/logic/archive_browser.h"

namespace {

// Calls visit(component) for each folder of the path by the list's rule: each component that a
// separator ends; stops when visit returns false.
template <typename Visit>
void ForEachFolderComponent(QStringView path, Visit visit) {
  ForEachNameComponent(path, [&visit](QStringView component, bool deeper) { return !deeper || visit(component); });
}

}  // namespace

void CFolderTree::Clear() {
  nodes_.clear();
  nodes_.emplace_back();
}

int CFolderTree::AddFolderPath(int start, const QString& folderPath) {
  if (start < 0 || start >= Size()) return kNone;
  int current = start;
  bool any = false;
  ForEachFolderComponent(folderPath, [&](QStringView component) {
    const QString key = component.toString().toCaseFolded();
    const auto found = nodes_[current].childByKey.constFind(key);
    if (found != nodes_[current].childByKey.cend()) {
      current = *found;
    } else {
      const int added = Size();
      Node node;
      node.text = component.toString();
      node.parent = current;
      nodes_.push_back(std::move(node));
      nodes_[current].children.push_back(added);
      nodes_[current].childByKey.insert(key, added);
      current = added;
    }
    any = true;
    return true;
  });
  return any ? current : kNone;
}

int CFolderTree::FindFolderPath(int start, const QString& folderPath) const {
  if (start < 0 || start >= Size()) return kNone;
  int current = start;
  bool any = false;
  ForEachFolderComponent(folderPath, [&](QStringView component) {
    const auto found = nodes_[current].childByKey.constFind(component.toString().toCaseFolded());
    if (found == nodes_[current].childByKey.cend()) {
      current = kNone;
      return false;
    }
    current = *found;
    any = true;
    return true;
  });
  return any ? current : kNone;
}

QString CFolderTree::ItemPath(int node) const {
  QString path;
  for (int at = node; at > kRoot && at < Size(); at = nodes_[at].parent) path.prepend(nodes_[at].text + u'\\');
  return path;
}

void CFolderTree::Build(const ArchiveItemVector& members) {
  // On the UTF-8 names: a separator byte is never part of a longer character.
  std::string_view lastFolder;
  for (const ArchiveItemRecord& member : members) {
    const std::string_view name = member.Name();
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] != '/' && name[end - 1] != '\\') --end;
    if (end == 0) continue;
    const std::string_view folder = name.substr(0, end);
    if (folder == lastFolder) continue;
    AddFolderPath(kRoot, RecordText(folder));
    lastFolder = folder;
  }
}
