/*
 * Checks how a start's arguments are sorted into a plain start, a file to open or anything else,
 * using one table of cases and a fixed working folder.
 */
#include "desk/shell/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, StartsAreClassifiedAndPathsMadeAbsolute) {
  // Relative paths are joined to the folder but not simplified: "sub/../b.tar" keeps its "..". A
  // leading switch wins even when a path follows it.
  const struct {
    std::vector<std::string> arguments;
    StartRequest expected;
  } cases[] = {
      {{}, {StartRequest::kPlainStart, ""}},
      {{""}, {StartRequest::kPlainStart, ""}},
      {{"/home/u/a.zip"}, {StartRequest::kOpenFile, "/home/u/a.zip"}},
      {{"a.zip"}, {StartRequest::kOpenFile, "/work/here/a.zip"}},
      {{"sub/../b.tar"}, {StartRequest::kOpenFile, "/work/here/sub/../b.tar"}},
      // The file-manager menu's form: the quoted path and a quoted "1".
      {{"\"/home/u/with blank.zip\"", "\"1\""}, {StartRequest::kOpenFile, "/home/u/with blank.zip"}},
      {{"/home/u/x.zip", "1"}, {StartRequest::kOpenFile, "/home/u/x.zip"}},
      {{"-p", "/home/u/a.zip"}, {StartRequest::kOther, ""}},
      {{"--print"}, {StartRequest::kOther, ""}},
  };
  for (const auto& c : cases) {
    const StartRequest got = ClassifyCommandLine(c.arguments, "/work/here");
    // Names the failing case by its first word; front() must not be called on the empty list.
    EXPECT_EQ(got.kind, c.expected.kind) << (c.arguments.empty() ? "(none)" : c.arguments.front());
    EXPECT_EQ(got.path, c.expected.path) << (c.arguments.empty() ? "(none)" : c.arguments.front());
  }
}

}  // namespace
