#include "inplace/in_place_failure.h"

#include <gtest/gtest.h>

namespace {

// The box names the first members by name however the kit's threads ordered their notes, says how many
// more there were, and takes nothing but the kit's member notes.
TEST(InPlaceFailureTest, TheMemberNotesKeptAreTheFirstByName) {
  MemberFailureNotes failures;
  failures.Take("Extracting 'a.txt'...");
  failures.Take(nullptr);
  for (int i = MemberFailureNotes::kKept + 2; i > 0; --i) {
    const std::string note = "Skipping 'm" + std::to_string(100 + i) + "': bad CRC";
    failures.Take(note.c_str());
  }
  EXPECT_EQ(failures.count, MemberFailureNotes::kKept + 2);
  ASSERT_EQ(failures.notes.size(), static_cast<std::size_t>(MemberFailureNotes::kKept));
  EXPECT_EQ(failures.notes.front(), "Skipping 'm101': bad CRC");
  EXPECT_EQ(failures.notes.back(), "Skipping 'm110': bad CRC");
  const std::string text = WithMemberFailures("Bad CRC", failures);
  EXPECT_EQ(text.rfind("Bad CRC\nSkipping 'm101': bad CRC\nSkipping 'm102': bad CRC\n", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "... and 2 more");
  EXPECT_EQ(WithMemberFailures("Bad CRC", MemberFailureNotes()), "Bad CRC");
}

// Standard error takes a box's lines as one line of sentences, never run together.
TEST(InPlaceFailureTest, TheLoggedLineSeparatesItsSentences) {
  const struct {
    const char* lines;
    const char* line;
  } cases[] = {
      {"Error encountered on ZIP compression.\nOutput file cannot be created. Please check if the destionation is "
       "ReadOnly\n/data/ro: Permission denied",
       "Error encountered on ZIP compression. Output file cannot be created. Please check if the destionation is "
       "ReadOnly. /data/ro: Permission denied"},
      {"Bad CRC\nSkipping 'a': bad CRC\n... and 2 more", "Bad CRC. Skipping 'a': bad CRC. ... and 2 more"},
      {"Kept:\n\nnone ", "Kept: none"},
      {"One line", "One line"},
  };
  for (const auto& c : cases) EXPECT_EQ(InPlaceLogLine(c.lines), c.line) << c.lines;
}

}  // namespace
