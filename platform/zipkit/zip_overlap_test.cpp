#include "platform/zipkit/zip_overlap.h"

#include <gtest/gtest.h>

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(zipfmt::OverlappingSpans(c.spans, 1000, 1100), c.expected);
  }
}

TEST(ZipOverlap, LocalSpansSaturateInsteadOfWrapping) {
  const MemberSpan span = zipfmt::LocalSpan(UINT64_MAX - 10, 1000);
  EXPECT_EQ(span.start, UINT64_MAX - 10);
  EXPECT_EQ(span.end, UINT64_MAX);
  EXPECT_EQ(zipfmt::LocalSpan(70, 5).end, 105u);
}

}  // namespace
