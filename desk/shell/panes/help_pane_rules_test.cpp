/*
 * Runs the help address rules with a made-up file check and a canned answer, so neither a help
 * file nor a question box is needed.
 */
#include "desk/shell/panes/help_pane_rules.h"

#include <gtest/gtest.h>

#include "platform/winbase/dialog_answers.h"

namespace {

TEST(HelpPaneRules, StartAndSearchFollowTheHelpFile) {
  const struct {
    bool fileThere;
    int answer;
    const char* start;
    const char* search;
    bool asked;
  } cases[] = {
      {true, IDCANCEL, "its:/s/help.chm::index.html", "its:/s/help.chm::faq.html", false},
      {false, IDOK, "", "https://www.example.org/parvel/help/", true},
      {false, IDCANCEL, "", "", true},
  };
  for (const auto& c : cases) {
    CHelpPaneRules rules("/s/help.chm", [&](const QString&) { return c.fileThere; });
    // Tells whether the question was put at all: with the file there, it must not be.
    bool asked = false;
    EXPECT_EQ(rules.StartAddress(), c.start);
    EXPECT_EQ(rules.SearchAddress([&] {
      asked = true;
      return c.answer;
    }),
              c.search);
    EXPECT_EQ(asked, c.asked);
  }
}

}  // namespace
