/*
 * Tests the tips pane from the inside out: first the list of tips, then the scrolling state, both
 * without widgets, and last the whole pane. Time is never waited for: the tests call Tick or
 * OnTimer themselves and pass true where the pause timer would have ended. Tips files are written
 * to the scratch directory, and a path without a file there stands for a missing one.
 */
#include "desk/shell/panes/scrolling_tips_pane.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "common/ui/widgets/help_topics.h"
#include "desk/shell/panes/scrolling_text_state.h"
#include "desk/shell/panes/scrolling_tips_list.h"
#include "platform/ui/html_view.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

std::string TipsFile(const std::string& name, const std::string& bytes) {
  const std::string path = parvel_test::ScratchDir() + "/" + name;
  parvel_test::WriteFile(path, bytes);
  return path;
}

TEST(ScrollingTipsList, ShowsTheFilesTipsAsTheTipOfTheDayReadsThemUpToTheCap) {
  std::string fifty;
  // Fifty lines overrun the cap: the welcome and 38 tips make 39 entries, so the last index, 38,
  // holds tip 38.
  for (int i = 1; i <= 50; ++i) fifty += "tip " + std::to_string(i) + "\n";
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> entries;  // after the welcome
  } cases[] = {
      {"comments, blank and empty lines are no tips",
       "; a comment\none\r\n\r\n  indented\n\tx\nthree",
       {"one", "three"}},
      {"an empty file", "", {}},
  };
  // The first case also shows that lines starting with a space or a tab are dropped, and that a
  // last line without a line break counts. In the second the file exists, so the built-in text
  // must stay out.
  for (const auto& c : cases) {
    CScrollingTipsList tips;
    tips.Load(TipsFile("tips.txt", c.bytes), "welcome", {"built in"});
    EXPECT_EQ(tips.Entry(0), "welcome");
    std::vector<std::string> entries;
    for (int i = 1; i < tips.Count(); ++i) entries.push_back(tips.Entry(i));
    EXPECT_EQ(entries, c.entries) << c.name;
  }

  // The tips file the program ships opens with comment lines: none of them scrolls by.
  CScrollingTipsList shipped;
  shipped.Load(parvel_test::SuiteDir() + "/ParvelOstrelQenHintsAndTipsFile.txt", "welcome", {});
  // Without a tip the loop below would check nothing and pass.
  ASSERT_GT(shipped.Count(), 1);
  for (int i = 1; i < shipped.Count(); ++i) EXPECT_NE(shipped.Entry(i).front(), ';') << shipped.Entry(i);

  CScrollingTipsList capped;
  capped.Load(TipsFile("fifty.txt", fifty), "welcome", {});
  ASSERT_EQ(capped.Count(), 39);
  EXPECT_EQ(capped.Entry(38), "tip 38");

  CScrollingTipsList missing;
  missing.Load(parvel_test::ScratchDir() + "/none.txt", "welcome", {"a", "b", "c"});
  EXPECT_EQ(missing.Count(), 4);
  EXPECT_EQ(missing.Entry(3), "c");
}

TEST(ScrollingTipsList, NextTipGoesRoundAndAnEmptyEntryStartsOver) {
  CScrollingTipsList tips;
  tips.Load(TipsFile("three.txt", "one\n\nthree\n"), "welcome", {});
  std::vector<std::string> shown;
  // Five calls on three entries go past the end once, which shows the wrap.
  for (int i = 0; i < 5; ++i) shown.push_back(tips.NextTip());
  // The empty line is no tip, so it neither shows nor cuts the round short.
  EXPECT_EQ(shown, (std::vector<std::string>{"welcome", "one", "three", "welcome", "one"}));

  CScrollingTipsList builtIn;
  // Built-in texts do not pass through the file reader, so an empty one gets into the list. The
  // cursor finds it at index 2, goes back to 0 and shows the welcome again; the text behind it is
  // not reached.
  builtIn.Load(parvel_test::ScratchDir() + "/none.txt", "welcome", {"first", "", "never"});
  std::vector<std::string> round;
  for (int i = 0; i < 4; ++i) round.push_back(builtIn.NextTip());
  EXPECT_EQ(round, (std::vector<std::string>{"welcome", "first", "welcome", "first"}));
}

// Ticks until the state pauses, scrolls out or the count runs out; the number of ticks taken.
int TickUntil(CScrollingTextState& state, bool* scrolledOut, int limit = 1000) {
  for (int i = 1; i <= limit; ++i) {
    // Passing false never ends a pause, so a state that is already paused would use up the whole
    // limit. Callers end the pause first.
    const CScrollingTextState::Step step = state.Tick(false);
    if (step.scrolledOut) *scrolledOut = true;
    if (step.startPause || step.scrolledOut) return i;
  }
  return limit;
}

TEST(ScrollingTextState, PausesAtTheEdgesAndStartsBelowTheBottomAfterScrollingOut) {
  const struct {
    const char* name;
    int contentHeight;
    std::vector<int> offsetsAtStops;  // offset after each pause or scroll-out, from the bottom edge
  } cases[] = {
      {"short text: pause at the top, then out", 30, {0, 100}},
      {"tall text: pause at the top and at the bottom", 160, {0, -60, 100}},
  };
  for (const auto& c : cases) {
    CScrollingTextState state;
    state.SetSize(100, c.contentHeight);
    state.SetRepeat(false);
    state.SetScrollInterval(30);
    state.SetPauseTime(8000);
    // Start as after a scroll-out: just below the bottom edge.
    for (int i = 0; i < 400 && !state.Tick(state.Paused()).scrolledOut; ++i) {
    }
    // A 30 pixel text gets here in 31 ticks. The 160 pixel one pauses at -60 on the way, and the
    // loop ends that pause by passing Paused() to Tick.
    ASSERT_EQ(state.Offset(), 100) << c.name;
    std::vector<int> stops;
    bool out = false;
    while (!out) {
      TickUntil(state, &out);
      stops.push_back(state.Offset());
      if (state.Paused()) {
        // The automatic pause holds the text until its timer ends.
        state.Tick(false);
        EXPECT_EQ(state.Offset(), stops.back()) << c.name;
        // This tick also moves the text one pixel off the edge, so the same edge does not stop it
        // again.
        state.Tick(true);
      }
    }
    EXPECT_EQ(stops, c.offsetsAtStops) << c.name;
  }

  CScrollingTextState repeating;
  repeating.SetSize(100, 30);
  repeating.SetPauseTime(8000);
  bool out = false;
  // The text is out on tick 31, within the limit of 40.
  TickUntil(repeating, &out, 40);
  EXPECT_TRUE(out);
  EXPECT_EQ(repeating.Offset(), 0);  // with repeat on the text starts again at the top
}

TEST(ScrollingTextState, PauseHoldsUntilNextTipUnlessItFallsInAnAutomaticPause) {
  CScrollingTextState state;
  state.SetSize(100, 30);
  state.SetScrollInterval(30);
  state.SetPauseTime(8000);
  state.Tick(false);
  state.SetScrolling(false);
  for (int i = 0; i < 5; ++i) state.Tick(false);
  // The one tick before the pause moved the text to -1; the five during it moved nothing.
  EXPECT_EQ(state.Offset(), -1);
  state.SetScrolling(true);
  state.Tick(false);
  EXPECT_EQ(state.Offset(), -2);

  // Reach the top edge: an automatic pause; Pause pressed then ends with it.
  CScrollingTextState edge;
  edge.SetSize(100, 30);
  edge.SetRepeat(false);
  edge.SetScrollInterval(30);
  edge.SetPauseTime(8000);
  bool out = false;
  TickUntil(edge, &out);  // out at the top: starts at the bottom
  TickUntil(edge, &out);  // up to the top edge
  ASSERT_TRUE(edge.Paused());
  // Both kinds of pause are the same flag, so this call changes nothing in a state that is already
  // paused.
  edge.SetScrolling(false);
  edge.Tick(true);
  edge.Tick(false);
  // The tick that ends the pause moves to -1 itself, and the next one to -2.
  EXPECT_EQ(edge.Offset(), -2);

  // A pause no longer than a tick never starts.
  CScrollingTextState quick;
  quick.SetSize(100, 30);
  quick.SetScrollInterval(30);
  quick.SetPauseTime(30);
  out = false;
  // 30 is not below 30, so returning to offset 0 on tick 31 sets no pause.
  TickUntil(quick, &out, 40);
  EXPECT_FALSE(quick.Paused());
}

TEST(ScrollingTextState, ScrollRequestsStayWithinTheContent) {
  const struct {
    CScrollingTextState::ScrollCode code;
    int position;
    int offset;
  } cases[] = {
      {CScrollingTextState::kLineDown, 0, -8},  {CScrollingTextState::kLineUp, 0, 0},
      {CScrollingTextState::kPageDown, 0, -60}, {CScrollingTextState::kBottom, 0, -60},
      {CScrollingTextState::kThumb, 25, -25},   {CScrollingTextState::kTop, 0, 0},
  };
  CScrollingTextState state;
  state.SetSize(100, 160);
  // The cases share one state, so each starts where the last one ended: page down goes from 0 to
  // -100 and is held at -60, the lowest offset for 160 pixels of text in 100.
  for (const auto& c : cases) {
    state.Scroll(c.code, c.position);
    EXPECT_EQ(state.Offset(), c.offset) << c.code;
  }
  // 240 / 120 + 1 is 3; the sign only matters for the direction, which the caller picks.
  EXPECT_EQ(CScrollingTextState::WheelLines(-240), 3);
  EXPECT_EQ(CScrollingTextState::WheelLines(0), 1);
}

// Clears the two handlers after each test, because the ones set below refer to local lists that
// are gone when the test returns.
class TipsPaneTest : public parvel_ui_test::QtTest {
 protected:
  void TearDown() override {
    parvel_ui::SetDesktopOpener(nullptr);
    SetHelpTopicHandler(nullptr);
  }
};

TEST_F(TipsPaneTest, CyclesTheFilesLinesAsEachScrollsOut) {
  CScrollingTipInfoDockingView pane(QString::fromStdString(TipsFile("pane.txt", "First tip\nSecond tip\n")));
  pane.resize(500, 110);
  pane.show();
  pane.OnInitialUpdate();
  CScrollingTextCtrl* text = pane.TextCtrl();
  EXPECT_TRUE(text->Text().startsWith("Welcome to Parvel Quendar v10!"));
  QStringList shown{text->Text()};
  // The pane connected its own slot in its constructor, and Qt calls slots in the order of
  // connection, so the text read here is already the new one.
  QObject::connect(text, &CScrollingTextCtrl::scrolledOut, text, [&] { shown << text->Text(); });
  // Passing Paused() ends each pause on the next call instead of after 8 seconds. The tick limit
  // keeps a text that never scrolls out from hanging the test.
  for (int ticks = 0; ticks < 20000 && shown.size() < 4; ++ticks) text->OnTimer(text->State().Paused());
  ASSERT_EQ(shown.size(), 4);
  EXPECT_EQ(shown[1], shown[0]);  // the welcome text twice at the start
  EXPECT_EQ(shown[2], "First tip");
  EXPECT_EQ(shown[3], "Second tip");
}

TEST_F(TipsPaneTest, LinksPauseGoOnShowHelpAndOpenTheMakersPages) {
  QStringList opened;
  QStringList topics;
  // Both handlers only record what they are given, so the test can compare it.
  parvel_ui::SetDesktopOpener([&](const QUrl& url) { opened << url.toString(); });
  SetHelpTopicHandler([&](const QString& topic) { topics << topic; });
  CScrollingTipInfoDockingView pane(QString::fromStdString(parvel_test::ScratchDir() + "/none.txt"));
  pane.OnInitialUpdate();
  EXPECT_EQ(pane.Tips().Count(), 4);  // the welcome and the three texts of a missing file

  // The links are made by OnInitialUpdate, so findChild would return null before it. Emitting
  // linkActivated with a link's target stands in for a click.
  pane.findChild<QLabel*>("pauseLink")->linkActivated("Pause Scrolling");
  EXPECT_TRUE(pane.TextCtrl()->State().Paused());
  pane.findChild<QLabel*>("nextTipLink")->linkActivated("Resume/Scroll Next Tip");
  EXPECT_FALSE(pane.TextCtrl()->State().Paused());
  pane.findChild<QLabel*>("moreLink")->linkActivated("More On Tips And Hints");
  EXPECT_EQ(topics, QStringList{"index.html"});
  pane.OnLink("https://www.example.org/parvel");
  // This target is no command, has no web prefix and names no file, so the list of opened pages
  // keeps its single entry.
  pane.OnLink("Something else");
  EXPECT_EQ(opened, QStringList{"https://www.example.org/parvel"});
}

}  // namespace
