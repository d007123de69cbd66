#include "platform/zipkit/zip_overlap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using zipfmt::MemberSpan;

TEST(ZipOverlap, OnlyMembersThatShareBytesOrReachTheDirectoryAreMarked) {
  struct Case {
    const char* label;
    std::vector<MemberSpan> spans;
    std::vector<bool> expected;
  };
  // The directory lies at [1000, 1100) in every case.
  const Case cases[] = {
      {"back to back", {{0, 100}, {100, 250}, {250, 1000}}, {false, false, false}},
      {"listed out of order", {{250, 1000}, {0, 100}, {100, 250}}, {false, false, false}},
      {"same header twice", {{0, 100}, {0, 100}, {100, 200}}, {true, true, false}},
      {"inside another's data", {{0, 500}, {600, 700}, {200, 230}}, {true, false, true}},
      {"overlaps only a later one", {{0, 50}, {60, 300}, {100, 130}, {400, 900}}, {false, true, true, false}},
      {"runs into the directory", {{0, 100}, {900, 1001}}, {false, true}},
      {"starts in the directory", {{1050, 1080}}, {true}},
      {"ends where the directory starts, starts where it ends", {{900, 1000}, {1100, 1200}}, {false, false}},
      // Spans out of order are kept and met with every other span when the directory is read again.
      {"out of order into an earlier one", {{0, 100}, {100, 250}, {250, 400}, {50, 60}}, {true, false, false, true}},
      {"out of order across later ones",
       {{0, 100}, {300, 400}, {200, 550}, {500, 600}, {700, 800}},
       {false, true, true, true, false}},
      {"out of order at an earlier one's offset", {{100, 200}, {300, 400}, {100, 200}}, {true, false, true}},
      {"out of order at the offset of the one before",
       {{100, 200}, {300, 400}, {50, 60}, {50, 60}},
       {false, false, true, true}},
      {"out of order into each other only", {{500, 600}, {600, 700}, {0, 100}, {50, 150}}, {false, false, true, true}},
      {"out of order, back to back", {{500, 600}, {0, 400}, {600, 1000}, {400, 500}}, {false, false, false, false}},
      {"out of order into the directory", {{0, 100}, {1200, 1300}, {990, 1010}}, {false, false, true}},
      // A member on a missing volume or past the end of the archive is given the span at the top.
      {"missing members overlap nothing",
       {{UINT64_MAX, UINT64_MAX}, {0, 100}, {UINT64_MAX, UINT64_MAX}, {50, 60}},
       {false, true, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(zipfmt::OverlappingSpans(c.spans, 1000, 1100), c.expected);
  }
}

// Any order of spans, against the plain rule: two members overlap when they share a byte.
TEST(ZipOverlap, EveryPairIsMetWhateverTheOrder) {
  std::mt19937 random(72);
  for (int round = 0; round < 2000; ++round) {
    std::vector<MemberSpan> spans;
    const int count = 1 + static_cast<int>(random() % 12);
    std::uint64_t next = 0;
    for (int i = 0; i < count; ++i) {
      // Mostly in order and back to back, as writers lay them out; some point anywhere.
      const std::uint64_t start = random() % 4 == 0 ? random() % 300 : next + random() % 3;
      spans.push_back({start, start + 1 + random() % 40});
      next = std::max(next, spans.back().end);
    }
    std::vector<bool> expected(spans.size(), false);
    for (std::size_t a = 0; a < spans.size(); ++a) {
      expected[a] = spans[a].start < 350 && spans[a].end > 340;  // the directory
      for (std::size_t b = 0; b < spans.size(); ++b)
        if (a != b && spans[a].start < spans[b].end && spans[b].start < spans[a].end) expected[a] = true;
    }
    ASSERT_EQ(zipfmt::OverlappingSpans(spans, 340, 350), expected) << "round " << round;
  }
}

// A directory that reads differently the second time (the archive changed under the reader) gives no marks.
TEST(ZipOverlap, AReplayThatDiffersIsNoAnswer) {
  const std::vector<MemberSpan> first = {{0, 10}, {100, 110}, {20, 30}};
  const std::vector<std::vector<MemberSpan>> replays = {
      {{100, 110}, {0, 10}, {20, 30}},              // the spans taken in order now come unsorted
      {{0, 10}, {100, 110}},                        // one member fewer
      {{0, 10}, {100, 110}, {20, 30}, {200, 210}},  // one more
  };
  for (const std::vector<MemberSpan>& replay : replays) {
    zipfmt::OverlapSweep sweep(1000, 1100);
    for (const MemberSpan& span : first) sweep.Add(span);
    ASSERT_TRUE(sweep.NeedsReplay());
    for (const MemberSpan& span : replay) sweep.Replay(span);
    std::vector<bool> marks;
    EXPECT_FALSE(sweep.Finish(&marks)) << replay.size();
  }
  zipfmt::OverlapSweep same(1000, 1100);
  for (const MemberSpan& span : first) same.Add(span);
  for (const MemberSpan& span : first) same.Replay(span);
  std::vector<bool> marks;
  EXPECT_TRUE(same.Finish(&marks));
  EXPECT_EQ(marks, (std::vector<bool>{false, false, false}));
}

TEST(ZipOverlap, LocalSpansSaturateInsteadOfWrapping) {
  const MemberSpan span = zipfmt::LocalSpan(UINT64_MAX - 10, 1000);
  EXPECT_EQ(span.start, UINT64_MAX - 10);
  EXPECT_EQ(span.end, UINT64_MAX);
  EXPECT_EQ(zipfmt::LocalSpan(70, 5).end, 105u);
}

}  // namespace
