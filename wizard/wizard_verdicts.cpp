/*
 * Turns a typed archive name or folder into a Verdict: text id, bitmap, and whether the input is
 * acceptable. For archives, looking at the disk is kept apart from judging: LookAtZipName gathers
 * facts, JudgeZipName decides from them alone, and CZipNameJudge joins the two and keeps the last
 * file's facts. The remaining functions propose default names and word the question asked before
 * an archive is replaced.
 */
#include "wizard/wizard_verdicts.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "common/records/replace_archive_text.h"
#include "common/utility/utility_kit_paths.h"
#include "common/zip/zip_command_runner.h"
#include "platform/safefs/xdg_dirs.h"
#include "wizard/job_record.h"
#include "wizard/wizard_texts.h"

namespace {

std::string WithoutOneTrailingSeparator(std::string text) {
  if (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  return text;
}

std::int32_t IgnoreListedItem(std::uint32_t, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                              std::string*, std::string*, std::int32_t*) {
  return 0;
}

bool EndsWithNoCase(const std::string& text, std::string_view end) {
  // Without this check a short text would put the start of the comparison before its first
  // character.
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  });
}

}  // namespace

ZipNameFacts LookAtZipName(const std::string& name) {
  ZipNameFacts facts;
  facts.empty = name.empty();
  if (facts.empty) return facts;
  struct stat info {};
  // A failed stat counts as no file, so a missing path and an unreachable one get the same facts.
  facts.isFile = ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
  if (!facts.isFile) return facts;
  ZipMemberListing items;
  std::int32_t count = 0;
  facts.listResult =
      CZipCommandRunner::ListZipMembers(nullptr, nullptr, name.c_str(), &items, &count, IgnoreListedItem);
  // A failed listing reports no members whatever count it left behind; listResult then tells it
  // from an archive that is merely empty.
  facts.memberCount = facts.listResult == 0 ? std::max(count, 0) : 0;
  return facts;
}

Verdict JudgeZipName(const std::string& name, const ZipNameFacts& facts, bool extract) {
  Verdict v;
  v.shownName = CUtilityKit::ExtractFileName(name, true);
  if (facts.isFile) {
    if (facts.memberCount > 0) {
      v.textId = 122;
      v.bitmap = VerdictBitmap::Good;
      v.valid = true;
      v.count = facts.memberCount;
    } else {
      v.textId = facts.listResult != 0 ? 153 : 154;
      v.bitmap = VerdictBitmap::Bad;
    }
    return v;
  }
  if (!facts.empty) {
    v.textId = extract ? 120 : 160;
    v.bitmap = extract ? VerdictBitmap::Bad : VerdictBitmap::New;
    v.bold = extract;
    v.valid = !extract;
    return v;
  }
  // An empty name stays invalid in both modes, even where the bitmap is New.
  v.textId = extract ? 155 : 152;
  v.bitmap = extract ? VerdictBitmap::Bad : VerdictBitmap::New;
  v.bold = extract;
  return v;
}

Verdict CZipNameJudge::Judge(const std::string& name, bool extract) {
  // Only names of files are remembered, so a name without one is looked up on every call and a
  // file created meanwhile is noticed. A file's facts hold until another name is judged. The
  // extract flag needs no remembering, as the facts don't depend on it.
  if (name.empty() || name != m_lastName) {
    m_lastFacts = LookAtZipName(name);
    m_lastName = m_lastFacts.isFile ? name : std::string();
    if (m_lastFacts.isFile) ++m_listings;
  }
  return JudgeZipName(name, m_lastFacts, extract);
}

std::string ReplaceArchiveQuestion(int operation, const Verdict& verdict) {
  // Verdict 122 is an archive that lists with members; any other name is refused or made afresh.
  if (operation != WizardOperation::NewZip || verdict.textId != 122) return std::string();
  return ::ReplaceArchiveQuestion("ZIP File", verdict.shownName, verdict.count);
}

std::string DefaultUnZipFolder(const std::string& archivePath) {
  const std::string name = CUtilityKit::ExtractFileName(archivePath, false);
  std::string folder;
  CUtilityKit::BuildDesktopPath(name, &folder);
  // The desktop folder is recovered from the joined path, so its existence can be tested before
  // the path is used.
  const std::string desktop = CUtilityKit::ExtractFolder(folder);
  if (desktop.empty() || !CUtilityKit::IsFolder(desktop)) folder = safefs::HomeFolder() + "/" + name;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string DefaultUnZipFolderLine(const std::string& archivePath) {
  const std::string folder = DefaultUnZipFolder(archivePath);
  std::string line = FormatWizardText(157, folder);
  std::string desktop;
  CUtilityKit::BuildDesktopPath("", &desktop);
  // Searching backwards from position 0 can match only at the start, making this a prefix test. An
  // empty desktop path would be a prefix of everything, hence the second condition.
  if (folder.rfind(desktop, 0) != 0 || desktop.empty())
    line += " There is no Desktop folder: your home folder stands in for it.";
  return line;
}

std::string ProposeZipName(const std::string& baseFolder) { return WithoutOneTrailingSeparator(baseFolder) + ".ZIP"; }

std::string WithNewZipExtension(const std::string& path, int filterIndex) {
  const std::string_view extension = filterIndex == 2 ? ".JAR" : ".ZIP";
  // With filter 2, "a.jar" is kept but "a.zip" becomes "a.zip.JAR"; an index other than 2 counts
  // as ZIP.
  if (path.empty() || EndsWithNoCase(path, extension)) return path;
  return path + std::string(extension);
}

Verdict JudgeUnZipFolder(const std::string& text) {
  Verdict v;
  v.bold = true;
  const std::string copy = WithoutOneTrailingSeparator(text);
  v.shownName = CUtilityKit::ExtractFileName(copy, true);
  // The folder test uses the text without its trailing separator, while the emptiness test below
  // uses the text as typed.
  if (!copy.empty() && CUtilityKit::GetPathKind(copy) == CUtilityKit::kPathKindFolder) {
    v.textId = 127;
    v.bitmap = VerdictBitmap::Good;
    v.valid = true;
  } else if (!text.empty()) {
    v.textId = 161;
    v.bitmap = VerdictBitmap::New;
    v.valid = true;
  } else {
    v.textId = 162;
    v.bitmap = VerdictBitmap::Bad;
  }
  return v;
}

// An index out of range falls back to the first row, not the nearest: 7 gives 0, not 4.
int ClampSfxSkin(int index) { return index >= 0 && index < kSfxSkinCount ? index : 0; }
