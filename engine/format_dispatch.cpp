/*
 * Finds which registered format opens a file and later hands back the reader for a given archive
 * type. Readers come from each table entry's factory and are cached in made_ under the entry's
 * index, so Open fills slots that ReaderFor only looks up. The last callback set is kept, so a
 * reader made later starts with it.
 */
#include "engine/format_dispatch.h"

#include <algorithm>
#include <cctype>

#include "common/utility/utility_kit_paths.h"
#include "platform/safefs/regular_file.h"

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

bool Reports(const FormatEntry& entry, std::int32_t type) {
  if (entry.probesEveryFile && entry.contentType == type) return true;
  return std::any_of(entry.extensions.begin(), entry.extensions.end(),
                     [type](const auto& extension) { return extension.second == type; });
}

}  // namespace

// Keeps a reference to the table, so the vector must outlive this object. Entries marked
// madeOnFirstReach keep a null slot here.
CFormatDispatch::CFormatDispatch(const std::vector<FormatEntry>& table) : table_(table), made_(table.size(), nullptr) {
  for (std::size_t i = 0; i < table_.size(); ++i) {
    if (!table_[i].madeOnFirstReach) Make(i);
  }
}

CFormatReader& CFormatDispatch::Make(std::size_t index) {
  if (made_[index] == nullptr) {
    made_[index] = &table_[index].reader();
    made_[index]->SetCallback(callback_);
  }
  return *made_[index];
}

void CFormatDispatch::SetCallback(OperationCallback callback) {
  callback_ = callback;
  for (auto* reader : made_) {
    if (reader != nullptr) reader->SetCallback(callback);
  }
}

std::int32_t CFormatDispatch::Open(const std::string& path, std::uint32_t& count, std::int32_t& type) {
  // A FIFO or device would hold a probe in open() or read() for good: only files are probed.
  if (safefs::IsNotRegularFile(path)) return -1;
  const std::string extension = Upper(CUtilityKit::ExtractFileExt(path));
  try {
    for (std::size_t i = 0; i < table_.size(); ++i) {
      const FormatEntry& entry = table_[i];
      // Reaching the entry is enough to make its reader, even when the extension does not match
      // afterwards.
      if (entry.madeOnFirstReach) Make(i);
      // A content match does not stop the loop, so a later extension match can replace the type.
      if (entry.probesEveryFile) {
        if (Make(i).OpenArchive(path, count) == 0) type = entry.contentType;
        continue;
      }
      // The file's extension was upper-cased, so table extensions must be upper case to match.
      const auto match = std::find_if(entry.extensions.begin(), entry.extensions.end(),
                                      [&](const auto& known) { return known.first == extension; });
      if (match != entry.extensions.end() && Make(i).OpenArchive(path, count) == 0) {
        type = match->second;
        break;
      }
    }
    // Runs only while type is still -1. Open never resets type, so callers pass it in as -1.
    for (std::size_t i = 0; type == -1 && i < table_.size(); ++i) {
      const FormatEntry& entry = table_[i];
      if (entry.claims && !entry.extensions.empty() && entry.claims(path) && Make(i).OpenArchive(path, count) == 0)
        type = entry.extensions.front().second;
    }
  } catch (...) {
    // The probing ends here; what was recognised so far stands.
  }
  return type != -1 ? 0 : -1;
}

CFormatReader* CFormatDispatch::ReaderFor(std::int32_t type, Lookup& lookup) {
  for (std::size_t i = 0; i < table_.size(); ++i) {
    if (!Reports(table_[i], type)) continue;
    // The first entry reporting the type decides; a lookup never makes a reader.
    if (made_[i] == nullptr) {
      lookup = Lookup::NotMadeYet;
      return nullptr;
    }
    lookup = Lookup::Found;
    return made_[i];
  }
  lookup = Lookup::NotOffered;
  return nullptr;
}
