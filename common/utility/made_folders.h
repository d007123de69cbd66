// The folders an extraction makes for its destination, so that a run that gave nothing leaves no
// empty folder behind, and one that gave anything leaves the tree as it left it.
#pragma once

#include <string>
#include <vector>

class CMadeFolders {
 public:
  // Makes the path's missing levels, outermost first; false when one cannot be made.
  bool Create(const std::string& path);
  // Takes back what Create made when only folders came into it: the folders below the outermost level
  // it made, then the levels it made. Anything else anywhere in there (a file, a link) keeps it all,
  // the archive's own empty folders included.
  void RemoveEmpty() const;

 private:
  std::vector<std::string> m_made;  // outermost first
};
