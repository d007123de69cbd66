/*
 * Runs a table of argument lists through ClassifyCommandLine with one fixed working folder and
 * compares the kind and path of each result. The rows cover empty words, relative and absolute
 * paths, quoted words, the second word and switches.
 */
#include "desk/shell/start/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, StartsAreClassifiedAndPathsMadeAbsolute) {
  const struct {
    std::vector<std::string> arguments;
    // An empty path is expected for the plain start and for switches, since both return before a
    // path is set.
    StartRequest expected;
  } cases[] = {
      {{}, {StartRequest::kPlainStart, ""}},
      {{""}, {StartRequest::kPlainStart, ""}},
      {{"/home/u/a.zip"}, {StartRequest::kOpenFile, "/home/u/a.zip"}},
      {{"a.zip"}, {StartRequest::kOpenFile, "/work/here/a.zip"}},
      {{"sub/../b.tar"}, {StartRequest::kOpenFile, "/work/here/sub/../b.tar"}},
      // The file-manager menu's form: the item's path and the action "1", quoted or not.
      {{"\"/home/u/with blank\"", "\"1\""}, {StartRequest::kZipItem, "/home/u/with blank"}},
      {{"notes.txt", "1"}, {StartRequest::kZipItem, "/work/here/notes.txt"}},
      {{"/home/u/x.zip", "2"}, {StartRequest::kOpenFile, "/home/u/x.zip"}},
      {{"-p", "/home/u/a.zip"}, {StartRequest::kOther, ""}},
      {{"--print"}, {StartRequest::kOther, ""}},
  };
  for (const auto& c : cases) {
    const StartRequest got = ClassifyCommandLine(c.arguments, "/work/here");
    // The first row has no arguments, and front() on an empty vector is undefined, hence the
    // "(none)" label.
    EXPECT_EQ(got.kind, c.expected.kind) << (c.arguments.empty() ? "(none)" : c.arguments.front());
    EXPECT_EQ(got.path, c.expected.path) << (c.arguments.empty() ? "(none)" : c.arguments.front());
  }
}

}  // namespace
