// The folders an extraction makes for its destination, so that an archive that gave nothing leaves no
// empty folder behind.
#pragma once

#include <string>
#include <vector>

class CMadeFolders {
 public:
  // Makes the path's missing levels, outermost first; false when one cannot be made.
  bool Create(const std::string& path);
  // Takes back what Create made wherever only folders are in it: the empty folders below the path, the
  // path and the levels above it that Create made. A file anywhere keeps it and the levels that hold it.
  void RemoveEmpty() const;

 private:
  std::vector<std::string> m_made;  // outermost first
};
