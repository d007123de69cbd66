/*
 * Gathers the kit's notes on members that failed and turns them into text for the user. Take
 * filters and counts the notes but keeps only the first ten in sorted order. The text builders
 * work from that list and the count, whose difference tells how many notes were dropped.
 */
#include "common/records/member_failure_notes.h"

#include <algorithm>
#include <string_view>

#include "common/records/zip_result_text.h"

void MemberFailureNotes::Take(const char* text) {
  if (!text || !IsZipMemberFailureNote(text)) return;
  ++count;
  // Members finish in any order on the kit's threads: the notes kept are the first by name.
  const std::string note = text;
  // Inserting in order and then dropping the last element keeps the ten smallest texts whatever
  // the arrival order; equal notes are kept side by side.
  notes.insert(std::upper_bound(notes.begin(), notes.end(), note), note);
  if (static_cast<int>(notes.size()) > kKept) notes.pop_back();
}

std::string WithMemberFailures(const std::string& details, const MemberFailureNotes& failures) {
  std::string text = details;
  const auto line = [&text](const std::string& next) { text += (text.empty() ? "" : "\n") + next; };
  for (const std::string& note : failures.notes) line(note);
  // With 12 notes counted and 10 kept, the last line reads "... and 2 more".
  if (failures.count > static_cast<int>(failures.notes.size()))
    line("... and " + std::to_string(failures.count - static_cast<int>(failures.notes.size())) + " more");
  return text;
}

std::string ChangedWhileZippedLine(const std::vector<std::string>& notes, int count) {
  static constexpr std::string_view kStart = "Stored as read '";
  // A dropped note could be of another kind, so a count that differs from the list size gives no
  // line.
  if (notes.empty() || count != static_cast<int>(notes.size())) return {};
  std::string names;
  for (const std::string& note : notes) {
    const std::size_t end = note.find("': ", kStart.size());
    if (note.compare(0, kStart.size(), kStart) != 0 || end == std::string::npos) return {};
    names += (names.empty() ? "'" : ", '") + note.substr(kStart.size(), end - kStart.size()) + "'";
  }
  return notes.size() == 1
             ? names + " changed while it was being zipped: it is stored as it was read, and nothing was deleted."
             : names +
                   " changed while they were being zipped: they are stored as they were read, and nothing was "
                   "deleted.";
}

std::string LeftOutSummary(const MemberFailureNotes& failures) {
  return failures.count == 0 ? std::string()
                             : WithMemberFailures("Not everything selected is in the archive:", failures);
}
