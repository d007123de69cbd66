// The favourite archives, without widgets: at most forty paths kept as "Favorite0" .. "Favorite39" in
// the program's Favorites key (outside Settings, so a reset of the options keeps them). Paths compare as
// the files they name: canonically and with letter case, since two names that differ only in case are
// two files here.
#pragma once

#include <string>
#include <vector>

#include "desk/shell/start/desk_settings_keys.h"
#include "platform/registry/registry_store.h"

class CFavoritesList {
 public:
  static constexpr int kMaximum = 40;
  static inline const std::string kKey = kDeskProgramKeyPath + "\\Favorites";

  explicit CFavoritesList(registry::Store store = {}) : m_store(std::move(store)) {}

  // Reads the stored paths in order, leaving out missing files and repeats of the same file. True when
  // the current archive was among them.
  bool Load(const std::string& currentArchive);
  // Writes the first kMaximum rows and removes the stored values past them; false when nothing could
  // be written.
  bool Save();

  const std::vector<std::string>& Rows() const { return m_rows; }
  bool IsFull() const { return static_cast<int>(m_rows.size()) >= kMaximum; }
  void InsertTop(const std::string& path) { m_rows.insert(m_rows.begin(), path); }
  // Removes the rows of the given indices; the others keep their order.
  void Remove(std::vector<int> indices);

 private:
  registry::Store m_store;
  std::vector<std::string> m_rows;
};

// True when both paths name the same file (or, for files that do not exist, the same normal path).
bool IsSameArchivePath(const std::string& a, const std::string& b);

// The Add command's name: the chosen filter's extension appended unless the name already ends with it
// (in any letter case). Filters 1 to 7 are ZIP, JAR, GZ, LZH, LHA, TAR and TGZ; others add nothing.
std::string FavoriteWithExtension(const std::string& name, int filterIndex);

// The dialog's message line when it opens, for what Load found.
std::string FavoritesOpeningMessage(bool currentListed, const std::string& currentArchive, bool listEmpty);
// The count line.
std::string FavoritesCountText(int rows);
