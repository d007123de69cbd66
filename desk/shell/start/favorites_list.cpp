/*
 * Keeps the favourites as rows in memory, read from numbered registry values by Load and written
 * back by Save. Changes made in between by InsertTop and Remove reach the store only with Save.
 * Load and the check for the current archive share one path comparison, so repeats and matches
 * follow the same rule. The free functions supply file names and texts for the dialog and touch no
 * stored state.
 */
#include "desk/shell/start/favorites_list.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/utility/utility_kit_paths.h"
#include "platform/winbase/full_path.h"

namespace {

std::string FavoriteValueName(int index) { return "Favorite" + std::to_string(index); }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// An empty path matches nothing, not even another empty one, so Load("") reports no current
// archive as listed.
bool IsSameArchivePath(const std::string& a, const std::string& b) {
  return !a.empty() && !b.empty() && FullPath(a) == FullPath(b);
}

bool CFavoritesList::Load(const std::string& currentArchive) {
  m_rows.clear();
  bool currentListed = false;
  for (int i = 0; i < kMaximum; ++i) {
    registry::Value value;
    // A gap in the numbering is skipped and does not end the list: with Favorite1 absent,
    // Favorite2 is still read.
    if (m_store.GetValue(kKey, FavoriteValueName(i), &value) != registry::kOk) continue;
    const std::string& path = value.text;
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) continue;
    // Tested before the repeat check, so the archive counts as listed even when its row was kept
    // under another spelling.
    if (IsSameArchivePath(path, currentArchive)) currentListed = true;
    const bool listed =
        std::any_of(m_rows.begin(), m_rows.end(), [&](const std::string& row) { return IsSameArchivePath(row, path); });
    if (!listed) m_rows.push_back(path);
  }
  return currentListed;
}

bool CFavoritesList::Save() {
  // InsertTop sets no limit, so there may be more than forty rows; those past the fortieth stay in
  // memory but are not stored.
  const int written = std::min(static_cast<int>(m_rows.size()), kMaximum);
  // One transaction: another program never sees half a list.
  std::vector<std::string> components;
  if (!registry::SplitKeyPath(kKey, components)) return false;
  return m_store.Update([&](registry::Key& root) {
    registry::Key* key = &root;
    for (const std::string& component : components) key = &key->SubKey(component);
    for (int i = 0; i < written; ++i) key->SetValue(FavoriteValueName(i), registry::Value::String(m_rows[i]));
    // Clears what a longer list left behind. With two rows, Favorite0 and Favorite1 are set and
    // Favorite2 to Favorite39 removed; otherwise the next Load would bring old rows back.
    for (int i = written; i < kMaximum; ++i) key->RemoveValue(FavoriteValueName(i));
    return static_cast<int>(registry::kOk);
  }) == registry::kOk;
}

void CFavoritesList::Remove(std::vector<int> indices) {
  std::sort(indices.begin(), indices.end());
  // A repeated index would otherwise erase a second row, the one that moved into the freed place.
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  // Goes from the highest index down, so an erase does not shift the rows still to be removed.
  // Indices outside the list are ignored.
  for (auto it = indices.rbegin(); it != indices.rend(); ++it)
    if (*it >= 0 && *it < static_cast<int>(m_rows.size())) m_rows.erase(m_rows.begin() + *it);
}

std::string FavoriteWithExtension(const std::string& name, int filterIndex) {
  static const char* const kExtensions[] = {".zip", ".jar", ".gz", ".lzh", ".lha", ".tar", ".tgz"};
  if (filterIndex < 1 || filterIndex > 7) return name;
  const std::string extension = kExtensions[filterIndex - 1];
  const std::string upper = Upper(name);
  // The size test keeps the subtraction from wrapping below zero for names shorter than the
  // extension. "/data/backup.JAR" with filter 2 matches ".jar" and comes back unchanged.
  if (upper.size() >= extension.size() &&
      upper.compare(upper.size() - extension.size(), extension.size(), Upper(extension)) == 0)
    return name;
  return name + extension;
}

// The messages send the person to the buttons the dialog has: Save keeps the list and opens the row.
std::string FavoritesOpeningMessage(bool currentListed, const std::string& currentArchive, bool listEmpty) {
  const std::string name = CUtilityKit::ExtractFileName(currentArchive, true);
  // Comes before the empty-list case, so an open archive that is not listed gets the Save hint
  // even when there are no rows.
  if (!currentListed && !currentArchive.empty())
    return "Press Save to add ZIP File '" + name + "' to your favorites list...";
  if (listEmpty)
    return "No ZIP Files Detected in ZIP Favorites List! Press the Add ZIP button to add ZIP Files to Favorites.";
  if (!currentArchive.empty()) return "Current ZIP File '" + name + "' is already in the favorites list";
  return "Select the ZIP File you would like to open and press the 'Save' button";
}

std::string FavoritesCountText(int rows) { return std::to_string(rows) + " favorite items in list."; }
