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
