/*
 * Turns a file name into the command that opens it, and writes the files that decide this. A
 * lookup goes from the name's extension to a MIME type (globs2, then our packages), from there to
 * a desktop id (mimeapps.list, then mimeinfo.cache), and from the id's entry to an argument
 * vector. Nothing is cached: each call reads the files again and sees what the call before it
 * wrote. RegisterFileType and AssociateExtension may run in either order, since both take the
 * entry's MimeType from mimeapps.list.
 */
#include "platform/shell/file_types.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/shell/desktop_entry.h"
#include "platform/safefs/xdg_dirs.h"
#include "platform/shell/launcher.h"

namespace shell {
namespace {

// The user's folder comes first. The lookups below go through the folders in this order, and on
// equal terms the first hit wins, so the user's files override the system's.
std::vector<std::string> DataDirs() {
  std::vector<std::string> dirs{safefs::DataHome()};
  for (const std::string& dir : safefs::DataDirs()) dirs.push_back(dir);
  return dirs;
}

// The mimeapps.list files in the order the desktop reads them.
std::vector<std::string> MimeAppsLists() {
  std::vector<std::string> lists{safefs::ConfigHome() + "/mimeapps.list"};
  for (const std::string& dir : safefs::ConfigDirs()) lists.push_back(dir + "/mimeapps.list");
  for (const std::string& dir : DataDirs()) lists.push_back(dir + "/applications/mimeapps.list");
  return lists;
}

// A file that is missing or cannot be opened reads as empty text, which the callers take for a
// list without entries; that is how a first mimeapps.list comes to be written.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The value of key in the group of an ini-style text; empty when missing.
std::string GroupValue(const std::string& text, std::string_view group, std::string_view key) {
  bool inGroup = false;
  for (const std::string& line : Lines(text)) {
    if (!line.empty() && line[0] == '[') {
      inGroup = line.substr(1, line.size() - 2) == group;
    } else if (inGroup && line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
               line[key.size()] == '=') {
      return line.substr(key.size() + 1);
    }
  }
  return std::string();
}

// The text with key=value set in the group (replacing the key's old value), the group added when missing.
std::string SetGroupValue(const std::string& text, std::string_view group, std::string_view key,
                          const std::string& value) {
  std::vector<std::string> lines = Lines(text);
  const std::string header = "[" + std::string(group) + "]";
  const std::string entry = std::string(key) + "=" + value;
  std::size_t at = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == header) at = i;
  }
  if (at == lines.size()) {
    if (!lines.empty() && !lines.back().empty()) lines.push_back("");
    lines.push_back(header);
    lines.push_back(entry);
  } else {
    std::size_t end = at + 1;
    bool replaced = false;
    // The group runs to the next header or the end of the text. The "=" is part of the comparison,
    // so the key "text/x" leaves a line "text/xml=..." alone.
    for (; end < lines.size() && (lines[end].empty() || lines[end][0] != '['); ++end) {
      if (lines[end].compare(0, key.size() + 1, std::string(key) + "=") == 0) {
        lines[end] = entry;
        replaced = true;
      }
    }
    if (!replaced) {
      // A new entry goes before the blank lines that close the group. With "[A]", "x=1", "", "[B]"
      // the group ends at 3 and the entry is inserted at 2, right after x=1, so the gap before [B]
      // stays.
      std::size_t insert = end;
      while (insert > at + 1 && lines[insert - 1].empty()) --insert;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), entry);
    }
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The first desktop id of a "a.desktop;b.desktop;" list whose entry can be found.
std::string FindDesktopFile(const std::string& id) {
  if (id.empty() || id.find('/') != std::string::npos) return std::string();
  for (const std::string& dir : DataDirs()) {
    const std::string path = dir + "/applications/" + id;
    if (access(path.c_str(), R_OK) == 0) return path;
  }
  return std::string();
}

// Skips ids whose entry is not readable in any data folder. For "gone.desktop;b.desktop;" with
// only b.desktop installed the answer is "b.desktop"; an empty list gives an empty id.
std::string FirstAvailable(const std::string& list) {
  std::stringstream in(list);
  std::string id;
  while (std::getline(in, id, ';')) {
    if (!FindDesktopFile(id).empty()) return id;
  }
  return std::string();
}

// A mimeapps.list, where choices are kept, outranks the mimeinfo.cache files, which only tell what
// applications declare the type. A list that names nothing but missing applications does not end
// the search; the next file is tried.
std::string DefaultDesktopIdFor(const std::string& mime) {
  if (mime.empty()) return std::string();
  for (const std::string& list : MimeAppsLists()) {
    const std::string id = FirstAvailable(GroupValue(ReadText(list), "Default Applications", mime));
    if (!id.empty()) return id;
  }
  for (const std::string& dir : DataDirs()) {
    const std::string id =
        FirstAvailable(GroupValue(ReadText(dir + "/applications/mimeinfo.cache"), "MIME Cache", mime));
    if (!id.empty()) return id;
  }
  return std::string();
}

// A dot and at least one letter, digit, "_", "-" or "+"; a second dot is refused, so ".tar.gz"
// does not pass. This keeps quotes and wildcards out of the XML and the "*.ext" glob that
// AssociateExtension builds without escaping.
bool ValidExtension(std::string_view extension) {
  if (extension.size() < 2 || extension[0] != '.') return false;
  for (const char c : extension.substr(1)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '+') return false;
  }
  return true;
}

// One part of a MIME type: a letter or digit, then letters, digits and ".+_-".
bool ValidMimePart(std::string_view part) {
  if (part.empty() || !std::isalnum(static_cast<unsigned char>(part[0]))) return false;
  for (const char c : part) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '+' && c != '_' && c != '-') return false;
  }
  return true;
}

// Splits at the first slash; a second one lands in the right-hand part, where ValidMimePart
// refuses it, so "a/b/c" is no type.
bool ValidMimeType(const std::string& type) {
  const std::size_t slash = type.find('/');
  if (slash == std::string::npos) return false;
  return ValidMimePart(std::string_view(type).substr(0, slash)) &&
         ValidMimePart(std::string_view(type).substr(slash + 1));
}

std::string PackagePathOf(std::string_view fileType) {
  return safefs::DataHome() + "/mime/packages/" + DesktopIdOf(fileType).substr(0, DesktopIdOf(fileType).size() - 8) +
         ".xml";
}

// The quoted value that follows prefix in line at from; npos when the line does not go on that way.
std::size_t QuotedAfter(const std::string& line, std::size_t from, std::string_view prefix, std::string& value) {
  if (from == std::string::npos || line.compare(from, prefix.size(), prefix) != 0) return std::string::npos;
  const std::size_t start = from + prefix.size();
  const std::size_t end = line.find('"', start);
  if (end == std::string::npos || end == start) return std::string::npos;
  value = line.substr(start, end - start);
  return end + 1;
}

// The (type, glob) pairs of one of our packages: one mime-type element a line, as we write them.
std::vector<std::pair<std::string, std::string>> PackageEntries(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const std::string& line : Lines(ReadText(path))) {
    std::string type, glob;
    std::size_t at = QuotedAfter(line, line.find("<mime-type type=\""), "<mime-type type=\"", type);
    at = QuotedAfter(line, at, "><glob pattern=\"", glob);
    // Here at stands just past the glob's closing quote, and the 14 characters from there must
    // close the element. A line laid out otherwise is skipped, so this parser and the text
    // WritePackage writes have to change together.
    if (at != std::string::npos && line.compare(at, 14, "/></mime-type>") == 0) entries.emplace_back(type, glob);
  }
  return entries;
}

// Writes the package whole, so entries must hold the old pairs as well as the new one. Types and
// globs go in unescaped, which is why AssociateExtension checks its input first.
bool WritePackage(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const auto& [type, glob] : entries) {
    text += "  <mime-type type=\"" + type + "\"><glob pattern=\"" + glob + "\"/></mime-type>\n";
  }
  text += "</mime-info>\n";
  // The package has to be in place before update-mime-database starts, since the database is built
  // from it. Only a failed write makes the result false; the outcome of the start is not looked
  // at.
  if (!ReplaceFile(path, text)) return false;
  // Without the tool the package still declares the type; the database catches up at its next update.
  CurrentLauncher().Start({"update-mime-database", safefs::DataHome() + "/mime"}, true);
  return true;
}

// The MIME types the user's mimeapps.list ties to the desktop id.
std::string TypesTiedTo(const std::string& id) {
  std::string types;
  bool inGroup = false;
  for (const std::string& line : Lines(ReadText(safefs::ConfigHome() + "/mimeapps.list"))) {
    if (!line.empty() && line[0] == '[') {
      inGroup = line == "[Default Applications]";
    } else if (const std::size_t equals = line.find('='); inGroup && equals != std::string::npos) {
      // Only the first id of the value counts. For N.desktop the line "application/zip=N.desktop;"
      // adds "application/zip;", while "application/zip=M.desktop;N.desktop;" adds nothing.
      if (line.compare(equals + 1, id.size(), id) == 0) types += line.substr(0, equals) + ";";
    }
  }
  return types;
}

// The file manager offers a file type's application as "Open with NAME"; a verb text that says "Open
// with" itself would read twice there, so the name is what follows it.
std::string ApplicationNameOf(const std::string& openText) {
  constexpr std::string_view kVerb = "open with ";
  if (openText.size() > kVerb.size() && Lower(std::string_view(openText).substr(0, kVerb.size())) == kVerb)
    return openText.substr(kVerb.size());
  return openText;
}

void SetKey(DesktopKeys& keys, const std::string& key, const std::string& value) {
  for (auto& [name, old] : keys) {
    if (name == key) {
      old = value;
      return;
    }
  }
  keys.emplace_back(key, value);
}

}  // namespace

// Slashes and blanks become "-", so the id is a single file name: "My Type" gives
// "My-Type.desktop". An empty name becomes "-.desktop", so at least one character is left when
// ".desktop" is cut off again.
std::string DesktopIdOf(std::string_view fileType) {
  std::string id;
  for (const char c : fileType) {
    id.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ? c : '-');
  }
  if (id.empty()) id = "-";
  return id + ".desktop";
}

std::string DesktopEntryPathOf(std::string_view fileType) {
  return safefs::DataHome() + "/applications/" + DesktopIdOf(fileType);
}

bool RegisterFileType(const std::string& fileType, const std::string& openText, const std::string& program,
                      const std::string& arguments, const std::string& iconFile, int iconIndex) {
  if (fileType.empty() || program.empty()) return false;
  std::vector<std::string> argv{program};
  // Only a word that is exactly "%1" becomes the field code that BuildExec writes bare. Splitting
  // comes first, so a "%1" in quotes counts as well.
  for (std::string& word : SplitCommandLine(arguments)) argv.push_back(word == "%1" ? "%f" : word);
  DesktopKeys keys{{"Type", "Application"},
                   {"Name", EscapeValue(openText.empty() ? fileType : ApplicationNameOf(openText))},
                   {"Exec", BuildExec(argv, {"%f"})},
                   {"NoDisplay", "true"},
                   {"Terminal", "false"}};
  if (!iconFile.empty()) keys.emplace_back("Icon", EscapeValue(iconFile));
  // The entry is written anew, so its MimeType is rebuilt from mimeapps.list; without this,
  // registering again would drop the types tied earlier.
  const std::string types = TypesTiedTo(DesktopIdOf(fileType));
  if (!types.empty()) keys.emplace_back("MimeType", types);
  keys.emplace_back("X-Parvel-DefaultIcon",
                    EscapeValue((iconFile.empty() ? program : iconFile) + "," + std::to_string(iconIndex)));
  return WriteDesktopEntry(DesktopEntryPathOf(fileType), keys);
}

std::string MimeTypeOf(std::string_view fileName) {
  const std::string name = Lower(fileName.substr(fileName.find_last_of('/') + 1));
  std::string best;
  int bestWeight = -1;
  std::size_t bestLength = 0;
  auto consider = [&](int weight, const std::string& type, const std::string& glob, bool caseSensitive) {
    if (glob.size() < 3 || glob.compare(0, 2, "*.") != 0 || glob.find_first_of("*?[", 1) != std::string::npos) return;
    const std::string suffix = caseSensitive ? glob.substr(1) : Lower(glob.substr(1));
    const std::string subject = caseSensitive ? std::string(fileName.substr(fileName.find_last_of('/') + 1)) : name;
    if (subject.size() <= suffix.size() || subject.compare(subject.size() - suffix.size(), suffix.size(), suffix) != 0)
      return;
    // The weight decides first, and the glob's length only between equal weights: for "a.tar.gz"
    // at weight 50, "*.tar.gz" beats "*.gz". A full tie keeps the earlier match, and the user's
    // folder is read first.
    if (weight > bestWeight || (weight == bestWeight && glob.size() > bestLength)) {
      best = type;
      bestWeight = weight;
      bestLength = glob.size();
    }
  };
  for (const std::string& dir : DataDirs()) {
    for (const std::string& line : Lines(ReadText(dir + "/mime/globs2"))) {
      if (line.empty() || line[0] == '#') continue;
      std::stringstream fields(line);
      std::string weight, type, glob, flags;
      std::getline(fields, weight, ':');
      std::getline(fields, type, ':');
      std::getline(fields, glob, ':');
      std::getline(fields, flags);
      consider(std::atoi(weight.c_str()), type, glob, flags.find("cs") != std::string::npos);
    }
  }
  if (!best.empty()) return best;
  // Our own packages count even before the database was rebuilt from them.
  std::error_code error;
  // A missing packages folder sets error and gives an empty range instead of throwing. Every entry
  // gets the same weight, so among our packages the longest glob wins.
  for (const auto& entry : std::filesystem::directory_iterator(safefs::DataHome() + "/mime/packages", error)) {
    for (const auto& [type, glob] : PackageEntries(entry.path().string())) consider(50, type, glob, false);
  }
  return best;
}

std::vector<std::string> MimeSubclassesOf(std::string_view type) {
  std::vector<std::string> subclasses;
  for (const std::string& dir : DataDirs()) {
    // Each line of the database's "subclasses" file: the sub-class, a blank, its parent.
    for (const std::string& line : Lines(ReadText(dir + "/mime/subclasses"))) {
      const std::size_t blank = line.find(' ');
      if (blank == std::string::npos || std::string_view(line).substr(blank + 1) != type) continue;
      const std::string subclass = line.substr(0, blank);
      if (std::find(subclasses.begin(), subclasses.end(), subclass) == subclasses.end()) subclasses.push_back(subclass);
    }
  }
  return subclasses;
}

bool AssociateExtension(std::string_view extension, const std::string& fileType, const std::string& contentType) {
  if (!ValidExtension(extension) || fileType.empty()) return false;
  // MimeTypeOf wants text before the dot, so ".zip" is asked for as "file.zip". When a type is
  // known, contentType is ignored and no package is written.
  std::string type = MimeTypeOf("file" + std::string(extension));
  if (type.empty()) {
    type = ValidMimeType(contentType) ? contentType : "application/x-extension-" + Lower(extension.substr(1));
    const std::string package = PackagePathOf(fileType);
    // The pairs already declared are read back first, because the package is replaced whole and
    // the file type's other extensions would be lost.
    std::vector<std::pair<std::string, std::string>> entries = PackageEntries(package);
    entries.emplace_back(type, "*" + Lower(extension));
    if (!WritePackage(package, entries)) return false;
  }
  const std::string id = DesktopIdOf(fileType);
  const std::string list = safefs::ConfigHome() + "/mimeapps.list";
  std::string text = ReadText(list);
  text = SetGroupValue(text, "Default Applications", type, id + ";");
  text = SetGroupValue(text, "Added Associations", type, id + ";");
  if (!ReplaceFile(list, text)) return false;
  const std::string entryPath = DesktopEntryPathOf(fileType);
  DesktopKeys keys = ReadDesktopEntry(entryPath);
  // An entry that does not exist yet is no failure: the tie is in the list, and RegisterFileType
  // picks it up when it writes the entry.
  if (keys.empty()) return true;
  // Reads the list written just above, so this step must come after ReplaceFile. It gathers every
  // type tied to the id, not just this one.
  SetKey(keys, "MimeType", TypesTiedTo(id));
  return WriteDesktopEntry(entryPath, keys);
}

std::string AssociatedFileType(std::string_view extension) {
  if (!ValidExtension(extension)) return std::string();
  const std::string id = DefaultDesktopIdFor(MimeTypeOf("file" + std::string(extension)));
  // More than eight characters means that a name is left once ".desktop" is cut off; an empty id
  // fails the test too. A type registered as "My Type" comes back as "My-Type".
  return id.size() > 8 ? id.substr(0, id.size() - 8) : std::string();
}

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// A program named with a folder, or found on PATH as the launcher would find it.
bool IsInstalledProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return IsExecutableFile(program);
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  std::string folder;
  while (std::getline(folders, folder, ':'))
    if (!folder.empty() && IsExecutableFile(folder + "/" + program)) return true;
  return false;
}

}  // namespace

std::vector<std::string> TerminalCommand() {
  const char* chosen = std::getenv("TERMINAL");
  const std::string terminal = chosen ? chosen : "";
  std::vector<std::string> command;
  if (terminal.empty()) {
    command = {"x-terminal-emulator", "-e"};
  } else if (terminal.find_first_of(" \t") == std::string::npos) {
    command = {terminal, "-e"};
  } else {
    command = SplitCommandLine(terminal);
  }
  // A chosen terminal that is not installed gives no command; there is no fallback to
  // x-terminal-emulator.
  return !command.empty() && IsInstalledProgram(command[0]) ? command : std::vector<std::string>();
}

std::vector<std::string> DefaultCommandFor(const std::string& path, std::string* application) {
  const std::string desktop = FindDesktopFile(DefaultDesktopIdFor(MimeTypeOf(path)));
  if (desktop.empty()) return {};
  const DesktopKeys keys = ReadDesktopEntry(desktop);
  std::vector<std::string> command = ParseExec(FindKey(keys, "Exec"), path);
  if (command.empty()) return {};
  // Set before the terminal is looked up, so the caller learns the program even when the result is
  // empty for want of a terminal. On the earlier returns it stays untouched.
  if (application) *application = command[0];
  if (FindKey(keys, "Terminal") != "true") return command;
  std::vector<std::string> terminal = TerminalCommand();
  if (terminal.empty()) return {};
  terminal.insert(terminal.end(), command.begin(), command.end());
  return terminal;
}

bool WriteShortcut(const std::string& target, const std::string& shortcutPath, const std::string& description,
                   const std::string& icon, const std::string& categories) {
  if (target.empty() || shortcutPath.empty()) return false;
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(target, error).lexically_normal();
  // A path that ends in a slash has no filename, so "/a/docs/" takes "docs" from its parent path.
  // The root has no name either way and falls back to "/" below.
  const std::string name =
      absolute.filename().empty() ? absolute.parent_path().filename().string() : absolute.filename().string();
  struct stat info {};
  // A target that does not exist fails stat and so becomes a Link, as a folder does.
  const bool program =
      stat(absolute.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(absolute.c_str(), X_OK) == 0;
  DesktopKeys keys{{"Type", program ? "Application" : "Link"}, {"Name", EscapeValue(name.empty() ? "/" : name)}};
  if (program) {
    keys.emplace_back("Exec", BuildExec({absolute.string()}));
  } else {
    keys.emplace_back("URL", FileUrl(absolute.string()));
  }
  if (!description.empty()) keys.emplace_back("Comment", EscapeValue(description));
  if (!icon.empty()) keys.emplace_back("Icon", EscapeValue(icon));
  if (program && !categories.empty()) keys.emplace_back("Categories", categories);
  // Desktops start only launchers that are executable.
  return WriteDesktopEntry(shortcutPath, keys, 0755);
}

}  // namespace shell
