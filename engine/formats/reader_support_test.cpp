/*
 * Checks the selection filter against the plain wildcard rule, the date and record texts against
 * fixed strings, and the overwrite decision against a scripted host. The overwrite tests share one
 * path: the fixture points g_host at its own HostScript, the decision calls FakeHost, and FakeHost
 * records what it was told and answers from the script. That script lives through a whole test, so
 * loops over cases clear or refill it before each decision. The date tests depend on the
 * process-wide TZ setting and set it before they format anything.
 */
#include "engine/formats/reader_support.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/winbase/wildcard.h"
#include "testing/test_env.h"

namespace {

namespace fs = std::filesystem;
using parvel_test::MakeDir;
using parvel_test::ReadFile;
using parvel_test::WriteFile;

// Several rows repeat a path and pattern with only subFolders changed, so a failure there points
// at the folder rule and not at the name match.
TEST(MatchPathWithWildcards, FoldersAndSubFolders) {
  const struct {
    const char* path;
    const char* pattern;
    bool subFolders;
    bool expected;
  } cases[] = {
      {"a.txt", "*.txt", false, true},
      {"docs/a.txt", "*.txt", false, false},
      {"docs/a.txt", "*.txt", true, true},
      {"Docs/A.TXT", "docs/*.txt", false, true},
      {"docs/sub/a.txt", "docs/*.txt", false, false},
      {"docs/sub/a.txt", "docs/*.txt", true, true},
      {"data/x.txt", "a/*.txt", true, false},  // a folder only matches whole components
      {"xa/y/x.txt", "a/*.txt", true, false},
      {"a/y/x.txt", "a/*.txt", true, true},
      {"docs/a.txt", "docs/a.txt", false, true},
      {"docs/a.doc", "docs/*.txt", true, false},
      {"", "*", true, false},
      {"a", "", true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReaderSupport::MatchPathWithWildcards(c.path, c.pattern, true, c.subFolders), c.expected)
        << c.path << " against " << c.pattern << (c.subFolders ? " with" : " without") << " sub-folders";
  }
}

// The fourth field is left out, so these entries are not exact and may hold wildcards.
ItemSelectionVector Selection(std::vector<const char*> names) {
  ItemSelectionVector selection;
  for (const char* name : names) selection.push_back({BStr::FromUtf8(name), 0, 0});
  return selection;
}

TEST(CSelectionFilter, EmptyTakesAllOtherwiseAnyEntry) {
  const auto none = Selection({});
  // A missing selection and an empty one both take everything, whereas the constructor for a list
  // of names takes nothing when the list is empty.
  EXPECT_TRUE(CSelectionFilter(nullptr, false).Takes("x/y"));
  EXPECT_TRUE(CSelectionFilter(&none, false).Takes("x/y"));
  EXPECT_FALSE(CSelectionFilter(std::vector<std::string>{}, false).Takes("x/y"));
  const auto some = Selection({"Docs/Read Me.TXT", "*.c"});
  // The two filters differ only in recurse: "*.c" has no folder, so it reaches "src/main.c" in the
  // deep one alone.
  const CSelectionFilter flat(&some, false), deep(&some, true);
  EXPECT_TRUE(flat.Takes("docs/read me.txt"));
  EXPECT_TRUE(flat.Takes("main.c"));
  EXPECT_FALSE(flat.Takes("src/main.c"));
  EXPECT_TRUE(deep.Takes("src/main.c"));
  EXPECT_FALSE(deep.Takes("docs/other.txt"));
}

// Each entry alone, looked up or tried, takes exactly what the wildcard rule (or equal paths) takes;
// the same entry marked exact takes the equal paths alone, wildcards or not.
TEST(CSelectionFilter, LookupsTakeWhatTheWildcardRuleTakes) {
  // The entries include names with and without a folder, folder records, the empty name, a leading
  // "/", a "*" in the folder part only, and bytes outside ASCII, which are not folded.
  const char* entries[] = {"a.txt",   "A/B.txt", "a/",      "a/b/", "/a.txt",       "a/b/c.txt",
                           "s*c/x.c", "x!.c",    "a/*.txt", "",     "docs/read me", "\xc3\x89/a"};
  const char* paths[] = {
      "a.txt", "A.TXT", "a/b.txt", "x/a.txt",        "x/y/a.txt",  "a/b/c.txt",  "z/a/b/c.txt", "a/",
      "a/b/",  "x/a/",  "a/b/b/",  "/a.txt",         "/x/a.txt",   "s*c/x.c",    "sxc/x.c",     "xy.c",
      "x!.c",  "",      "a",       "q/docs/read me", "\xc3\x89/a", "\xc3\xa9/a", "d/\xc3\x89/a"};
  auto lower = [](std::string text) {
    for (char& c : text) c = FoldAscii(c);
    return text;
  };
  for (const bool recurse : {false, true}) {
    for (const char* entry : entries) {
      const CSelectionFilter filter(std::vector<std::string>{entry}, recurse);
      for (const char* path : paths) {
        // The equality half is needed for the empty entry with the empty path: the filter takes
        // it, while MatchPathWithWildcards answers false for anything empty.
        const bool rule =
            lower(path) == lower(entry) || ReaderSupport::MatchPathWithWildcards(path, entry, true, recurse);
        EXPECT_EQ(filter.Takes(path), rule) << path << " by " << entry << (recurse ? " with recurse" : "");
      }
      // The fourth field marks the entry exact. The expected result no longer depends on recurse,
      // because exact names are not looked up under other folders.
      const ItemSelectionVector exact{{BStr::FromUtf8(entry), 0, 0, true}};
      const CSelectionFilter exactFilter(&exact, recurse);
      for (const char* path : paths) {
        EXPECT_EQ(exactFilter.Takes(path), lower(path) == lower(entry))
            << path << " by exact " << entry << (recurse ? " with recurse" : "");
      }
    }
  }
}

TEST(CSelectionFilter, NamesCostAFewLookupsEachWhateverTheirNumber) {
  constexpr int kMembers = 2000;
  // Exact names may hold wildcards: they are looked up all the same.
  for (const bool exact : {false, true}) {
    // member(104) is "d1/sub/m104", or "d1/sub/m*104" for the exact round, where the "*" has to be
    // taken literally.
    auto member = [&](int i) {
      return "d" + std::to_string(i / 100) + "/sub/m" + (exact ? "*" : "") + std::to_string(i);
    };
    // No member ends in ".doc", so this pattern takes nothing but is still tried for each item
    // that the lookups did not settle.
    ItemSelectionVector names{{BStr::FromUtf8("*.doc"), 0, 0, false}};
    // Every fourth member is selected, which makes 500 names for 2000 items.
    for (int i = 0; i < kMembers; i += 4) names.push_back({BStr::FromUtf8(member(i)), 0, 0, exact});
    for (const bool recurse : {false, true}) {
      SCOPED_TRACE(std::string(recurse ? "recurse" : "flat") + (exact ? ", exact" : ""));
      CSelectionFilter filter(&names, recurse);
      std::size_t comparisons = 0;
      filter.CountComparisonsInto(&comparisons);
      int taken = 0;
      for (int i = 0; i < kMembers; ++i) taken += filter.Takes(member(i));
      // The count guards the bound below: a filter that compared little but took the wrong items
      // would fail here. At most 5 comparisons an item make 10000 in all, against a million if
      // each item met each of the 500 names.
      EXPECT_EQ(taken, kMembers / 4);
      // The exact names, the path, with recurse the name under "" and "dNN/", and the one pattern:
      // never a comparison for each of the 500 names.
      EXPECT_LE(comparisons, ((recurse ? 4u : 2u) + (exact ? 1u : 0u)) * kMembers);
    }
  }
}

// Pins the zone so that the expected texts do not depend on the machine. The setting belongs to
// the process and stays after the test.
class FixedZone : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // localtime_r is not required to read TZ again by itself, so a changed value is made known
    // with tzset.
    tzset();
  }
};

TEST_F(FixedZone, FormatEntryDateTime) {
  EXPECT_EQ(ReaderSupport::FormatEntryDateTime(0x3221u << 16 | 0x6C65u, true), "01/01/05 13:35:10");
  // Day 0 of March 2004 is the last day of February (a leap year).
  const std::uint32_t day0 = ((2004 - 1980) << 9) | (3 << 5) | 0;
  // Shifting the date up leaves the time half at zero, hence midnight.
  EXPECT_EQ(ReaderSupport::FormatEntryDateTime(day0 << 16, true), "02/29/04 00:00:00");
  const std::uint32_t y2099 = ((2099 - 1980) << 9) | (12 << 5) | 31;
  // The seconds field of 29 stands for 58, as the format counts in steps of two. The date also
  // lies beyond 2038, past the range of a signed 32-bit count of seconds.
  EXPECT_EQ(ReaderSupport::FormatEntryDateTime(y2099 << 16 | (23 << 11) | (59 << 5) | 29, true), "12/31/99 23:59:58");
  // 2005-01-01 was a Saturday.
  EXPECT_EQ(ReaderSupport::FormatEntryDateTime(0x3221u << 16 | 0x6C65u, false), "Sat Jan  1 13:35:10 2005");
  EXPECT_EQ(FormatUnixDateTime(1600000000), "09/13/20 12:26:40");
}

// In a zone with daylight saving time a date reads as the system's conversion has it: a time in the
// hour the clocks skip shows past the change, every other as stored.
TEST(FormatEntryDateTime, AZoneWithDaylightSavingTime) {
  // The rule reads: one hour ahead of UTC, with summer time from the last Sunday in March at 02:00
  // to the last Sunday in October at 03:00. In 2005 those are 27 March and 30 October, the dates
  // used below.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // no time zone data needed
  tzset();
  // Packs the fields without checking them. Month 13 still fits its 4 bits and hour 24 its 5, so
  // neither spills into its neighbour.
  const auto dos = [](unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute) {
    return ((year - 1980) << 9 | month << 5 | day) << 16 | hour << 11 | minute << 5;
  };
  // In the last row month 13 of 2005 becomes January 2006, and hour 24 of the 1st becomes midnight
  // on the 2nd.
  const struct {
    std::uint32_t stored;
    const char* shown;
  } cases[] = {
      {dos(2005, 3, 27, 2, 30), "03/27/05 03:30:00"},  // skipped in spring
      {dos(2005, 3, 27, 3, 30), "03/27/05 03:30:00"},
      {dos(2005, 10, 30, 2, 30), "10/30/05 02:30:00"},  // passed twice in autumn
      {dos(2005, 7, 1, 12, 0), "07/01/05 12:00:00"},
      {dos(2005, 13, 1, 24, 0), "01/02/06 00:00:00"},  // carried over
  };
  for (const auto& c : cases) EXPECT_EQ(ReaderSupport::FormatEntryDateTime(c.stored, true), c.shown) << c.shown;
  EXPECT_EQ(ReaderSupport::FormatEntryDateTime(dos(2005, 3, 27, 2, 30), false), "Sun Mar 27 03:30:00 2005");
  // Tests that run later in this process would otherwise inherit the summer time rule.
  setenv("TZ", "UTC", 1);
  tzset();
}

TEST(RecordTexts, RatioAndFoundItem) {
  EXPECT_EQ(RatioText(0), "0.0%");
  EXPECT_EQ(RatioText(456), "45.6%");
  EXPECT_EQ(RatioText(1000), "100.0%");
  // Anything above 1000 per mille is shown as the full 100 percent, not as 432.1%.
  EXPECT_EQ(RatioText(4321), "100.0%");
  EXPECT_EQ(FoundItemText("a/b.txt"), "Found Item 'a/b.txt'...");
}

// What the fake host saw and how it answers.
struct HostScript {
  bool answers = true;  // false: the answer cell is left as the decider preset it
  std::int32_t answer = OperationAnswer::Yes;
  // Empty means that the host typed no new name.
  std::string newName;
  // The callback's return value; anything but 0 cancels a question, whatever the answer says.
  std::int32_t result = 0;
  std::vector<std::pair<std::uint32_t, std::string>> seen;
  // The item and total progress of each call, in step with seen.
  std::vector<std::pair<std::int32_t, std::int32_t>> numbers;
  // Copies, because a question's record lives only as long as the call that asks it.
  std::vector<RenameQuestionRecord> records;
};
// FakeHost finds its script here, since the decisions are built with a null context. It has to be
// set before the first call.
HostScript* g_host = nullptr;

std::int32_t FakeHost(std::uint32_t code, const char* text, std::int32_t, void*, void* record, std::int32_t first,
                      std::int32_t second, std::string* firstOutput, std::string*, std::int32_t* answer) {
  // Text may be null, as it is for the rename question, and is then recorded as an empty string.
  g_host->seen.emplace_back(code, text ? text : "");
  g_host->numbers.emplace_back(first, second);
  // Only the two questions are answered; for a notice the call is merely recorded.
  if (code == OperationCode::EngineOverwrite || code == OperationCode::RenameQuestion) {
    if (record != nullptr) g_host->records.push_back(*static_cast<RenameQuestionRecord*>(record));
    if (g_host->answers) *answer = g_host->answer;
    if (firstOutput) *firstOutput = g_host->newName;
  }
  return g_host->result;
}

class OverwriteDecisionTest : public ::testing::Test {
 protected:
  // Each test starts with a file at the target, because without one a decision ends before the
  // host is called.
  void SetUp() override {
    g_host = &host;
    folder = MakeDir("overwrite");
    existing = folder + "/a.txt";
    WriteFile(existing, "old");
  }
  // The defaults are the question without a record and the notice that names the target path, so a
  // test spells out only what it varies.
  COverwriteDecision Decision(std::int32_t mode, std::uint32_t question = OperationCode::EngineOverwrite,
                              OverwriteNotice notice = OverwriteNotice::TargetPathAtTotal,
                              OperationCallback callback = FakeHost) {
    return COverwriteDecision(mode, question, notice, callback, nullptr);
  }
  HostScript host;
  std::string folder;
  std::string existing;
};

TEST_F(OverwriteDecisionTest, ModesWithoutQuestion) {
  // The last two rows use modes that are neither ask, skip nor overwrite: they replace the file
  // and say nothing, even though a notice is set.
  const struct {
    std::int32_t mode;
    OverwriteNotice notice;
    COverwriteDecision::Verdict verdict;
    const char* report;  // filled with the target path, or the member name for MemberNameAtItem
  } cases[] = {
      {OverwriteMode::Skip, OverwriteNotice::TargetPathAtTotal, COverwriteDecision::Verdict::Skip, "Skipping '%s'..."},
      {OverwriteMode::Overwrite, OverwriteNotice::TargetPathAtTotal, COverwriteDecision::Verdict::Write,
       "Overwritting '%s'..."},
      {OverwriteMode::Skip, OverwriteNotice::MemberNameAtItem, COverwriteDecision::Verdict::Skip, "Skipping '%s'..."},
      {OverwriteMode::Overwrite, OverwriteNotice::MemberNameAtItem, COverwriteDecision::Verdict::Write,
       "Overwritting '%s'..."},
      {OverwriteMode::Skip, OverwriteNotice::None, COverwriteDecision::Verdict::Skip, nullptr},
      {OverwriteMode::Overwrite, OverwriteNotice::None, COverwriteDecision::Verdict::Write, nullptr},
      {1, OverwriteNotice::TargetPathAtTotal, COverwriteDecision::Verdict::Write, nullptr},
      {7, OverwriteNotice::TargetPathAtTotal, COverwriteDecision::Verdict::Write, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " notice " + std::to_string(static_cast<int>(c.notice)));
    // The script outlives the loop, and the checks below count the calls of this case alone.
    host.seen.clear();
    host.numbers.clear();
    COverwriteDecision decision = Decision(c.mode, OperationCode::EngineOverwrite, c.notice);
    // Decide takes the target by reference and may change it, so it works on a copy and existing
    // stays usable for comparison.
    std::string target = existing;
    EXPECT_EQ(decision.Decide(target, "dir/a.txt"), c.verdict);
    EXPECT_EQ(target, existing);
    if (c.report) {
      const bool byName = c.notice == OverwriteNotice::MemberNameAtItem;
      ASSERT_EQ(host.seen.size(), 1u);
      EXPECT_EQ(host.seen[0].first, OperationCode::ItemAndTotal);
      char expected[512];
      std::snprintf(expected, sizeof expected, c.report, byName ? "dir/a.txt" : existing.c_str());
      EXPECT_EQ(host.seen[0].second, expected);
      // A notice with the member's name puts 100 in the item place, and one with the path puts it
      // in the total place.
      EXPECT_EQ(host.numbers[0], byName ? std::make_pair(100, 0) : std::make_pair(0, 100));
    } else {
      EXPECT_TRUE(host.seen.empty());
    }
    // The modes are the user's answer given in advance: they hold without anyone to report to.
    COverwriteDecision silent = Decision(c.mode, OperationCode::EngineOverwrite, c.notice, nullptr);
    // The same mode without a callback must give the same verdict.
    EXPECT_EQ(silent.Decide(target, "dir/a.txt"), c.verdict);
  }
}

TEST_F(OverwriteDecisionTest, AskingFollowsTheAnswer) {
  // Only the rows with YesToAll change the mode. The unknown answer 99 is treated like a cancel,
  // and a non-zero result fails even with the answer Yes.
  const struct {
    std::uint32_t question;
    bool answers;
    std::int32_t answer;
    std::int32_t result;
    COverwriteDecision::Verdict verdict;
    std::int32_t modeAfter;
  } cases[] = {
      {OperationCode::EngineOverwrite, true, OperationAnswer::Yes, 0, COverwriteDecision::Verdict::Write, 0},
      {OperationCode::EngineOverwrite, true, OperationAnswer::YesToAll, 0, COverwriteDecision::Verdict::Write,
       OverwriteMode::Overwrite},
      {OperationCode::EngineOverwrite, true, OperationAnswer::No, 0, COverwriteDecision::Verdict::Skip, 0},
      {OperationCode::EngineOverwrite, true, OperationAnswer::Keep, 0, COverwriteDecision::Verdict::Skip, 0},
      {OperationCode::EngineOverwrite, true, OperationAnswer::Cancel, 0, COverwriteDecision::Verdict::Fail, 0},
      {OperationCode::EngineOverwrite, true, 99, 0, COverwriteDecision::Verdict::Fail, 0},
      {OperationCode::EngineOverwrite, true, OperationAnswer::Yes, 1, COverwriteDecision::Verdict::Fail, 0},
      // 289's answer starts as yes; 272's as keep, so a host that does not answer replaces nothing.
      {OperationCode::EngineOverwrite, false, 0, 0, COverwriteDecision::Verdict::Write, 0},
      {OperationCode::RenameQuestion, false, 0, 0, COverwriteDecision::Verdict::Skip, 0},
      {OperationCode::RenameQuestion, true, OperationAnswer::Yes, 0, COverwriteDecision::Verdict::Write, 0},
      {OperationCode::RenameQuestion, true, OperationAnswer::YesToAll, 0, COverwriteDecision::Verdict::Write,
       OverwriteMode::Overwrite},
      {OperationCode::RenameQuestion, true, OperationAnswer::No, 0, COverwriteDecision::Verdict::Skip, 0},
      {OperationCode::RenameQuestion, true, OperationAnswer::Cancel, 0, COverwriteDecision::Verdict::Fail, 0},
      {OperationCode::RenameQuestion, true, OperationAnswer::Yes, 1, COverwriteDecision::Verdict::Fail, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("question " + std::to_string(c.question) + " answer " + std::to_string(c.answer));
    host.answers = c.answers;
    host.answer = c.answer;
    host.result = c.result;
    host.seen.clear();
    host.records.clear();
    // A fresh decision for each row, since a YesToAll would carry over and keep the next row from
    // asking.
    COverwriteDecision decision = Decision(OverwriteMode::Ask, c.question);
    std::string target = existing;
    EXPECT_EQ(decision.Decide(target, "dir/a.txt"), c.verdict);
    EXPECT_EQ(decision.Mode(), c.modeAfter);
    // One call means that the question stands alone: asking is not accompanied by a skip or
    // overwrite notice.
    ASSERT_EQ(host.seen.size(), 1u);
    EXPECT_EQ(host.seen[0].first, c.question);
    // The first question carries the path as its text and has no record; the other carries both
    // names in the record.
    if (c.question == OperationCode::EngineOverwrite) {
      EXPECT_EQ(host.seen[0].second, existing);
      EXPECT_TRUE(host.records.empty());
    } else {
      ASSERT_EQ(host.records.size(), 1u);
      EXPECT_EQ(host.records[0].memberName, "dir/a.txt");
      EXPECT_EQ(host.records[0].targetPath, existing);
    }
  }
}

TEST_F(OverwriteDecisionTest, RenameStaysInTheTargetFolder) {
  for (const std::uint32_t question : {OperationCode::EngineOverwrite, OperationCode::RenameQuestion}) {
    SCOPED_TRACE(question);
    // The folders in the typed name lead out of the target's folder, and only "b.txt" may be used.
    host.newName = "../../elsewhere/b.txt";
    COverwriteDecision decision = Decision(OverwriteMode::Ask, question);
    std::string target = existing;
    // A plain Yes leaves the mode at asking, so the same decision can be used for the two calls
    // that follow.
    EXPECT_EQ(decision.Decide(target), COverwriteDecision::Verdict::Write);
    EXPECT_EQ(target, folder + "/b.txt");

    // ".." is no usable file name, and although the answer is still Yes, the decision fails
    // instead of writing to the old target.
    host.newName = "..";
    target = existing;
    EXPECT_EQ(decision.Decide(target), COverwriteDecision::Verdict::Fail);
    // A new name only matters for a file that is written.
    host.answer = OperationAnswer::No;
    target = existing;
    // The unusable ".." is still in the script, yet the verdict is Skip and not Fail, because the
    // name is not looked at after a No.
    EXPECT_EQ(decision.Decide(target), COverwriteDecision::Verdict::Skip);
    // The next question in the loop uses the same script and expects it to say Yes again.
    host.answer = OperationAnswer::Yes;
  }
}

TEST_F(OverwriteDecisionTest, MissingTargetWritesAndNoCallbackKeeps) {
  COverwriteDecision asking = Decision(OverwriteMode::Ask);
  std::string missing = folder + "/missing";
  // With nothing to replace there is nothing to ask, so the verdict comes without a call to the
  // host.
  EXPECT_EQ(asking.Decide(missing), COverwriteDecision::Verdict::Write);
  EXPECT_TRUE(host.seen.empty());
  for (const std::uint32_t question : {OperationCode::EngineOverwrite, OperationCode::RenameQuestion}) {
    // Without a callback the preset answers play no part: the file is kept for both questions,
    // also for the one whose preset is Yes.
    COverwriteDecision silent = Decision(OverwriteMode::Ask, question, OverwriteNotice::TargetPathAtTotal, nullptr);
    std::string target = existing;
    EXPECT_EQ(silent.Decide(target), COverwriteDecision::Verdict::Skip) << question;
  }
  // Deciding only looks at the target; the file itself is left as it was.
  EXPECT_EQ(ReadFile(existing), "old");
}

}  // namespace
