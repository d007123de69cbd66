/*
 * Turns the record and the schedule of a wizard job into a task file and a registered task.
 * CreateKelvaskTask checks the typed name, gets the private folder, settles the registered name,
 * fills the record, writes the file and registers the task last. Each step that fails returns at
 * once with created still false and, from the steps here, a reason in error.
 */
#include "wizard/kelvask_task.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "common/utility/utility_kit_files.h"
#include "common/utility/utility_kit_paths.h"
#include "platform/safefs/xdg_dirs.h"
#include "wizard/job_record.h"
#include "wizard/task_info_file.h"
#include "wizard/wizard_texts.h"

std::string DefaultTaskName(int operation, const std::string& zipFileName) {
  const char* word = operation == WizardOperation::NewZip      ? WizardText(133)
                     : operation == WizardOperation::UpdateZip ? WizardText(135)
                     : operation == WizardOperation::Extract   ? WizardText(139)
                                                               : "";
  // Each call fills one "%s", so the word must go in before the file name. An operation without a
  // word leaves two blanks: "Scheduled  b.zip".
  std::string name = SubstituteWizardText(WizardText(136), "%s", word);
  return SubstituteWizardText(name, "%s", CUtilityKit::ExtractFileName(zipFileName, true));
}

std::string TaskComment(const std::string& weekday, int hour, int minute, int second) {
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", hour, minute, second);
  std::string text = SubstituteWizardText(WizardText(131), "%s", kWizardTitle);
  text = SubstituteWizardText(text, "%s", weekday);
  // The time is formatted first and replaces the whole pattern as one piece, so 9, 5, 7 reads
  // "09:05:07".
  return SubstituteWizardText(text, "%02d:%02d:%02d", time);
}

bool IsValidTaskName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos &&
         scheduler::IsUnitText(name);
}

std::string TaskFolder() {
  const std::string folder = safefs::DataHome() + "/parvel/tasks";
  if (!CUtilityKit::CreateFolderTree(folder)) return {};
  struct stat info {};
  // lstat looks at the last path component itself, so a symbolic link there is no directory and is
  // refused before chmod could follow it. A folder of another user is refused too.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return {};
  if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return {};
  return folder;
}

std::string ChooseTaskName(const std::string& typed, bool replace,
                           const std::function<bool(const std::string&)>& taken) {
  // With replace set, the name is returned without asking whether it is taken.
  if (replace || !taken(typed)) return typed;
  for (int number = 0; number < 20; ++number) {
    const std::string clone = typed + " ClonedTASK " + std::to_string(number);
    if (!taken(clone)) return clone;
  }
  return {};
}

KelvaskTaskOutcome CreateKelvaskTask(KelvaskJobRecord& record, const KelvaskSchedule& schedule,
                                     const std::string& program, const scheduler::SystemctlRunner& systemctl) {
  KelvaskTaskOutcome outcome;
  if (!IsValidTaskName(schedule.taskName)) {
    outcome.error = "a task name may hold neither \"/\" nor \"..\" nor control characters";
    return outcome;
  }
  const std::string folder = TaskFolder();
  if (folder.empty()) {
    outcome.error = "the private task folder cannot be made";
    return outcome;
  }
  const std::string name = ChooseTaskName(schedule.taskName, schedule.replace, scheduler::TaskExists);
  if (name.empty()) {
    outcome.error = "every clone name of the task is taken";
    return outcome;
  }
  // The file keeps the typed name; its task-name record holds the name the task got.
  record.m_strTaskInfoFile = CUtilityKit::JoinPath(folder, schedule.taskName) + kTaskFileSuffix;
  record.m_strTaskName = name;
  record.m_strTaskComment = schedule.comment;
  record.m_strSchedAppName = program;
  record.m_strSchedAppParams = "/scheduled \"" + record.m_strTaskInfoFile + "\" ";
  record.m_strAccountUserName = schedule.account;
  // Set before the file is written, because a scheduled run learns from the file which operation
  // to carry out.
  record.m_nTaskOperation = record.m_nOperation;

  const int written = record.m_bPreventTampering ? WriteSecureTaskInfoFile(record, &outcome.error)
                                                 : WriteTaskInfoFile(record, &outcome.error);
  if (written != TaskFileResult::Ok) return outcome;

  scheduler::ScheduledTask task;
  task.program = program;
  // The path is an argument of its own here, so its blanks need no quotes, unlike in
  // m_strSchedAppParams.
  task.arguments = {"/scheduled", record.m_strTaskInfoFile};
  task.workingFolder = record.m_strBaseFolder;
  task.comment = schedule.comment;
  task.startDate = schedule.startDate;
  task.hour = schedule.hour;
  task.minute = schedule.minute;
  if (schedule.hasEndDate) task.endDate = schedule.endDate;
  // The frequency is forced into 0 to 3 and moved up by one: weekly, 2, becomes trigger 3, and a
  // stray 7 becomes 4.
  task.trigger = static_cast<scheduler::Trigger>(std::clamp(schedule.frequency, 0, 3) + 1);
  if (scheduler::SaveScheduledTask(name, task, !schedule.replace, systemctl, &outcome.error) != scheduler::kOk) {
    ::unlink(record.m_strTaskInfoFile.c_str());
    return outcome;
  }
  outcome.created = true;
  outcome.registeredName = name;
  return outcome;
}
