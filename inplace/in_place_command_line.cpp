/*
 * Turns the words of a command into a start record by trying its forms in a fixed order, the first
 * match returning: the message form, several ZIPs with a digit, then the first word alone, which
 * is a selection list, a single ZIP or something to zip.
 */
#include "inplace/in_place_command_line.h"

#include <strings.h>

#include <algorithm>

#include "common/utility/utility_kit_paths.h"
#include "inplace/zip_in_place.h"
#include "platform/shell/selection_list.h"

namespace {

// A word that kept the quotes of a command line typed by hand loses them.
std::string Unquoted(const std::string& word) {
  // Without the length check a lone quote, being both first and last character, would become an
  // empty word.
  if (word.size() >= 2 && word.front() == '"' && word.back() == '"') return word.substr(1, word.size() - 2);
  return word;
}

// The action is the word's last character, a digit; anything else is 0.
int ActionDigit(const std::string& word) {
  const std::string action = Unquoted(word);
  // Quotes come off first, so a quoted "0" ends in its digit. Of "12" only the 2 counts.
  return !action.empty() && action.back() >= '0' && action.back() <= '9' ? action.back() - '0' : 0;
}

}  // namespace

bool HasZipExtension(const std::string& path) {
  return strcasecmp(CUtilityKit::SplitPath(path).extension.c_str(), ".zip") == 0;
}

InPlaceStart ParseInPlaceCommandLine(const std::vector<std::string>& arguments, const std::string& listFolder) {
  InPlaceStart start;
  if (arguments.size() == 3 && arguments[0] == "--message") {
    start.dialog = InPlaceStart::kMessage;
    start.caption = arguments[1];
    start.text = arguments[2];
    return start;
  }
  // Several ZIPs and the digit.
  if (arguments.size() >= 3 && std::all_of(arguments.begin(), arguments.end() - 1,
                                           [](const std::string& word) { return HasZipExtension(Unquoted(word)); })) {
    start.dialog = InPlaceStart::kUnZip;
    // Stops one word short of the end, where the digit is.
    for (auto word = arguments.begin(); word + 1 != arguments.end(); ++word) start.archives.push_back(Unquoted(*word));
    start.path = start.archives.front();
    start.action = ActionDigit(arguments.back());
    return start;
  }
  if (!arguments.empty()) start.path = Unquoted(arguments[0]);
  // For "/d/a.zip /d/b.txt 2" this reads "/d/b.txt", which ends in no digit, so the action is 0.
  if (arguments.size() >= 2) start.action = ActionDigit(arguments[1]);
  start.list = !listFolder.empty() && shell::IsSelectionListPath(start.path) &&
               CUtilityKit::ExtractFolder(start.path) == listFolder + "/";
  if (!start.list && HasZipExtension(start.path)) {
    start.dialog = InPlaceStart::kUnZip;
    start.archives = {start.path};
    return start;
  }
  if (start.list) {
    start.zipName = "NewZip.zip";
    return start;
  }
  start.zipName = SingleZipName(start.path);
  return start;
}
