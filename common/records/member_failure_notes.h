// The ZIP kit's notes of one operation about members it could not process and why, kept for the box
// or line that tells the failure: the progress shows each note for a moment only.
#pragma once

#include <string>
#include <vector>

// The first few notes by name, and how many there were.
struct MemberFailureNotes {
  static constexpr int kKept = 10;
  std::vector<std::string> notes;
  int count = 0;
  // Keeps a note of the kit's member failure forms (IsZipMemberFailureNote); other texts are no such note.
  void Take(const char* text);
};

// The details with each member note beneath them, one a line, and how many more there were.
std::string WithMemberFailures(const std::string& details, const MemberFailureNotes& failures);

// The first line of an add whose every note is a file stored as it was read ("Stored as read '<file>':
// ..."): which files changed while they were zipped, that they hold what was read and that nothing was
// deleted, for the kit's code 29 would blame rights. Empty when a note is of another kind or was not kept.
std::string ChangedWhileZippedLine(const std::vector<std::string>& notes, int count);

// What a run that stored its files says of the items it left out: the notes one a line below the
// summary; empty when it left nothing out.
std::string LeftOutSummary(const MemberFailureNotes& failures);
