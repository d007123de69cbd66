// Scheduled tasks as systemd user units: a oneshot .service that starts the program with its
// arguments, and a .timer with the trigger as OnCalendar=, both in $XDG_CONFIG_HOME/systemd/user.
// Registering writes the pair and enables the timer through `systemctl --user`; the last day, which
// timers do not know, is handed to the program in the service's environment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace scheduler {

enum class Trigger { Once = 1, Daily = 2, Weekly = 3, Monthly = 4 };

struct Date {
  int year = 0, month = 0, day = 0;
};

struct ScheduledTask {
  std::string program;  // absolute path
  std::vector<std::string> arguments;
  std::string workingFolder;
  std::string comment;
  Date startDate;
  int hour = 0, minute = 0;
  std::optional<Date> endDate;
  Trigger trigger = Trigger::Once;
};

enum Result : int {
  kOk = 0,
  kFailed = 1,   // a unit could not be written, or systemctl refused
  kExists = 2,   // a task of that name exists and replacing it was not allowed
  kBadTask = 3,  // no name, program or start date, or a value no unit can carry
};

// Text that a unit carries as it was written: UTF-8 without control characters (a NUL or a line break
// would end its line early, systemd refuses other bytes).
bool IsUnitText(const std::string& text);

// The name of the environment variable that carries the last day ("YYYY-MM-DD") to the program.
inline constexpr const char* kEndDateVariable = "PARVEL_TASK_END_DATE";

// How units are enabled and removed: `systemctl --user` with these arguments, 0 on success. Tests put
// a recorder here, since no user manager runs there.
using SystemctlRunner = std::function<int(const std::vector<std::string>& arguments)>;
SystemctlRunner DefaultSystemctl();

// The folder of the user's units.
std::string UnitFolder();
// "parvel-" and the name with every character outside [A-Za-z0-9_.] (and a leading dot) as "\xNN",
// so that any task name gives a valid unit name and two names never share one.
std::string UnitBaseName(const std::string& taskName);

// The OnCalendar= value of the trigger.
std::string CalendarSpec(const ScheduledTask& task);
std::string ServiceUnitText(const std::string& taskName, const ScheduledTask& task);
std::string TimerUnitText(const std::string& taskName, const ScheduledTask& task);

bool TaskExists(const std::string& taskName);
// Writes the units (replacing a task of that name unless failIfExists) and enables the timer.
int SaveScheduledTask(const std::string& taskName, const ScheduledTask& task, bool failIfExists,
                      const SystemctlRunner& systemctl = DefaultSystemctl(), std::string* error = nullptr);
// Disables the timer and removes both units.
int DeleteScheduledTask(const std::string& taskName, const SystemctlRunner& systemctl = DefaultSystemctl());

// True when today (local time) lies after the last day given in the environment.
bool PastEndDate(const char* endDateText);

}  // namespace scheduler
