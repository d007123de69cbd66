#include "common/records/member_failure_notes.h"

#include <algorithm>

#include "common/records/zip_result_text.h"

void MemberFailureNotes::Take(const char* text) {
  if (!text || !IsZipMemberFailureNote(text)) return;
  ++count;
  // Members finish in any order on the kit's threads: the notes kept are the first by name.
  const std::string note = text;
  notes.insert(std::upper_bound(notes.begin(), notes.end(), note), note);
  if (static_cast<int>(notes.size()) > kKept) notes.pop_back();
}

std::string WithMemberFailures(const std::string& details, const MemberFailureNotes& failures) {
  std::string text = details;
  const auto line = [&text](const std::string& next) { text += (text.empty() ? "" : "\n") + next; };
  for (const std::string& note : failures.notes) line(note);
  if (failures.count > static_cast<int>(failures.notes.size()))
    line("... and " + std::to_string(failures.count - static_cast<int>(failures.notes.size())) + " more");
  return text;
}
