// The in-place ZIP's decisions, without widgets: the selection (one path, or the entries of a selection
// list) as the runner's file specification, the proposed archive and base folder, the options it keeps,
// and the run (zip, then on request the question before deleting the originals the archive now holds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* kZipSettingsSection = "Settings\\TavrinOptions";

struct ZipInPlaceOptions {
  int recursiveFlag = 0;  // "RecursiveThruFolders"
  int relativeFlag = 0;   // "UseRelativePaths"
  int deleteFlag = 0;     // "DeleteOriginalFiles"

  static ZipInPlaceOptions Load();
  void Save() const;
};

struct SelectionEntry {
  enum Kind : std::uint32_t { kFile = 0, kFolder = 1 };
  Kind kind = kFile;
  std::string path;
  friend bool operator==(const SelectionEntry&, const SelectionEntry&) = default;
};

struct ZipSelection {
  std::string zipName;
  std::string fileSpec;    // quoted paths, each followed by a blank; folders as "folder/*.*"
  std::string baseFolder;  // the folder of a list's items, with its "/"; empty for one path
  std::vector<SelectionEntry> entries;  // a list's items; empty for one path
  int directFlag = 0;
  int folderFlag = 0;  // a folder is among the paths
};

// A path with a double quote cannot stand in the file specification, whose items are quoted.
bool CanQuote(const std::string& path);

// One path from the command line: a folder takes all its names.
ZipSelection SingleZipSelection(const std::string& path, const std::string& zipName, int action);

// A selection list's entries. False, with nothing to zip, when the list cannot be read or holds a path
// that cannot be quoted.
bool LoadSelectionList(const std::string& listPath, ZipSelection* selection);

// The archive the items of a list go into, named after and lying in the folder that holds them (the last
// folder entry's parent, else the last entry's folder); "/NewZIP.zip" for items in "/". *baseFolder gets
// that folder with its "/".
std::string ListZipName(const std::vector<SelectionEntry>& entries, std::string* baseFolder);

class IZipServices {
 public:
  virtual ~IZipServices() = default;
  // Adds the file specification to the archive through the runner (around the busy window); its result.
  virtual int AddFiles(const std::string& zipName, const std::string& fileSpec, const std::string& includeList,
                       const std::string& baseFolder, int pathMode, int recurse) = 0;
  // The question before deleting the originals; true for Yes.
  virtual bool ConfirmDeleteOriginals(int count) = 0;
  // The names and sizes of the archive's members (empty when it cannot be listed).
  virtual std::vector<std::pair<std::string, std::uint64_t>> ArchiveMembers(const std::string& zipName) = 0;
};

// The name a file is stored under: below the base folder with relative paths, else its path without the
// leading "/".
std::string StoredName(const std::string& path, const std::string& baseFolder);

// The names of a list's entries below the base folder, as the runner's include list (folders as "name/*.*").
std::string RelativeIncludeList(const ZipSelection& selection);

// The runner's result (0 success; 1 without a name, when nothing is done).
int RunZip(const std::string& zipName, const ZipSelection& selection, const ZipInPlaceOptions& options,
           IZipServices& services);
