/*
 * Builds the overwrite question in two lines: what the existing file is, then what replacing it
 * means.
 */
#include "common/records/replace_archive_text.h"

std::string ReplaceArchiveQuestion(std::string_view kind, std::string_view shownName, long itemCount) {
  const std::string name = "'" + std::string(shownName) + "'";
  // A count of 0 still describes an archive, "contains 0 item(s)"; only a negative one selects the
  // wording for an unlistable file.
  const std::string what = itemCount < 0 ? "File " + name + " already exists and is no archive that can be listed."
                                         : std::string(kind) + " " + name + " already exists and contains " +
                                               std::to_string(itemCount) + " item(s).";
  return what + "\nThe new " + std::string(kind) +
         " will replace it and everything it holds. Do you want to replace it?";
}
