// The in-place ZIP's decisions, without widgets: the selection (one path, or the entries of a selection
// list) as the runner's file specification, the proposed archive and base folder, the options it keeps,
// and the run (zip, then on request the question before deleting the originals the archive now holds).
// Every archive stores its names below the folder that holds the selection ("fold/x.txt", or "x.txt"
// for one file), so that unpacking it elsewhere never rebuilds the user's own folders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/zip/delete_if_held.h"

inline constexpr const char* kZipSettingsSection = "Settings\\TavrinOptions";

// The recursive option says whether a selected folder's sub-folders go with it (a folder is stored
// whole unless the user turns it off); for selected files it changes nothing.
struct ZipInPlaceOptions {
  int recursiveFlag = 1;
  int deleteFlag = 0;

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
  std::string baseFolder;  // the folder that holds the selected items, with its "/"; names are stored below it
  std::string fileSpec;    // the items below the base folder, quoted, each followed by a blank; folders as "name/*.*"
  std::vector<SelectionEntry> entries;  // a list's items; empty for one path
  int directFlag = 0;
  int folderFlag = 0;  // a folder is among the paths
};

// The form of a path that names are made from: absolute (against the current folder), "." and ".."
// resolved by name as the kit resolves them, no trailing "/" but the root's. Empty stays empty.
std::string CleanPath(const std::string& path);

// The archive proposed for one path: beside it, with its name and ".zip" for its extension; a name of
// dots alone (or none, as the root has) becomes "NewZIP".
std::string SingleZipName(const std::string& path);

// One path from the command line: a folder takes all its names.
ZipSelection SingleZipSelection(const std::string& path, const std::string& zipName, int action);

// A selection list's entries. False, with nothing to zip, when the list cannot be read.
bool LoadSelectionList(const std::string& listPath, ZipSelection* selection);

// The archive the items of a list go into, named after and lying in the folder that holds them (the last
// folder entry's parent, else the last entry's folder); "/NewZIP.zip" for items in "/".
std::string ListZipName(const std::vector<SelectionEntry>& entries);

// What a zip of the selection stores, in a sentence for the dialog: whether the selected folders go
// with their sub-folders. singlePath: the one selected path (for a list, the entries name the items).
std::string ZipScopeText(const ZipSelection& selection, const std::string& singlePath, int recursiveFlag);

class IZipServices {
 public:
  virtual ~IZipServices() = default;
  // Adds the file specification to the archive through the runner (around the busy window); its result.
  virtual int AddFiles(const std::string& zipName, const std::string& fileSpec, const std::string& includeList,
                       const std::string& baseFolder, int pathMode, int recurse) = 0;
  // The question before deleting the originals; true for Yes.
  virtual bool ConfirmDeleteOriginals(int count) = 0;
  // What the finished archive holds, read back from it.
  virtual CArchiveHoldings ArchiveHoldings(const std::string& zipName) = 0;
  // The originals that stayed after the Yes: kept as the archive does not hold their bytes, or held
  // but not deletable (the first with the system's reason). Called only when there is one.
  virtual void TellUndeleted(const HeldDeletions& deletions) = 0;
};

// The run's result when the archive is whole but an original asked to go could not be deleted.
inline constexpr int kOriginalsNotDeleted = -2;

// What the archive's name tells of a failed zip, beside the kit's text: the folder it names does not
// exist, or the file at it is no ZIP archive (left as it was); empty otherwise.
std::string ZipTargetNote(const std::string& zipName, int result);

// The runner's result (0 success); 1 without a name and the kit's "nothing to do" without a selection,
// when nothing is done. A new archive is made under a temporary name beside its own and takes that
// name only when complete, and only while it is still free (else 28): a zip that fails or is stopped
// removes that temporary, never what stands at the name. An original goes only when the finished
// archive holds its bytes; one the system refuses to delete ends the run with kOriginalsNotDeleted.
int RunZip(const std::string& zipName, const ZipSelection& selection, const ZipInPlaceOptions& options,
           IZipServices& services);
