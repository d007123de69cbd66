#include "desk/archive/logic/archive_browser.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <string>

namespace {

bool IsSeparator(QChar c) { return c == u'\\' || c == u'/'; }

// Whether a name holds an empty component, so that the rule reads it otherwise than it is stored.
bool NeedsTidying(QStringView name) {
  for (qsizetype i = 0; i < name.size(); ++i)
    if (IsSeparator(name[i]) && (i == 0 || IsSeparator(name[i - 1]))) return true;
  return false;
}

// The name begins with the prefix (upper-cased, "\" only), ignoring case and the kind of separator.
bool BeginsWithFolder(QStringView name, QStringView upperPrefix) {
  if (name.size() < upperPrefix.size()) return false;
  for (qsizetype i = 0; i < upperPrefix.size(); ++i) {
    const QChar c = name[i] == u'/' ? QChar(u'\\') : name[i];
    if (c != upperPrefix[i] && c.toUpper() != upperPrefix[i]) return false;
  }
  return true;
}

// The same test on the member's UTF-8 bytes for a prefix in ASCII, so that the members of other
// folders are passed over without being converted: 1 begins with it, 0 does not, -1 cannot tell (a
// character outside ASCII may upper-case into ASCII, so such names take the full test).
int BeginsWithAsciiFolder(std::string_view name, std::string_view upperPrefix) {
  if (name.size() < upperPrefix.size()) return 0;  // never more characters than bytes
  for (std::size_t i = 0; i < upperPrefix.size(); ++i) {
    const char byte = name[i];
    if (static_cast<unsigned char>(byte) >= 0x80) return -1;
    const char c = byte == '/' ? '\\' : byte;
    // An empty component in the stored prefix: the rule reads the name otherwise.
    if (c == '\\' && (i == 0 || name[i - 1] == '/' || name[i - 1] == '\\')) return -1;
    if (c != upperPrefix[i] && !(c >= 'a' && c <= 'z' && c - 'a' + 'A' == upperPrefix[i])) return 0;
  }
  return 1;
}

// The component at offset in a stored name that passed the ASCII prefix test, on its bytes, and
// whether a separator ends it; empty when the bytes cannot tell it alone (a separator there, which the
// rule drops, or a character outside ASCII), so the name takes the full conversion.
std::string_view AsciiComponentAt(std::string_view name, std::size_t offset, bool* deeper) {
  std::size_t end = offset;
  while (end < name.size() && name[end] != '/' && name[end] != '\\') {
    if (static_cast<unsigned char>(name[end]) >= 0x80) return {};
    ++end;
  }
  *deeper = end < name.size();
  return name.substr(offset, end - offset);
}

// A member below a folder's entry counts in its sums.
void AddToFolderTotals(FolderEntry& entry, const ArchiveItemRecord& member, bool deeper) {
  if (!entry.folder || !deeper) return;
  entry.uncompressedTotal += member.uncompressedSize;
  entry.compressedTotal += member.compressedSize;
}

// Rank of the groups in the fixed order: the up entry, folders, files.
int GroupOf(const FolderEntry& entry) { return entry.up ? 0 : entry.folder ? 1 : 2; }

}  // namespace

void ReadRecordText(std::string_view text, QString& buffer) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      buffer = RecordText(text);
      return;
    }
  }
  buffer.resize(static_cast<qsizetype>(text.size()));
  QChar* out = buffer.data();
  for (const char c : text) *out++ = QLatin1Char(c);
}

QString TidyMemberName(const QString& name) {
  if (!NeedsTidying(name)) return name;
  QString tidy;
  tidy.reserve(name.size());
  ForEachNameComponent(name, [&tidy](QStringView component, bool deeper) {
    tidy += component;
    if (deeper) tidy += u'/';
    return true;
  });
  return tidy;
}

bool IsInstallerName(std::string_view storedName) {
  static constexpr std::string_view kInstallers[] = {"setup.exe", "install.exe", "_setup.exe", "_install.exe"};
  // Compares a lower-case name with stored bytes, folding ASCII capitals only.
  const auto foldedEqual = [](char lower, char stored) {
    return lower == (stored >= 'A' && stored <= 'Z' ? static_cast<char>(stored - 'A' + 'a') : stored);
  };
  const std::string_view file = storedName.substr(storedName.rfind('/') + 1);
  // Most names end otherwise, and no character outside ASCII lower-cases into one of ".exe".
  constexpr std::string_view kExe = ".exe";
  if (file.size() < kExe.size() || !std::equal(kExe.begin(), kExe.end(), file.end() - kExe.size(), foldedEqual))
    return false;
  const bool ascii = std::all_of(file.begin(), file.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) {
    // A character outside ASCII may lower-case into ASCII.
    const QString lower = RecordText(file).toLower();
    return std::any_of(std::begin(kInstallers), std::end(kInstallers), [&lower](std::string_view name) {
      return lower == QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
    });
  }
  return std::any_of(std::begin(kInstallers), std::end(kInstallers), [file, &foldedEqual](std::string_view name) {
    return name.size() == file.size() && std::equal(name.begin(), name.end(), file.begin(), foldedEqual);
  });
}

std::size_t MemberReservation(std::int32_t announced, std::uint64_t fileSize) {
  // No archive format keeps a member in fewer bytes than this.
  constexpr std::uint64_t kMinimumMemberBytes = 16;
  const std::uint64_t bound = fileSize / kMinimumMemberBytes + 16;
  const std::uint64_t wanted = announced > 0 ? static_cast<std::uint64_t>(announced) + 16 : 3000;
  return static_cast<std::size_t>(std::min(wanted, bound));
}

void CArchiveBrowser::SetMembers(ArchiveItemVector members) {
  members_ = std::move(members);
  entries_.clear();
}

void CArchiveBrowser::Clear() {
  members_.clear();
  members_.shrink_to_fit();
  entries_.clear();
  entries_.shrink_to_fit();
  prefix_.clear();
}

QString CArchiveBrowser::WithTrailingSeparator(const QString& folder) {
  if (folder.isEmpty() || IsSeparator(folder.back())) return folder;
  return folder + u'\\';
}

const QString& CArchiveBrowser::GetCurrentFolder() {
  currentFolder_ = WithTrailingSeparator(currentFolder_);
  return currentFolder_;
}

QString CArchiveBrowser::ParentFolder(const QString& folder) {
  QString trimmed = folder;
  if (!trimmed.isEmpty() && IsSeparator(trimmed.back())) trimmed.chop(1);
  qsizetype cut = trimmed.size();
  while (cut > 0 && !IsSeparator(trimmed[cut - 1])) --cut;
  return trimmed.left(cut);
}

QStringView CArchiveBrowser::NextPathComponent(QStringView name, qsizetype start, bool* deeper) {
  *deeper = false;
  if (start >= name.size()) return {};
  qsizetype end = start;
  while (end < name.size() && !IsSeparator(name[end])) ++end;
  *deeper = end < name.size();
  return name.mid(start, end - start);
}

bool CArchiveBrowser::CompareArchiveEntries(const FolderEntry& a, const FolderEntry& b) {
  const int groupA = GroupOf(a);
  const int groupB = GroupOf(b);
  if (groupA != groupB) return groupA < groupB;
  return a.name.toLower().compare(b.name.toLower()) > 0;
}

bool CArchiveBrowser::BuildFolderEntries(const QString& folder) {
  entries_.clear();
  prefix_ = WithTrailingSeparator(folder);
  prefix_.replace(u'/', u'\\');
  if (members_.empty()) return false;
  if (!prefix_.isEmpty()) {
    FolderEntry up;
    up.folder = true;
    up.up = true;
    entries_.push_back(std::move(up));
  }
  const QString upperPrefix = prefix_.toUpper();
  // Lower-cased component -> its entry, so that every member is looked at once. Members of one
  // folder usually follow each other, so the last component is tried first. The lower-cased texts
  // are the sort keys too.
  QHash<QString, std::size_t> listed;
  std::vector<QString> keys;
  if (!prefix_.isEmpty()) keys.emplace_back();
  const bool asciiPrefix =
      std::all_of(upperPrefix.cbegin(), upperPrefix.cend(), [](QChar c) { return c.unicode() < 0x80; });
  const std::string asciiUpperPrefix = asciiPrefix ? upperPrefix.toStdString() : std::string();
  QString name;
  QString lastComponent;
  // The last component's bytes when the byte test read it: the same bytes make the same entry.
  std::string lastBytes;
  RecordNameReader names;
  std::size_t lastEntry = 0;
  // The folder part the member before shared with its neighbours, when those bytes alone decided that
  // it lies outside the folder (decidedNone) or below the last entry: the rest of its folder's members
  // go the same way without their names being read.
  const char* decidedFolder = nullptr;
  bool decidedNone = false;
  for (std::size_t i = 0; i < members_.size(); ++i) {
    const ArchiveItemRecord& member = members_[i];
    const std::string_view shared = member.Folder();
    if (!shared.empty() && shared.data() == decidedFolder) {
      if (!decidedNone) AddToFolderTotals(entries_[lastEntry], member, true);
      continue;
    }
    decidedFolder = nullptr;
    // The byte tests below read no further than the shared part (which ends in "/") when the prefix
    // is shorter than it.
    const bool byFolder = asciiPrefix && asciiUpperPrefix.size() < shared.size();
    const std::string_view stored = names.Read(member);
    const int quick = asciiPrefix ? BeginsWithAsciiFolder(stored, asciiUpperPrefix) : -1;
    if (quick == 0) {
      if (byFolder) {
        decidedFolder = shared.data();
        decidedNone = true;
      }
      continue;
    }
    bool deeper = false;
    // Only the component after the prefix is converted, not the whole name.
    const std::string_view bytes =
        quick > 0 ? AsciiComponentAt(stored, asciiUpperPrefix.size(), &deeper) : std::string_view();
    if (byFolder && !bytes.empty()) {
      decidedFolder = shared.data();
      decidedNone = false;
    }
    QStringView component;
    if (!bytes.empty()) {
      if (bytes == lastBytes) {
        AddToFolderTotals(entries_[lastEntry], member, deeper);
        continue;
      }
      name = QLatin1String(bytes.data(), static_cast<qsizetype>(bytes.size()));
      component = name;
    } else {
      ReadRecordText(stored, name);
      if (NeedsTidying(name)) name = TidyMemberName(name);
      if (quick < 0 && !BeginsWithFolder(name, upperPrefix)) continue;
      component = NextPathComponent(name, prefix_.size(), &deeper);
    }
    lastBytes.assign(bytes);
    if (component.isEmpty()) continue;
    std::size_t existing = entries_.size();
    QString key;
    if (!lastComponent.isEmpty() && component == lastComponent) {
      existing = lastEntry;
    } else {
      key = component.toString().toLower();
      const auto found = listed.constFind(key);
      if (found != listed.cend()) existing = *found;
    }
    if (existing < entries_.size()) {
      AddToFolderTotals(entries_[existing], member, deeper);
      if (component != lastComponent) lastComponent = component.toString();
      lastEntry = existing;
      continue;
    }
    FolderEntry entry;
    entry.name = key == component ? key : component.toString();  // shares the text when already lower case
    entry.index = static_cast<std::int32_t>(i);
    entry.folder = deeper;
    entry.checkOutMark = member.checkOutMark;
    entry.encryptionClass = member.encryptionClass;
    entry.uncompressedTotal = member.uncompressedSize;
    entry.compressedTotal = member.compressedSize;
    listed.insert(key, entries_.size());
    keys.push_back(std::move(key));
    lastComponent = component.toString();
    lastEntry = entries_.size();
    entries_.push_back(std::move(entry));
  }
  std::vector<std::size_t> order(entries_.size());
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const int groupA = GroupOf(entries_[a]);
    const int groupB = GroupOf(entries_[b]);
    if (groupA != groupB) return groupA < groupB;
    return keys[a].compare(keys[b]) > 0;
  });
  std::vector<FolderEntry> sorted;
  sorted.reserve(entries_.size());
  for (std::size_t i : order) sorted.push_back(std::move(entries_[i]));
  entries_ = std::move(sorted);
  return true;
}

QString CArchiveBrowser::PathText(const FolderEntry& entry) const {
  if (entry.up || entry.index < 0 || static_cast<std::size_t>(entry.index) >= members_.size()) return {};
  QString path = TidyMemberName(RecordText(members_[entry.index].Name())).left(prefix_.size());
  path.replace(u'/', u'\\');
  return path;
}

SelectionTotals CArchiveBrowser::TotalsOf(const std::vector<int>& positions) const {
  SelectionTotals totals;
  for (int position : positions) {
    if (position < 0 || static_cast<std::size_t>(position) >= entries_.size()) continue;
    const FolderEntry& entry = entries_[position];
    if (entry.up) continue;
    ++(entry.folder ? totals.folders : totals.files);
    totals.uncompressed += entry.uncompressedTotal;
    totals.compressed += entry.compressedTotal;
  }
  return totals;
}

Activation CArchiveBrowser::Activate(int position) {
  Activation result;
  if (position < 0 || static_cast<std::size_t>(position) >= entries_.size()) return result;
  const FolderEntry& entry = entries_[position];
  const QString current = GetCurrentFolder();
  if (entry.up) {
    SetCurrentFolder(ParentFolder(current));
    result.kind = Activation::ShowFolder;
    result.folder = GetCurrentFolder();
  } else if (entry.folder) {
    SetCurrentFolder(WithTrailingSeparator(current) + entry.name);
    result.kind = Activation::ShowFolder;
    result.folder = GetCurrentFolder();
  } else {
    result.kind = Activation::ViewFile;
    result.member = entry.index;
  }
  return result;
}
