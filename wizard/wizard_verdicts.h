// The pages' judgements of what the user typed or chose, and the names they propose: the archive name
// of the pick-ZIP page, the destination folder of the pick-folder page, the self-extractor's skin.
#pragma once

#include <string>
#include <string_view>

// The bitmaps beside a verdict: good, bad, will be created.
namespace VerdictBitmap {
inline constexpr int Good = 186;
inline constexpr int Bad = 189;
inline constexpr int New = 192;
}  // namespace VerdictBitmap

struct Verdict {
  int textId = 0;
  int bitmap = 0;
  bool bold = false;
  bool valid = false;
  std::string shownName;  // the name the text is formatted with
  int count = 0;          // the member count of verdict 122
};

// What the pick-ZIP page knows of the name once it has looked.
struct ZipNameFacts {
  bool empty = true;
  bool isFile = false;  // exists and is no folder
  int listResult = 0;   // result of the member listing
  int memberCount = 0;
};
ZipNameFacts LookAtZipName(const std::string& name);
Verdict JudgeZipName(const std::string& name, const ZipNameFacts& facts, bool extract);

// Remembers the last counted archive so that the same name is not listed again.
class CZipNameJudge {
 public:
  Verdict Judge(const std::string& name, bool extract);
  int Listings() const { return m_listings; }

 private:
  std::string m_lastName;
  ZipNameFacts m_lastFacts;
  int m_listings = 0;
};

// The question a new archive asks before it takes the name of an archive that exists, naming that
// archive and what it holds: empty when the job replaces none (another operation, or no archive there).
std::string ReplaceArchiveQuestion(int operation, const Verdict& verdict);

// The desktop folder joined with the archive's name without its extension, ending in "/"; the home
// folder stands in for a desktop folder that does not exist.
std::string DefaultUnZipFolder(const std::string& archivePath);
// The line that names the default folder: on the desktop, or, without a desktop folder, the same line
// with its cause beside it, as the home folder stands in.
std::string DefaultUnZipFolderLine(const std::string& archivePath);
// The base folder of the chosen files, less one trailing separator, with ".ZIP".
std::string ProposeZipName(const std::string& baseFolder);

// The "New ZIP" filter: only what the wizard writes.
inline constexpr const char* kNewZipFilter = "ZIP Files (*.zip)|*.zip|JAR Files (*.jar)|*.jar||";
// filterIndex 1 ZIP, 2 JAR: the extension in capitals is appended unless the name already ends with it.
std::string WithNewZipExtension(const std::string& path, int filterIndex);

Verdict JudgeUnZipFolder(const std::string& text);

struct SfxSkinRow {
  const char* displayName;
  const char* tag;
};
inline constexpr SfxSkinRow kSfxSkins[] = {{"Default [No Skin]", ""},
                                           {"Corvane Blue", "Corvane"},
                                           {"Sandrift Beige", "Sandrift"},
                                           {"Graphite Grey", "Graphite"},
                                           {"Meadow Green", "Meadow"}};
inline constexpr int kSfxSkinCount = 5;
// A stored skin index outside 0..4 counts as 0.
int ClampSfxSkin(int index);
