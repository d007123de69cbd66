/*
 * Keeps the sorted table of registered formats, and lets a reader's stored statistics be reused
 * while the listed file has the same path, size and modification time.
 */
#include "engine/formats/format_reader.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

// A static inside the function is made at first use, so registrations may run before this file's
// own statics.
std::vector<FormatEntry>& Table() {
  static std::vector<FormatEntry> table;
  return table;
}

// Puts the reader's callback back however the quiet listing ends.
struct QuietScope {
  OperationCallback& slot;
  OperationCallback saved;
  explicit QuietScope(OperationCallback& callback) : slot(callback), saved(callback) { slot = nullptr; }
  ~QuietScope() { slot = saved; }
};

}  // namespace

ArchiveStamp ArchiveStamp::Of(const std::string& path) {
  ArchiveStamp stamp;
  stamp.path = path;
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    stamp.size = info.st_size;
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  }
  return stamp;
}

bool CFormatReader::ListedIs(const std::string& path) const {
  // Two stamps of one unreadable path are equal, so the size is checked too.
  return listed_.size >= 0 && listed_ == ArchiveStamp::Of(path);
}

void CFormatReader::ListUnlessCurrent(const std::string& path) {
  if (ListedIs(path)) return;
  QuietScope quiet(callback_);
  ArchiveItemVector scratch;
  std::uint32_t count = 0;
  ListItems(path, scratch, count);
}

const std::vector<FormatEntry>& RegisteredFormats() { return Table(); }

FormatRegistration::FormatRegistration(FormatEntry entry) {
  auto& table = Table();
  // With upper_bound, entries of equal probeOrder stay in order of registration.
  const auto place = std::upper_bound(table.begin(), table.end(), entry.probeOrder,
                                      [](int order, const FormatEntry& other) { return order < other.probeOrder; });
  table.insert(place, std::move(entry));
}
