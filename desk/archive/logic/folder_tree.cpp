#include "desk/archive/logic/folder_tree.h"

#include <QHashFunctions>

#include <string_view>
#include <utility>

#include "desk/archive/logic/archive_browser.h"

namespace {

bool IsSeparatorByte(char c) { return c == '/' || c == '\\'; }

// Calls visit(component) for each folder of the path by the list's rule: each component that a
// separator ends; stops when visit returns false.
template <typename Visit>
void ForEachFolderComponent(QStringView path, Visit visit) {
  ForEachNameComponent(path, [&visit](QStringView component, bool deeper) { return !deeper || visit(component); });
}

constexpr std::size_t kFirstSlots = 64;

// The component as it is matched: folded, without a copy when folding changes nothing (plain ASCII
// without capitals, the usual name).
QStringView Folded(QStringView component, QString& buffer) {
  for (const QChar c : component) {
    if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z')) {
      buffer = component.toString().toCaseFolded();
      return buffer;
    }
  }
  return component;
}

std::uint32_t KeyHash(int parent, QStringView folded) {
  return static_cast<std::uint32_t>(qHash(folded, static_cast<std::size_t>(parent) * 0x9E3779B97F4A7C15ull));
}

}  // namespace

void CFolderTree::Clear() {
  nodes_.assign(1, Node{});
  nodes_.shrink_to_fit();
  texts_.clear();
  texts_.shrink_to_fit();
  slots_.assign(kFirstSlots, kNone);
  slots_.shrink_to_fit();
}

std::uint32_t CFolderTree::Append(QStringView text) {
  const auto at = static_cast<std::uint32_t>(texts_.size());
  texts_.append(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
  return at;
}

std::size_t CFolderTree::SlotOf(int parent, QStringView folded, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = hash & mask;
  for (int node = slots_[slot]; node != kNone; node = slots_[slot]) {
    const Node& at = nodes_[node];
    if (at.hash == hash && at.parent == parent && Piece(at.foldedAt, at.foldedLength) == folded) break;
    slot = (slot + 1) & mask;
  }
  return slot;
}

void CFolderTree::Grow() {
  slots_.assign(slots_.size() * 2, kNone);
  const std::size_t mask = slots_.size() - 1;
  for (int node = kRoot + 1; node < Size(); ++node) {
    std::size_t slot = nodes_[node].hash & mask;
    while (slots_[slot] != kNone) slot = (slot + 1) & mask;
    slots_[slot] = node;
  }
}

int CFolderTree::FindChild(int parent, QStringView component) const {
  QString buffer;
  const QStringView folded = Folded(component, buffer);
  return slots_[SlotOf(parent, folded, KeyHash(parent, folded))];
}

int CFolderTree::AddChild(int parent, QStringView component) {
  QString buffer;
  const QStringView folded = Folded(component, buffer);
  const std::uint32_t hash = KeyHash(parent, folded);
  const std::size_t slot = SlotOf(parent, folded, hash);
  if (slots_[slot] != kNone) return slots_[slot];
  const int added = Size();
  Node node;
  node.parent = parent;
  node.hash = hash;
  node.textAt = Append(component);
  node.textLength = static_cast<std::uint32_t>(component.size());
  node.foldedAt = buffer.isNull() || folded == component ? node.textAt : Append(buffer);
  node.foldedLength = static_cast<std::uint32_t>(folded.size());
  nodes_.push_back(node);
  Node& above = nodes_[parent];
  if (above.lastChild == kNone)
    above.firstChild = added;
  else
    nodes_[above.lastChild].nextSibling = added;
  above.lastChild = added;
  // At most half the slots are taken, so a search ends soon at a free one.
  if (static_cast<std::size_t>(added) * 2 >= slots_.size()) {
    Grow();
  } else {
    slots_[slot] = added;
  }
  return added;
}

int CFolderTree::AddFolderPath(int start, const QString& folderPath) {
  if (start < 0 || start >= Size()) return kNone;
  int current = start;
  bool any = false;
  ForEachFolderComponent(folderPath, [&](QStringView component) {
    current = AddChild(current, component);
    any = true;
    return true;
  });
  return any ? current : kNone;
}

int CFolderTree::FindFolderPath(int start, const QString& folderPath) const {
  if (start < 0 || start >= Size()) return kNone;
  int current = start;
  ForEachFolderComponent(folderPath, [&](QStringView component) {
    current = FindChild(current, component);
    return current != kNone;
  });
  return current == start ? kNone : current;
}

QString CFolderTree::ItemPath(int node) const {
  if (node <= kRoot || node >= Size()) return {};
  std::vector<int> chain;
  qsizetype length = 0;
  for (int at = node; at > kRoot; at = nodes_[at].parent) {
    chain.push_back(at);
    length += static_cast<qsizetype>(nodes_[at].textLength) + 1;
  }
  QString path;
  path.reserve(length);
  for (auto at = chain.rbegin(); at != chain.rend(); ++at) path.append(Text(*at)).append(u'\\');
  return path;
}

void CFolderTree::Build(const ArchiveItemVector& members) {
  lookups_ = 0;
  // On the UTF-8 names: a separator byte is never part of a longer character. The folders of the
  // previous member, each as the offset after its separator and its node: a folder whose bytes run
  // the same as the previous one's up to a separator has the same nodes up to there.
  std::string lastFolder;
  std::vector<std::pair<std::size_t, int>> lastNodes;
  QString rest;
  RecordNameReader names;
  // The folder part the member before shared with its neighbours, when that part was its whole folder:
  // the members of one folder are passed over without reading their names.
  const char* lastShared = nullptr;
  for (const ArchiveItemRecord& member : members) {
    const std::string_view shared = member.Folder();
    const bool wholeFolder = !shared.empty() && member.Leaf().find('\\') == std::string_view::npos;
    if (wholeFolder && shared.data() == lastShared) continue;
    lastShared = wholeFolder ? shared.data() : nullptr;
    const std::string_view name = names.Read(member);
    std::size_t end = name.size();
    while (end > 0 && !IsSeparatorByte(name[end - 1])) --end;
    if (end == 0) continue;
    const std::string_view folder = name.substr(0, end);
    if (folder == lastFolder) continue;
    std::size_t same = 0;
    while (same < folder.size() && same < lastFolder.size() && folder[same] == lastFolder[same]) ++same;
    while (!lastNodes.empty() && lastNodes.back().first > same) lastNodes.pop_back();
    int node = lastNodes.empty() ? kRoot : lastNodes.back().second;
    const std::size_t from = lastNodes.empty() ? 0 : lastNodes.back().first;
    // The rest is converted whole, as the list converts a name, and walked by the list's rule.
    ReadRecordText(folder.substr(from), rest);
    std::size_t offset = from;
    ForEachFolderComponent(rest, [&](QStringView component) {
      node = AddChild(node, component);
      ++lookups_;
      // The component's bytes and its separator, found again in the stored folder.
      while (offset < folder.size() && IsSeparatorByte(folder[offset])) ++offset;
      while (offset < folder.size() && !IsSeparatorByte(folder[offset])) ++offset;
      lastNodes.emplace_back(++offset, node);
      return true;
    });
    lastFolder.assign(folder);
  }
}
