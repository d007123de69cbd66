#include "common/operation/operation_bracket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Stands for the progress window: writes down when it comes and goes.
class LoggedDisplay : public COperationBracket::Display {
 public:
  explicit LoggedDisplay(Log& log) : m_log(log) { m_log.push_back("shown"); }
  ~LoggedDisplay() override { m_log.push_back("gone"); }

 private:
  Log& m_log;
};

struct Watched {
  Watched() {
    bracket.SetRunningChanged([this](bool running) { log.push_back(running ? "busy" : "free"); });
  }
  COperationScope Open() {
    return bracket.Open([this] { return std::make_unique<LoggedDisplay>(log); });
  }
  Log log;  // outlives the bracket, which may still hold a display
  COperationBracket bracket;
};

// A job with a way out in the middle of its operation, as a failed step would take.
int Job(Watched& watched, bool early) {
  const COperationScope operation = watched.Open();
  if (!operation) return -1;
  if (early) return 1;
  watched.log.push_back("worked");
  return 0;
}

TEST(OperationBracket, EveryWayOutOfAJobClosesItsProgressWindowBeforeTheProgramIsFree) {
  const struct {
    bool early;
    int result;
    Log log;
  } cases[] = {
      {true, 1, {"shown", "busy", "gone", "free"}},
      {false, 0, {"shown", "busy", "worked", "gone", "free"}},
  };
  for (const auto& c : cases) {
    Watched watched;
    EXPECT_EQ(Job(watched, c.early), c.result);
    EXPECT_EQ(watched.log, c.log) << c.early;
    EXPECT_FALSE(watched.bracket.Running());
  }
}

TEST(OperationBracket, OneOperationAtATimeAndABusyFillInsideOneChangesNothing) {
  Watched watched;
  COperationScope first = watched.Open();
  ASSERT_TRUE(first);
  EXPECT_TRUE(watched.bracket.Running());
  EXPECT_EQ(Job(watched, false), -1);
  EXPECT_FALSE(watched.bracket.Busy());
  EXPECT_EQ(watched.log, (Log{"shown", "busy"})) << "a refused opening showed or told something";

  // The scope closes once, wherever it was moved to.
  COperationScope moved = std::move(first);
  first.Close();
  EXPECT_TRUE(watched.bracket.Running());
  moved.Close();
  moved.Close();
  EXPECT_FALSE(watched.bracket.Running());

  {
    const COperationScope fill = watched.bracket.Busy();
    ASSERT_TRUE(fill);
    EXPECT_TRUE(watched.bracket.Running());
    EXPECT_FALSE(watched.Open());
  }
  EXPECT_EQ(watched.log, (Log{"shown", "busy", "gone", "free", "busy", "free"}));
}

TEST(OperationBracket, AScopeAssignedOverAnOpenOneClosesItFirst) {
  Watched watched;
  COperationScope scope = watched.Open();
  ASSERT_TRUE(scope);
  scope = COperationScope();
  EXPECT_FALSE(watched.bracket.Running()) << "the replaced scope left the program busy";
  EXPECT_EQ(watched.log, (Log{"shown", "busy", "gone", "free"}));

  // Taking over another open scope closes the one held, and the taken one stays open until its own end.
  scope = watched.Open();
  ASSERT_TRUE(scope);
  COperationScope holder;
  holder = std::move(scope);
  EXPECT_TRUE(watched.bracket.Running());
  EXPECT_FALSE(scope);
  COperationScope& same = holder;
  holder = std::move(same);
  EXPECT_TRUE(watched.bracket.Running()) << "a scope assigned to itself closed";
  holder = watched.bracket.Busy();
  EXPECT_FALSE(holder) << "the bracket was still open when the new scope was asked for";
  EXPECT_FALSE(watched.bracket.Running()) << "assigning closed the one held";
}

}  // namespace
