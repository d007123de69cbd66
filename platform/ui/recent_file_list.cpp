/*
 * Holds the list in memory and mirrors it to one section of the store. ReadList fills it without
 * writing anything back; Add changes it and rewrites the whole section. ReadList therefore has to
 * run before the first Add, or the stored entries are replaced by the new one alone.
 */
#include "platform/ui/recent_file_list.h"

#include <algorithm>

#include "platform/winbase/full_path.h"

namespace parvel_ui {
namespace {

std::string EntryName(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

// A negative size becomes 0, which makes Add return without writing.
RecentFileList::RecentFileList(std::string sectionKey, int size, registry::Store store)
    : sectionKey_(std::move(sectionKey)), size_(std::max(size, 0)), store_(std::move(store)) {}

void RecentFileList::ReadList() {
  entries_.clear();
  for (int index = 0; index < size_; ++index) {
    registry::Value value;
    // An unusable value skips only its own number; later ones are still read.
    if (store_.GetValue(sectionKey_, EntryName(index), &value) != registry::kOk ||
        value.type != registry::kTypeString || value.text.empty())
      continue;
    const std::string path = FullPath(value.text);
    if (std::find(entries_.begin(), entries_.end(), path) == entries_.end()) entries_.push_back(path);
  }
}

void RecentFileList::Add(const std::string& path) {
  const std::string full = FullPath(path);
  if (full.empty() || size_ == 0) return;
  // Removed first, so a listed file moves instead of doubling. With size 2, adding c to [b, a]
  // gives [c, b, a], and the cut drops a.
  entries_.erase(std::remove(entries_.begin(), entries_.end(), full), entries_.end());
  entries_.insert(entries_.begin(), full);
  if (static_cast<int>(entries_.size()) > size_) entries_.resize(size_);
  WriteList();
}

void RecentFileList::WriteList() {
  // One transaction: the section is replaced as a whole, so no stale value outlives a shorter list.
  store_.Update([this](registry::Key& root) {
    std::vector<std::string> components;
    if (!registry::SplitKeyPath(sectionKey_, components)) return static_cast<int>(registry::kBadName);
    registry::Key& section = registry::MakeKey(root, components);
    // Names are copied before any removal, so the loop does not walk values while they change.
    std::vector<std::string> stale;
    for (std::size_t place = 0; place < section.value_count(); ++place) stale.emplace_back(section.ValueNameAt(place));
    for (const std::string& name : stale) section.RemoveValue(name);
    for (std::size_t index = 0; index < entries_.size(); ++index)
      section.SetValue(EntryName(static_cast<int>(index)), registry::Value::String(entries_[index]));
    return static_cast<int>(registry::kOk);
  });
}

}  // namespace parvel_ui
