// The units a scheduled task becomes, checked by systemd's own tools, and registering them through a
// recorder of the systemctl calls: no user manager runs where the tests do, and nothing may be enabled.
#include "platform/scheduler/scheduled_task.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "testing/test_env.h"

namespace {

using namespace scheduler;
using parvel_test::ReadFile;
using parvel_test::RunTool;

// A valid task for the tests to vary. Its second argument holds blanks, %, quotes and $, which the
// service must quote, escape or double, and 7 and 5 show that hour and minute are padded to two
// digits. 2026-12-31 is a Thursday.
ScheduledTask Task(Trigger trigger, Date start = {2026, 12, 31}) {
  ScheduledTask task;
  task.program = "/bin/true";
  task.arguments = {"/scheduled", "/home/u/My Tasks/100% \"done\" $HOME.task_info.txt"};
  task.workingFolder = "/home/u/My Tasks";
  task.comment = "Kelvask Scheduled by 'Parvel Quendar Wizard v10', Thursday at 10:05:07.";
  task.startDate = start;
  task.hour = 7;
  task.minute = 5;
  task.trigger = trigger;
  return task;
}

// Points UnitFolder at a test folder through XDG_CONFIG_HOME and puts record in the place of
// systemctl, which notes the arguments and starts nothing. record captures the fixture itself, so
// setting refuse or clearing calls in a test takes effect from the next call.
class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config = parvel_test::MakeDir("config");
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    runtime = parvel_test::MakeDir("runtime");
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    record = [this](const std::vector<std::string>& arguments) {
      calls.push_back(arguments);
      return refuse ? 1 : 0;
    };
  }
  std::string config, runtime;
  std::vector<std::vector<std::string>> calls;
  bool refuse = false;
  SystemctlRunner record;
};

TEST(SchedulerCalendar, EachTriggerBecomesItsOnCalendarLine) {
  PARVEL_REQUIRE_TOOL("systemd-analyze");
  struct Case {
    Trigger trigger;
    Date start;
    std::string spec;
  };
  // The two weekly rows pick entries 4 and 0 of the day names, Sunday being 0. The monthly row
  // starts in January, yet the month does not appear in its spec.
  const Case cases[] = {
      {Trigger::Once, {2026, 12, 31}, "2026-12-31 07:05:00"},  {Trigger::Daily, {2026, 12, 31}, "*-*-* 07:05:00"},
      {Trigger::Weekly, {2026, 12, 31}, "Thu *-*-* 07:05:00"}, {Trigger::Weekly, {2026, 12, 13}, "Sun *-*-* 07:05:00"},
      {Trigger::Monthly, {2026, 1, 31}, "*-*-31 07:05:00"},
  };
  for (const Case& c : cases) {
    const std::string spec = CalendarSpec(Task(c.trigger, c.start));
    EXPECT_EQ(spec, c.spec);
    std::string out;
    EXPECT_EQ(RunTool({"systemd-analyze", "calendar", spec}, &out), 0) << out;
  }
  // A day the month lacks is never hit: February passes without a run.
  std::string out;
  RunTool({"systemd-analyze", "calendar", "--iterations=3", "*-*-31 07:05:00"}, &out);
  EXPECT_EQ(out.find("-02-"), std::string::npos) << out;
}

TEST_F(SchedulerTest, UnitsAreValidAndCarryTheArgumentsLiterally) {
  PARVEL_REQUIRE_TOOL("systemd-analyze");
  ScheduledTask task = Task(Trigger::Weekly);
  task.endDate = Date{2027, 3, 1};
  ASSERT_EQ(SaveScheduledTask("Scheduled NewZIP backup.zip", task, true, record), kOk);
  const std::string base = UnitFolder() + "/" + UnitBaseName("Scheduled NewZIP backup.zip");
  EXPECT_EQ(UnitFolder(), config + "/systemd/user");
  const std::string service = ReadFile(base + ".service");
  // % and $ arrive doubled and the inner quotes behind a backslash, so systemd hands the program
  // 100% "done" $HOME again. The C++ literal adds its own layer of backslashes.
  EXPECT_NE(service.find("ExecStart=\"/bin/true\" \"/scheduled\" "
                         "\"/home/u/My Tasks/100%% \\\"done\\\" $$HOME.task_info.txt\""),
            std::string::npos)
      << service;
  EXPECT_NE(service.find("Environment=PARVEL_TASK_END_DATE=2027-03-01"), std::string::npos) << service;
  EXPECT_NE(ReadFile(base + ".timer").find("OnCalendar=Thu *-*-* 07:05:00"), std::string::npos);

  std::string out;
  const int status = RunTool(
      {"env", "XDG_RUNTIME_DIR=" + runtime, "systemd-analyze", "verify", "--user", base + ".service", base + ".timer"},
      &out);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "") << out;  // unknown keys and bad quoting are only warned about

  // A new name brings no disable call first. The order matters, as the reload makes the units
  // known before the enable.
  const std::vector<std::vector<std::string>> expected{
      {"daemon-reload"}, {"enable", "--now", UnitBaseName("Scheduled NewZIP backup.zip") + ".timer"}};
  EXPECT_EQ(calls, expected);
}

// The trigger tells the two versions apart: Daily is saved first, so a refused save must leave
// "*-*-* 07:05:00" and a replacing one must bring the date.
TEST_F(SchedulerTest, ExistingTaskIsKeptOrReplaced) {
  ASSERT_EQ(SaveScheduledTask("job", Task(Trigger::Daily), true, record), kOk);
  EXPECT_EQ(SaveScheduledTask("job", Task(Trigger::Once), true, record), kExists);
  EXPECT_NE(ReadFile(UnitFolder() + "/parvel-job.timer").find("*-*-* 07:05:00"), std::string::npos);
  // Forgets the first save, so that front() is the replacing save's own first call: the old timer
  // is disabled before the new units are written.
  calls.clear();
  ASSERT_EQ(SaveScheduledTask("job", Task(Trigger::Once), false, record), kOk);
  EXPECT_EQ(calls.front(), (std::vector<std::string>{"disable", "--now", "parvel-job.timer"}));
  EXPECT_NE(ReadFile(UnitFolder() + "/parvel-job.timer").find("2026-12-31 07:05:00"), std::string::npos);
  ASSERT_EQ(DeleteScheduledTask("job", record), kOk);
  EXPECT_FALSE(TaskExists("job"));
}

// A name another writer left or planted beside the unit is neither followed nor overwritten.
TEST_F(SchedulerTest, UnitsAreReplacedWholeAndNeverWrittenThroughALink) {
  ASSERT_EQ(SaveScheduledTask("job", Task(Trigger::Daily), true, record), kOk);
  const std::string timer = UnitFolder() + "/parvel-job.timer";
  const std::string outside = parvel_test::MakeDir("outside") + "/keep.txt";
  parvel_test::WriteFile(outside, "mine");
  // A plain write to a temporary file of this name would go through the link into keep.txt.
  std::filesystem::create_symlink(outside, timer + ".new");
  ASSERT_EQ(SaveScheduledTask("job", Task(Trigger::Once), false, record), kOk);
  EXPECT_EQ(ReadFile(outside), "mine");
  EXPECT_FALSE(std::filesystem::is_symlink(timer));
  EXPECT_NE(ReadFile(timer).find("2026-12-31 07:05:00"), std::string::npos);
  EXPECT_EQ(std::filesystem::status(timer).permissions() & std::filesystem::perms::all, std::filesystem::perms(0644));
}

TEST_F(SchedulerTest, RefusalsLeaveNoUnitsBehind) {
  // record now answers 1, so the reload already fails after both units were written, and
  // SaveScheduledTask must take them away again.
  refuse = true;
  EXPECT_EQ(SaveScheduledTask("job", Task(Trigger::Daily), true, record), kFailed);
  EXPECT_FALSE(TaskExists("job"));
  refuse = false;
  // From here on no call is expected: these tasks fail the check that runs before systemctl is
  // touched.
  calls.clear();
  ScheduledTask bad = Task(Trigger::Daily);
  bad.arguments.push_back("two\nlines");
  EXPECT_EQ(SaveScheduledTask("job", bad, true, record), kBadTask);
  ScheduledTask noDate = Task(Trigger::Daily, Date{});
  EXPECT_EQ(SaveScheduledTask("job", noDate, true, record), kBadTask);
  EXPECT_EQ(SaveScheduledTask("", Task(Trigger::Daily), true, record), kBadTask);
  EXPECT_TRUE(calls.empty());
}

// What systemd would refuse, or read otherwise than it was meant, is refused before a unit is written;
// what it takes, it takes literally.
TEST_F(SchedulerTest, OnlyValuesSystemdTakesAsTheyStandAreSaved) {
  using namespace std::string_literals;
  // Starts from a task that would be saved and changes one thing, so a refusal can come from that
  // change alone.
  const auto with = [](auto change) {
    ScheduledTask task = Task(Trigger::Daily);
    change(task);
    return task;
  };
  // Rows break one rule apiece. The 256 letters are one over the 255 a folder's name may have, E9
  // at the end announces three bytes with none after it, and C0 AF is a two-byte spelling of "/".
  // The s suffix keeps the text after the NUL, which a plain literal would drop.
  const struct {
    std::string name;
    ScheduledTask task;
  } refused[] = {
      {"job", with([](ScheduledTask& t) { t.workingFolder = "/home/u/data\\"; })},
      {"job", with([](ScheduledTask& t) { t.workingFolder = "data"; })},
      {"job", with([](ScheduledTask& t) { t.workingFolder = "/home/u/../v"; })},
      {"job", with([](ScheduledTask& t) { t.workingFolder = "/home/u/data "; })},
      {"job", with([](ScheduledTask& t) { t.workingFolder = "/home/" + std::string(256, 'x'); })},
      {"job", with([](ScheduledTask& t) { t.workingFolder = "/home/u/\x01"; })},
      {"a\0b"s, Task(Trigger::Daily)},
      {"job\\", Task(Trigger::Daily)},
      {"bell\a", Task(Trigger::Daily)},
      {"job", with([](ScheduledTask& t) { t.arguments.push_back("del\x7f"); })},
      {"job", with([](ScheduledTask& t) { t.arguments.push_back("latin1 \xe9"); })},
      {"job", with([](ScheduledTask& t) { t.arguments.push_back("overlong \xc0\xaf"); })},
      {"job", with([](ScheduledTask& t) { t.program = "/bin/tr\"ue"; })},
      {"job", with([](ScheduledTask& t) { t.program = "/bin/tr\\ue"; })},
      {"job", with([](ScheduledTask& t) { t.comment = "\x1b[31mred"; })},
  };
  for (const auto& c : refused) {
    std::string error;
    EXPECT_EQ(SaveScheduledTask(c.name, c.task, true, record, &error), kBadTask) << c.task.workingFolder;
    EXPECT_FALSE(error.empty());
    // SaveScheduledTask creates this folder itself, so its absence shows that the check came
    // before any write. That holds only while this test has saved no task, so the accepted one has
    // to stay below the loop.
    EXPECT_FALSE(std::filesystem::exists(UnitFolder())) << "a unit was written for " << c.task.workingFolder;
  }
  EXPECT_TRUE(calls.empty());

  PARVEL_REQUIRE_TOOL("systemd-analyze");
  // A program whose path holds "$" and "%", a folder of any other characters.
  const std::string folder = parvel_test::MakeDir("Mes tâches 100% $HOME") + "/a.b";
  std::filesystem::create_directories(folder);
  const std::string program = folder + "/run $1";
  // verify also looks for the program, so a real executable has to stand at the odd path.
  std::filesystem::copy_file("/bin/true", program);
  ScheduledTask task = Task(Trigger::Daily);
  task.program = program;
  task.workingFolder = folder + "/";
  task.arguments.push_back("tab-free \\ \"ü\" 100% $1");
  // A backslash is refused only at the name's end; here it becomes \x5c in the unit's name.
  ASSERT_EQ(SaveScheduledTask("Tâche 1\\2", task, true, record), kOk);
  const std::string base = UnitFolder() + "/" + UnitBaseName("Tâche 1\\2");
  std::string out;
  EXPECT_EQ(RunTool({"env", "XDG_RUNTIME_DIR=" + runtime, "systemd-analyze", "verify", "--user", base + ".service",
                     base + ".timer"},
                    &out),
            0)
      << out;
  EXPECT_EQ(out, "") << out;
}

// A unit name holds 255 characters, and a character outside the plain ones takes four a byte: a name
// that does not fit is refused as too long before any unit is written.
TEST_F(SchedulerTest, ANameTooLongForAUnitSaysSo) {
  // Twenty characters of three bytes, and four characters a byte once escaped: 20 * 3 * 4 = 240,
  // which with 7 before and 8 after just fills 255.
  const std::string cjk20 = [] {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "\xe6\x97\xa5";  // 日
    return text;
  }();
  // The last two rows go over by one escaped character, 267, and by one plain letter, 256.
  const struct {
    std::string name;
    bool fits;
  } cases[] = {
      {std::string(240, 'a'), true},  // "parvel-" + 240 + ".service" = 255
      {std::string(241, 'a'), false}, {cjk20, true}, {cjk20 + "\xe6\x97\xa5", false}, {cjk20 + "a", false},
  };
  for (const auto& c : cases) {
    std::string error;
    const int result = SaveScheduledTask(c.name, Task(Trigger::Daily), true, record, &error);
    if (c.fits) {
      EXPECT_EQ(result, kOk) << c.name.size() << ": " << error;
      EXPECT_TRUE(TaskExists(c.name));
      ASSERT_EQ(DeleteScheduledTask(c.name, record), kOk);
      continue;
    }
    EXPECT_EQ(result, kBadTask) << c.name.size();
    // rfind from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(error.rfind("the task's name is too long: its unit name would have ", 0), 0u) << error;
    EXPECT_NE(error.find("systemd takes 255 at most"), std::string::npos) << error;
    EXPECT_FALSE(TaskExists(c.name));
  }
}

TEST(SchedulerNames, UnitNamesAreEscapedAndDistinct) {
  EXPECT_EQ(UnitBaseName("Backup_1.zip"), "parvel-Backup_1.zip");
  EXPECT_EQ(UnitBaseName("a b"), "parvel-a\\x20b");
  EXPECT_EQ(UnitBaseName("a/b"), "parvel-a\\x2fb");
  EXPECT_EQ(UnitBaseName(".hidden"), "parvel-\\x2ehidden");
  // The second name already looks like the first one escaped. Its own backslash is escaped in
  // turn, giving "a\x5cx2db" against "a\x2db".
  EXPECT_NE(UnitBaseName("a-b"), UnitBaseName("a\\x2db"));
}

// Missing or unreadable text counts as no last day. 9999-12-31 is the latest date ValidDate takes
// and 2000-01-01 lies well behind, so the results do not hang on the day of the run.
TEST(SchedulerEndDate, OnlyADayPastTheEndCounts) {
  EXPECT_FALSE(PastEndDate(nullptr));
  EXPECT_FALSE(PastEndDate(""));
  EXPECT_FALSE(PastEndDate("9999-12-31"));
  EXPECT_TRUE(PastEndDate("2000-01-01"));
  EXPECT_FALSE(PastEndDate("garbage"));
}

}  // namespace
