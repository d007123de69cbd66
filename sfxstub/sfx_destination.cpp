/*
 * Turns typed text into the folder to extract to, or into a reason for refusing it. Trailing
 * separators are dropped first; then an absolute path, a "~" form and a relative name are told
 * apart in that order. An empty home or own folder matters only where the text needs it.
 */
#include "sfxstub/sfx_destination.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::string Below(const std::string& folder, const std::string& rest) {
  if (rest.empty()) return folder;
  // back() needs a non-empty folder, which both callers check first.
  return folder.back() == '/' ? folder + rest : folder + "/" + rest;
}

}  // namespace

SfxDestination ResolveSfxDestination(const std::string& typed, const std::string& home, const std::string& ownFolder) {
  std::string text = typed;
  while (text.size() > 1 && (text.back() == '/' || text.back() == '\\')) text.pop_back();
  if (text.empty()) return {"", "no folder was typed"};
  if (text.front() == '/') return {text, ""};
  if (text.front() == '~') {
    if (text.size() > 1 && text[1] != '/')
      return {"", "\"" + text + "\" is not understood: only \"~\" and \"~/...\" name your home folder"};
    if (home.empty()) return {"", "your home folder is not known"};
    // "~/sfxout" leaves "sfxout" after two characters; a bare "~" leaves nothing, which gives the
    // home folder itself.
    return {Below(home, text.substr(text.size() > 1 ? 2 : 1)), ""};
  }
  if (ownFolder.empty())
    return {"", "the folder of this self-extractor is not known, so \"" + text + "\" needs its full path"};
  return {Below(ownFolder, text), ""};
}

std::string SfxHomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir == '/')
    return entry->pw_dir;
  return std::string();
}

std::string SfxOwnFolder(const std::string& archivePath) {
  std::error_code error;
  const std::filesystem::path file = std::filesystem::canonical(archivePath, error);
  if (error) return std::string();
  return file.parent_path().string();
}
