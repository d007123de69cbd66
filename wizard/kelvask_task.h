// Turning a wizard job into a scheduled task: the proposed name and comment, the private folder of
// the task files, the clone name when the typed one is taken, and the order of the work (the task
// file first; the task only when that was written).
#pragma once

#include <functional>
#include <string>

#include "platform/scheduler/scheduled_task.h"

struct KelvaskJobRecord;

// "Scheduled %s %s": the operation's word and the archive's file name.
std::string DefaultTaskName(int operation, const std::string& zipFileName);
// "Kelvask Scheduled by '%s', %s at %02d:%02d:%02d." with the wizard's title.
std::string TaskComment(const std::string& weekday, int hour, int minute, int second);
// No "/" and no ".." anywhere: the name becomes a file name in the task folder.
bool IsValidTaskName(const std::string& name);
// $XDG_DATA_HOME/parvel/tasks, made with mode 0700; empty when it cannot be made private.
std::string TaskFolder();
// The typed name, or when it is taken and may not be replaced the first free "%s ClonedTASK %d"
// (0 to 19); empty when none is free.
std::string ChooseTaskName(const std::string& typed, bool replace,
                           const std::function<bool(const std::string&)>& taken);

struct KelvaskSchedule {
  std::string taskName;  // as typed
  bool replace = true;
  scheduler::Date startDate;
  int hour = 0, minute = 0;
  bool hasEndDate = false;
  scheduler::Date endDate;
  int frequency = 0;  // 0 once, 1 daily, 2 weekly, 3 monthly
  std::string comment;
  std::string account;
};

struct KelvaskTaskOutcome {
  bool created = false;
  std::string registeredName;  // the clone name when the typed one was taken
  std::string error;
};

// Fills the record (task name, comment, program, parameters, account, the task file's path), writes
// the task file (enciphered with m_bPreventTampering) and registers the task that starts `program`
// with "/scheduled" and that file. A task file without its task is removed again.
KelvaskTaskOutcome CreateKelvaskTask(KelvaskJobRecord& record, const KelvaskSchedule& schedule,
                                     const std::string& program,
                                     const scheduler::SystemctlRunner& systemctl = scheduler::DefaultSystemctl());
