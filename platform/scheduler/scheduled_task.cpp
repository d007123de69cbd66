#include "platform/scheduler/scheduled_task.h"

#include "platform/safefs/atomic_file.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <tuple>

extern char** environ;

namespace scheduler {

namespace {

const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

bool ValidDate(const Date& d) {
  if (d.year < 1970 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  static constexpr int lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return d.day <= lengths[d.month - 1];
}

int WeekDay(const Date& d) {
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = 12;
  std::mktime(&tm);
  return tm.tm_wday;
}

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

std::string DateText(const Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// One word of a command line in systemd's own quoting: in double quotes, with "\" and """ escaped, and
// "%" and "$" doubled so that no specifier or variable is expanded.
std::string UnitWord(const std::string& word) {
  std::string quoted = "\"";
  for (const char c : word) {
    if (c == '\\' || c == '"') quoted += '\\';
    if (c == '%') quoted += '%';
    if (c == '$') quoted += '$';
    quoted += c;
  }
  return quoted + '"';
}

// A value that stands on one line of a unit, with its specifiers kept literal.
std::string UnitValue(const std::string& text) {
  std::string value;
  for (const char c : text) {
    if (c == '%') value += '%';
    value += c;
  }
  return value;
}

bool OneLine(const std::string& text) { return text.find_first_of("\n\r") == std::string::npos; }

bool Carryable(const ScheduledTask& task) {
  if (task.program.empty() || task.program[0] != '/' || !ValidDate(task.startDate)) return false;
  if (task.hour < 0 || task.hour > 23 || task.minute < 0 || task.minute > 59) return false;
  if (task.endDate && !ValidDate(*task.endDate)) return false;
  if (!OneLine(task.program) || !OneLine(task.workingFolder) || !OneLine(task.comment)) return false;
  for (const std::string& argument : task.arguments)
    if (!OneLine(argument)) return false;
  return true;
}

std::string UnitPath(const std::string& taskName, const char* suffix) {
  return UnitFolder() + "/" + UnitBaseName(taskName) + suffix;
}

// A unit is replaced whole, so systemd never reads half a file, even when two writers meet.
bool WriteUnit(const std::string& path, const std::string& text) {
  return safefs::ReplaceFileContents(path, text, {.mode = 0644});
}

}  // namespace

SystemctlRunner DefaultSystemctl() {
  return [](const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"systemctl", "--user"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "systemctl", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
}

std::string UnitFolder() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base = config && config[0] == '/' ? config : "";
  if (base.empty()) {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.config";
  }
  return base + "/systemd/user";
}

std::string UnitBaseName(const std::string& taskName) {
  std::string name = "parvel-";
  for (const unsigned char c : taskName) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
        (c == '.' && name.size() > 7)) {
      name += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
      name += escaped;
    }
  }
  return name;
}

std::string CalendarSpec(const ScheduledTask& task) {
  const std::string time = TwoDigits(task.hour) + ":" + TwoDigits(task.minute) + ":00";
  switch (task.trigger) {
    case Trigger::Daily:
      return "*-*-* " + time;
    case Trigger::Weekly:
      return std::string(kDays[WeekDay(task.startDate)]) + " *-*-* " + time;
    case Trigger::Monthly:
      // A day the month lacks is skipped, as the monthly trigger of a day-of-month does.
      return "*-*-" + TwoDigits(task.startDate.day) + " " + time;
    case Trigger::Once:
    default:
      return DateText(task.startDate) + " " + time;
  }
}

std::string ServiceUnitText(const std::string& taskName, const ScheduledTask& task) {
  std::string command = UnitWord(task.program);
  for (const std::string& argument : task.arguments) command += " " + UnitWord(argument);
  std::string text;
  if (!task.comment.empty()) text += "# " + task.comment + "\n";
  text += "[Unit]\nDescription=" + UnitValue(taskName) + "\n\n[Service]\nType=oneshot\n";
  if (!task.workingFolder.empty()) text += "WorkingDirectory=" + UnitValue(task.workingFolder) + "\n";
  if (task.endDate) text += std::string("Environment=") + kEndDateVariable + "=" + DateText(*task.endDate) + "\n";
  text += "ExecStart=" + command + "\n";
  return text;
}

std::string TimerUnitText(const std::string& taskName, const ScheduledTask& task) {
  return "[Unit]\nDescription=" + UnitValue(taskName) + "\n\n[Timer]\nOnCalendar=" + CalendarSpec(task) +
         "\nUnit=" + UnitBaseName(taskName) + ".service\n\n[Install]\nWantedBy=timers.target\n";
}

bool TaskExists(const std::string& taskName) {
  std::error_code ignored;
  return std::filesystem::exists(UnitPath(taskName, ".timer"), ignored) ||
         std::filesystem::exists(UnitPath(taskName, ".service"), ignored);
}

int SaveScheduledTask(const std::string& taskName, const ScheduledTask& task, bool failIfExists,
                      const SystemctlRunner& systemctl, std::string* error) {
  const auto fail = [error](int result, const std::string& text) {
    if (error) *error = text;
    return result;
  };
  if (taskName.empty() || !OneLine(taskName) || !Carryable(task)) return fail(kBadTask, "the task cannot be scheduled");
  if (TaskExists(taskName)) {
    if (failIfExists) return fail(kExists, "a task of that name exists");
    if (DeleteScheduledTask(taskName, systemctl) != kOk) return fail(kFailed, "the old task could not be removed");
  }
  std::error_code made;
  std::filesystem::create_directories(UnitFolder(), made);
  const std::string service = UnitPath(taskName, ".service"), timer = UnitPath(taskName, ".timer");
  if (!WriteUnit(service, ServiceUnitText(taskName, task)) || !WriteUnit(timer, TimerUnitText(taskName, task))) {
    std::remove(service.c_str());
    std::remove(timer.c_str());
    return fail(kFailed, "the units cannot be written into " + UnitFolder());
  }
  if (systemctl({"daemon-reload"}) != 0 || systemctl({"enable", "--now", UnitBaseName(taskName) + ".timer"}) != 0) {
    std::remove(service.c_str());
    std::remove(timer.c_str());
    return fail(kFailed, "systemctl --user could not enable the timer");
  }
  return kOk;
}

int DeleteScheduledTask(const std::string& taskName, const SystemctlRunner& systemctl) {
  if (taskName.empty()) return kBadTask;
  systemctl({"disable", "--now", UnitBaseName(taskName) + ".timer"});
  std::error_code ignored;
  std::filesystem::remove(UnitPath(taskName, ".timer"), ignored);
  std::filesystem::remove(UnitPath(taskName, ".service"), ignored);
  return TaskExists(taskName) ? kFailed : kOk;
}

bool PastEndDate(const char* endDateText) {
  if (!endDateText || !*endDateText) return false;
  Date end;
  if (std::sscanf(endDateText, "%4d-%2d-%2d", &end.year, &end.month, &end.day) != 3 || !ValidDate(end)) return false;
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  ::localtime_r(&now, &today);
  const Date t{today.tm_year + 1900, today.tm_mon + 1, today.tm_mday};
  return std::tie(t.year, t.month, t.day) > std::tie(end.year, end.month, end.day);
}

}  // namespace scheduler
