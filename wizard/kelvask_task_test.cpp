// A job turned into a scheduled task (task file first, then the units), and the checks a scheduled run
// makes before it trusts a task file.
#include "wizard/kelvask_task.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "testing/test_env.h"
#include "wizard/job_record.h"
#include "wizard/scheduled_run.h"
#include "wizard/task_info_file.h"

// Once armed, the next look at a file's status (by name or by an open descriptor) is followed at once by
// another file renamed over the task file: the moment at which a check and a later read by name would
// be about two files.
namespace {
// The swap is armed while g_swapIn holds a name: that file is renamed over g_swapOver.
std::string g_swapIn, g_swapOver;
void SwapAfterTheLook() {
  if (g_swapIn.empty()) return;
  std::rename(g_swapIn.c_str(), g_swapOver.c_str());
  // Clearing the name limits the swap to one look, and lets the test see afterwards that a look
  // took place.
  g_swapIn.clear();
}
template <typename Function>
Function Real(const char* name) {
  // RTLD_NEXT skips this program's own definition and finds the C library's; a plain call by name
  // would make the wrappers below call themselves.
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

// A definition in the program takes precedence over the C library's when calls are bound
// dynamically. The real call runs first, so the caller gets the status of the file that was there
// before the swap.
extern "C" int lstat(const char* path, struct stat* info) noexcept {
  static const auto real = Real<int (*)(const char*, struct stat*)>("lstat");
  const int result = real(path, info);
  SwapAfterTheLook();
  return result;
}

// Covers a reader that opens the file first and asks for the status of its descriptor.
extern "C" int fstat(int fd, struct stat* info) noexcept {
  static const auto real = Real<int (*)(int, struct stat*)>("fstat");
  const int result = real(fd, info);
  SwapAfterTheLook();
  return result;
}

namespace {

namespace fs = std::filesystem;
namespace Op = WizardOperation;

TEST(KelvaskNames, ProposalsAndChecks) {
  EXPECT_EQ(DefaultTaskName(Op::NewZip, "/home/u/backup.zip"), "Scheduled NewZIP backup.zip");
  EXPECT_EQ(DefaultTaskName(Op::UpdateZip, "/a/b.zip"), "Scheduled UpdateZIP b.zip");
  // An operation without a word of its own leaves its place empty, hence the two blanks.
  EXPECT_EQ(DefaultTaskName(Op::MakeSfx, "/a/b.zip"), "Scheduled  b.zip");
  EXPECT_EQ(TaskComment("Tuesday", 9, 5, 7), "Kelvask Scheduled by 'Parvel Quendar Wizard v10', Tuesday at 09:05:07.");
  for (const auto& [name, valid] : {std::pair<std::string, bool>{"Scheduled NewZIP a.zip", true},
                                    {"", false},
                                    {"a/b", false},
                                    {"..", false},
                                    {"x..y", false},
                                    {"two\nlines", false},
                                    {std::string("nul\0", 4), false},
                                    {"Tâche \\ 1", true}})
    EXPECT_EQ(IsValidTaskName(name), valid) << name;

  std::set<std::string> taken{"job"};
  const auto isTaken = [&](const std::string& n) { return taken.count(n) > 0; };
  EXPECT_EQ(ChooseTaskName("job", true, isTaken), "job");
  EXPECT_EQ(ChooseTaskName("free", false, isTaken), "free");
  EXPECT_EQ(ChooseTaskName("job", false, isTaken), "job ClonedTASK 0");
  taken.insert("job ClonedTASK 0");
  EXPECT_EQ(ChooseTaskName("job", false, isTaken), "job ClonedTASK 1");
  // Fills all clone numbers from 0 to 19; number 0 is in the set already and stays there once.
  // With none free, the answer is the empty name.
  for (int i = 0; i < 20; ++i) taken.insert("job ClonedTASK " + std::to_string(i));
  EXPECT_EQ(ChooseTaskName("job", false, isTaken), "");
}

// Gives each test a weekly job at 22:00 and a fake systemctl, so that no real one is run. The
// schedule's replace flag keeps its default, true, until a test changes it.
class KelvaskTaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    job.m_nOperation = Op::NewZip;
    job.m_strZipFileName = "/home/u/backup.zip";
    job.m_strBaseFolder = parvel_test::MakeDir("base") + "/";
    job.m_strFilesList = {job.m_strBaseFolder + "a.txt"};
    schedule.taskName = "Scheduled NewZIP backup.zip";
    schedule.startDate = {2027, 1, 4};
    schedule.hour = 22;
    schedule.frequency = 2;
    // The lambda reads refuse at each call, so a test can switch between success and failure after
    // SetUp. The recorded arguments show whether registration got as far as systemctl.
    systemctl = [this](const std::vector<std::string>& arguments) {
      calls.push_back(arguments);
      return refuse ? 1 : 0;
    };
  }
  KelvaskJobRecord job;
  KelvaskSchedule schedule;
  std::vector<std::vector<std::string>> calls;
  bool refuse = false;
  scheduler::SystemctlRunner systemctl;
};

TEST_F(KelvaskTaskTest, WritesAPrivateTaskFileThenTheUnits) {
  const KelvaskTaskOutcome outcome = CreateKelvaskTask(job, schedule, "/opt/parvel/ParvelWizard", systemctl);
  ASSERT_TRUE(outcome.created) << outcome.error;
  const std::string folder = TaskFolder();
  EXPECT_EQ(job.m_strTaskInfoFile, folder + "/Scheduled NewZIP backup.zip.task_info.txt");
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_EQ(fs::status(job.m_strTaskInfoFile).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(job.m_strSchedAppParams, "/scheduled \"" + job.m_strTaskInfoFile + "\" ");
  EXPECT_TRUE(scheduler::TaskExists(schedule.taskName));
  // An assertion rather than an expectation, since the next line reads the second entry.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1][0], "enable");

  KelvaskJobRecord read;
  // Reads the file back through the checks of a scheduled run: 0 means accepted, and the operation
  // must return in m_nTaskOperation.
  ASSERT_EQ(ReadScheduledTask(job.m_strTaskInfoFile, &read), 0);
  EXPECT_EQ(read.m_nTaskOperation, Op::NewZip);
  EXPECT_EQ(read.m_strFilesList, job.m_strFilesList);
  EXPECT_EQ(read.m_strTaskName, schedule.taskName);
}

TEST_F(KelvaskTaskTest, TakenNameGivesACloneAndTheFileKeepsTheTypedName) {
  ASSERT_TRUE(CreateKelvaskTask(job, schedule, "/opt/parvel/ParvelWizard", systemctl).created);
  // The first task now holds the name, so without replace the second must be registered as clone
  // 0, while its file is still named after the typed name.
  schedule.replace = false;
  job.m_bPreventTampering = 1;
  const KelvaskTaskOutcome outcome = CreateKelvaskTask(job, schedule, "/opt/parvel/ParvelWizard", systemctl);
  ASSERT_TRUE(outcome.created) << outcome.error;
  EXPECT_EQ(outcome.registeredName, "Scheduled NewZIP backup.zip ClonedTASK 0");
  EXPECT_EQ(fs::path(job.m_strTaskInfoFile).filename(), "Scheduled NewZIP backup.zip.task_info.txt");
  KelvaskJobRecord read;
  ASSERT_EQ(ReadSecureTaskInfoFile(job.m_strTaskInfoFile, &read), 1);  // enciphered this time
  EXPECT_EQ(read.m_strTaskName, "Scheduled NewZIP backup.zip ClonedTASK 0");
}

TEST_F(KelvaskTaskTest, NothingStaysBehindWhenATaskCannotBeMade) {
  // The task file is written before systemctl is called, so a refusal there must take the file
  // away again as well as the units.
  refuse = true;
  KelvaskTaskOutcome outcome = CreateKelvaskTask(job, schedule, "/opt/parvel/ParvelWizard", systemctl);
  EXPECT_FALSE(outcome.created);
  EXPECT_FALSE(outcome.error.empty());
  EXPECT_FALSE(fs::exists(job.m_strTaskInfoFile));
  EXPECT_FALSE(scheduler::TaskExists(schedule.taskName));

  refuse = false;
  calls.clear();
  // This name breaks both the "/" and the ".." rule and is turned down before anything is written
  // or systemctl is called.
  schedule.taskName = "../escape";
  outcome = CreateKelvaskTask(job, schedule, "/opt/parvel/ParvelWizard", systemctl);
  EXPECT_FALSE(outcome.created);
  EXPECT_TRUE(calls.empty());
  // A files list too long for the file: no file and no task.
  schedule.taskName = "long";
  job.m_strFilesList = {std::string(20000, 'x')};
  outcome = CreateKelvaskTask(job, schedule, "/opt/parvel/ParvelWizard", systemctl);
  EXPECT_FALSE(outcome.created);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(scheduler::TaskExists("long"));
  // A base folder that no unit can take as its working folder is no task, however the file went.
  job.m_strFilesList = {"/data/*.*"};
  // The short files list lets the file be written again, so the failure comes from registration.
  // The error must name the working folder, the file must be gone, and systemctl must not have
  // been reached.
  job.m_strBaseFolder = "/data\\";
  schedule.taskName = "backslash";
  outcome = CreateKelvaskTask(job, schedule, "/opt/parvel/ParvelWizard", systemctl);
  EXPECT_FALSE(outcome.created);
  EXPECT_NE(outcome.error.find("working folder"), std::string::npos) << outcome.error;
  EXPECT_FALSE(fs::exists(job.m_strTaskInfoFile));
  EXPECT_FALSE(scheduler::TaskExists("backslash"));
  EXPECT_TRUE(calls.empty());
}

TEST_F(KelvaskTaskTest, ScheduledRunRefusesFilesItCannotTrust) {
  ASSERT_TRUE(CreateKelvaskTask(job, schedule, "/opt/parvel/ParvelWizard", systemctl).created);
  const std::string path = job.m_strTaskInfoFile;
  KelvaskJobRecord read;
  fs::permissions(path, fs::perms::group_write, fs::perm_options::add);
  EXPECT_EQ(ReadScheduledTask(path, &read), 6101);
  // The mode is restored first, so that the next refusal can only come from the symbolic link.
  fs::permissions(path, fs::perms::group_write, fs::perm_options::remove);
  const std::string link = fs::path(path).parent_path() / "link.task_info.txt";
  fs::create_symlink(path, link);
  EXPECT_EQ(ReadScheduledTask(link, &read), 6101);
  EXPECT_EQ(ReadScheduledTask(path + ".missing", &read), 630);

  // Another job's file, which anyone may change, put in the task file's place right after the look.
  KelvaskJobRecord other = job;
  other.m_strZipFileName = "/tmp/elsewhere.zip";
  other.m_strTaskInfoFile = path + ".other";
  ASSERT_EQ(WriteTaskInfoFile(other), 1);
  // Being writable by others makes this file one that a scheduled run must refuse once it stands
  // at the task's path.
  fs::permissions(other.m_strTaskInfoFile, fs::perms::others_write, fs::perm_options::add);
  // Armed last, because a status look during the preparations above would use up the single swap.
  g_swapIn = other.m_strTaskInfoFile;
  g_swapOver = path;
  KelvaskJobRecord swapped;
  // The swap happens during this call. Success with the first job's archive name shows that the
  // contents came from the file whose status was checked; the second read meets the swapped file
  // and must answer 6101.
  EXPECT_EQ(ReadScheduledTask(path, &swapped), 0);
  EXPECT_TRUE(g_swapIn.empty()) << "the status was never looked at";
  EXPECT_EQ(swapped.m_strZipFileName, job.m_strZipFileName) << "the swapped file was read";
  EXPECT_EQ(ReadScheduledTask(path, &swapped), 6101) << "the swapped file passes for one of ours";
  // Removes the file that others may write, so that the one written to this path further down does
  // not inherit its mode and fail with 6101 instead of 102.
  fs::remove(path);

  job.m_nOperation = Op::Extract;
  schedule.taskName = "extract";
  // Creating an extract task succeeds; it is the scheduled run that turns the operation down, with
  // 6102.
  ASSERT_TRUE(CreateKelvaskTask(job, schedule, "/opt/parvel/ParvelWizard", systemctl).created);
  EXPECT_EQ(ReadScheduledTask(job.m_strTaskInfoFile, &read), 6102);

  parvel_test::WriteFile(path, "not a task file at all");
  EXPECT_EQ(ReadScheduledTask(path, &read), 102);

  setenv(scheduler::kEndDateVariable, "2001-01-01", 1);
  // The file still holds text that gave 102 just above, so this answer shows that the end date is
  // checked before the contents.
  EXPECT_EQ(ReadScheduledTask(path, &read), kTaskExpired);
  // The environment belongs to the whole process; left set, the date would make later reads in it
  // report an expired task.
  unsetenv(scheduler::kEndDateVariable);
}

}  // namespace
