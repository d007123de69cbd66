/*
 * Turns a task into a systemd service and timer pair and registers it for the user.
 * SaveScheduledTask leads: it checks the values, clears away a task of the same name if it may,
 * writes both units, then has systemd reload and enable the timer. The text builders check nothing
 * themselves and rely on that first check, so a new field needs its rule there before it reaches a
 * unit. The files on disk are the record of a task, and their names come from UnitBaseName.
 * PastEndDate reads back the date that the service passes in its environment.
 */
#include "platform/scheduler/scheduled_task.h"

#include "platform/safefs/atomic_file.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <tuple>

// systemctl gets this process's environment, since --user finds the user's manager through
// variables such as XDG_RUNTIME_DIR.
extern char** environ;

namespace scheduler {

namespace {

// Indexed by tm_wday, where Sunday is 0; the names are fixed in English because systemd parses
// them.
const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// The month is checked before it indexes the table, and the lower bound on the year makes a
// default Date, all zeros, invalid.
bool ValidDate(const Date& d) {
  if (d.year < 1970 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  static constexpr int lengths[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return d.day <= lengths[d.month - 1];
}

// mktime works out the weekday from the date. Noon keeps the day the same if the local clock is
// shifted by an hour: 2026-12-31 gives 4, a Thursday.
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

// One word of a command line in systemd's own quoting: in double quotes, with "\\" and """ escaped, and
// "%" doubled so that no specifier is expanded. Arguments get "$" doubled too, so that no variable is
// expanded; the program's path is taken as it stands.
std::string UnitWord(const std::string& word, bool argument) {
  std::string quoted = "\"";
  for (const char c : word) {
    if (c == '\\' || c == '"') quoted += '\\';
    if (c == '%') quoted += '%';
    if (c == '$' && argument) quoted += '$';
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

// Reads one character a round: the lead byte gives its length, and the bytes after it add six bits
// each. C0, C1 and F5 upwards cannot lead a character and get length 0.
bool ValidUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    const int length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The shift leaves the lead byte's payload bits: length 3 gives 0x7F >> 3 = 0x0F, so E6 97 A5
    // starts at 6 and ends as 0x65E5.
    std::uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // The least code for a length refuses overlong forms: E0 80 AF would come out as 0x2F, below
    // the 0x800 that three bytes must reach. Surrogates are no characters of their own and are
    // refused as well.
    static constexpr std::uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// A path systemd takes as WorkingDirectory= unchanged: absolute, no ".." and no name longer than a
// folder's name may be, and no blank at its end, which systemd would drop.
bool UnitFolderPath(const std::string& path) {
  if (path.empty() || path[0] != '/' || path.size() >= 4096 || path.back() == ' ') return false;
  std::size_t start = 1;
  while (start <= path.size()) {
    // The last component ends at the path's end, as find gives npos there. A trailing or doubled
    // slash makes an empty component, which passes.
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end - start > 255 || path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

// systemd takes unit names of at most 255 characters, the longest a file's name may be too.
constexpr std::size_t kUnitNameMax = 255;
// Two characters longer than ".timer", so a name that fits with this one fits for both units.
constexpr const char* kLongestSuffix = ".service";

std::string UnitPath(const std::string& taskName, const char* suffix) {
  return UnitFolder() + "/" + UnitBaseName(taskName) + suffix;
}

// Why the task cannot be a pair of units as it stands; empty when it can. A value that ends in "\\"
// would join the unit's next line to its own.
std::string TaskProblem(const std::string& taskName, const ScheduledTask& task) {
  const auto endsInBackslash = [](const std::string& text) { return !text.empty() && text.back() == '\\'; };
  if (taskName.empty() || !IsUnitText(taskName) || endsInBackslash(taskName))
    return "the task's name is empty, or holds what a unit cannot carry (a control character, a \"\\\" at its "
           "end, or bytes that are not UTF-8)";
  if (const std::size_t length = (UnitBaseName(taskName) + kLongestSuffix).size(); length > kUnitNameMax)
    return "the task's name is too long: its unit name would have " + std::to_string(length) +
           " characters, and systemd takes " + std::to_string(kUnitNameMax) +
           " at most (each byte of a character other than A-Z, a-z, 0-9, \"_\" and \".\" counts four); "
           "shorten the name";
  if (task.program.empty() || task.program[0] != '/' || !IsUnitText(task.program) ||
      task.program.find_first_of("\"'\\") != std::string::npos)
    return "the program's path must be absolute, without quotes, \"\\\" or control characters";
  for (const std::string& argument : task.arguments)
    if (!IsUnitText(argument)) return "an argument holds a control character or bytes that are not UTF-8";
  if (!task.workingFolder.empty() &&
      (!IsUnitText(task.workingFolder) || endsInBackslash(task.workingFolder) || !UnitFolderPath(task.workingFolder)))
    return "the working folder \"" + task.workingFolder + "\" cannot be a unit's working folder";
  if (!IsUnitText(task.comment)) return "the comment holds a control character or bytes that are not UTF-8";
  if (!ValidDate(task.startDate) || task.hour < 0 || task.hour > 23 || task.minute < 0 || task.minute > 59 ||
      (task.endDate && !ValidDate(*task.endDate)))
    return "the task has no valid start, time or last day";
  return std::string();
}

// A unit is replaced whole, so systemd never reads half a file, even when two writers meet.
bool WriteUnit(const std::string& path, const std::string& text) {
  return safefs::ReplaceFileContents(path, text, {.mode = 0644});
}

}  // namespace

bool IsUnitText(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return ValidUtf8(text);
}

// Runs systemctl without a shell, so the arguments need no shell quoting, and waits for it.
// SaveScheduledTask compares with 0, so a failed start or an end by a signal, both -1, count as
// refusals.
SystemctlRunner DefaultSystemctl() {
  return [](const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"systemctl", "--user"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must be complete first: growing it
    // later could move them.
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
    // 7 is the length of the prefix, so a dot is escaped only as the name's first character:
    // ".a.b" becomes "parvel-\x2ea.b".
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

// How much of the start date counts depends on the trigger: Daily ignores it, Weekly takes its
// weekday, Monthly its day and Once the whole date. Nothing is checked here, so the task must have
// passed TaskProblem.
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
  std::string command = UnitWord(task.program, false);
  for (const std::string& argument : task.arguments) command += " " + UnitWord(argument, true);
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

// One unit of the pair is enough, so half a task left behind still counts and is cleared away on
// replacing.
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
  // Comes first, so a refused task leaves the disk and an older task of that name untouched.
  if (const std::string problem = TaskProblem(taskName, task); !problem.empty()) return fail(kBadTask, problem);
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
  // The reload makes the new files known before the timer is enabled and started, and if it fails
  // the enable is skipped. Removing both files then keeps TaskExists from reporting a task that
  // was not enabled.
  if (systemctl({"daemon-reload"}) != 0 || systemctl({"enable", "--now", UnitBaseName(taskName) + ".timer"}) != 0) {
    std::remove(service.c_str());
    std::remove(timer.c_str());
    return fail(kFailed, "systemctl --user could not enable the timer");
  }
  return kOk;
}

int DeleteScheduledTask(const std::string& taskName, const SystemctlRunner& systemctl) {
  if (taskName.empty()) return kBadTask;
  // Comes while the unit's file is still in place, so that the timer is stopped and unlinked
  // before it vanishes. The result is not used: the timer may not be enabled at all, and what
  // decides success is whether the files are gone.
  systemctl({"disable", "--now", UnitBaseName(taskName) + ".timer"});
  std::error_code ignored;
  std::filesystem::remove(UnitPath(taskName, ".timer"), ignored);
  std::filesystem::remove(UnitPath(taskName, ".service"), ignored);
  return TaskExists(taskName) ? kFailed : kOk;
}

// Missing, unreadable or invalid text means no last day, so the answer is false. The last day
// itself is not past yet: with 2027-03-01 the answer turns true on 2027-03-02.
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
