// Times reading the settings store in two ways.
//
// Spread: stores of 10k, 100k and 1M values over keys of up to 100k values, read as the programs read
// them (the whole file parsed into its tree); the processor time of one read in a new process, as a
// program makes it at its start (a read repeated in one process finds its memory warm, which flatters
// the small stores). Ten times the values may take at most twelve times as long.
//
// One key: stores of 100k and 1M values in the one key the file-manager menu reads, and
// `ParvelShellMenu --register` run on them as a user meets it: the wall time from the start of the
// program to its end and its peak resident memory (from the kernel's account of the finished child).
// Ten times the values may take at most eleven times as long, and the peak of the larger stays within
// twice the file's size.
// usage: parvel_bench_settings_read [FOLDER]   (the stores are written there; a temporary folder else)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/registry/reg_text.h"
#include "platform/registry/registry_store.h"
#include "shellmenu/shell_menu_options.h"

namespace {

// Value i of a bench store: every third a number, the others a path as a history list keeps it.
void AddValue(registry::Key& key, int i) {
  const std::string name = "Item" + std::to_string(i);
  if (i % 3 == 0) {
    key.SetValue(name, registry::Value::Dword(static_cast<std::uint32_t>(i)));
  } else {
    key.SetValue(name, registry::Value::String("/home/ann/Documents/archive-" + std::to_string(i) + ".zip"));
  }
}

// A store of count values spread over keys of up to 100k values each, as large lists would be kept.
std::string StoreText(int count) {
  registry::Key root;
  registry::Key& settings = registry::MakeKey(root, {"HKEY_CURRENT_USER", "Software", "Parvel", "Bench"});
  for (int i = 0; i < count; ++i) AddValue(settings.SubKey("List" + std::to_string(i / 100000)), i);
  return registry::WriteRegText(root);
}

// count values in the menu's own key beside the options that ask for the menu and one command of it.
std::string OneKeyText(int count) {
  registry::Key root;
  std::vector<std::string> path;
  registry::ParseUserKeyPath(shellmenu::kOptionsKey, path);
  registry::Key& options = registry::MakeKey(root, path);
  options.SetValue("ShellCntxMenusUsage", registry::Value::Dword(1));
  options.SetValue("ShellCntxUseAddMenuItem1", registry::Value::Dword(1));
  options.ReserveValues(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) AddValue(options, i);
  return registry::WriteRegText(root);
}

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One read as a program makes it at its start, timed in the process itself.
double TimeOneRead(const std::string& file, std::size_t expected) {
  registry::Store store(file);
  const double start = ProcessorSeconds();
  std::size_t values = 0;
  store.Read([&](const registry::Key& root) {
    const registry::Key* bench = registry::FindKey(root, {"HKEY_CURRENT_USER", "Software", "Parvel", "Bench"});
    for (const auto& list : bench->sub_keys()) values += list->value_count();
  });
  return values == expected ? ProcessorSeconds() - start : -1;
}

// What this program prints when started anew with args: a new process whose memory nothing of this
// one has warmed or filled. Ends the bench when the run fails.
std::string OutputOfSelf(const char* self, const std::vector<std::string>& args) {
  int channel[2];
  if (pipe(channel) != 0) std::exit(1);
  std::vector<char*> argv{const_cast<char*>(self)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    dup2(channel[1], STDOUT_FILENO);
    execv(self, argv.data());
    _exit(127);
  }
  close(channel[1]);
  std::string output;
  char buffer[256];
  for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;) output.append(buffer, std::size_t(got));
  close(channel[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || status != 0 || output.empty()) {
    std::fprintf(stderr, "%s %s failed\n", self, args.front().c_str());
    std::exit(1);
  }
  return output;
}

// The fastest of seven reads, each in a new process of this program, as at a program's start. Other
// programs on the machine only ever add to a read's time, so the fastest is the one they disturbed least.
double SecondsToRead(const char* self, const std::string& file, std::size_t expected) {
  std::vector<double> times;
  for (int run = 0; run < 7; ++run) {
    const double seconds = std::atof(OutputOfSelf(self, {"--read", file, std::to_string(expected)}).c_str());
    if (seconds < 0) {
      std::fprintf(stderr, "the read of %zu values failed\n", expected);
      std::exit(1);
    }
    times.push_back(seconds);
  }
  return *std::min_element(times.begin(), times.end());
}

double WallSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct MenuRun {
  double seconds;
  double peakMiB;
};

// One `ParvelShellMenu --register` with the store in configFolder and the menus written below dataFolder,
// started from a small process: the peak the kernel reports for a child counts what it held before exec.
MenuRun RunRegister(const std::string& configFolder, const std::string& dataFolder) {
  const std::string program = PARVEL_SUITE_DIR "/ParvelShellMenu";
  const double start = WallSeconds();
  const pid_t child = fork();
  if (child == 0) {
    setenv("PARVEL_CONFIG_DIR", configFolder.c_str(), 1);
    setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
    dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
    execl(program.c_str(), program.c_str(), "--register", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s --register failed\n", program.c_str());
    std::exit(1);
  }
  return {WallSeconds() - start, static_cast<double>(usage.ru_maxrss) / 1024.0};
}

template <typename Field>
std::vector<double> Sorted(const std::vector<MenuRun>& runs, Field field) {
  std::vector<double> values;
  for (const MenuRun& run : runs) values.push_back(run.*field);
  std::sort(values.begin(), values.end());
  return values;
}

double Median(const std::vector<double>& sorted) {
  const std::size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

// Times the menu's registration on one-key stores; true when both targets are met.
bool OneKeyBench(const char* self, const std::string& folder) {
  constexpr int kRuns = 7;
  std::printf("\none key, ParvelShellMenu --register (wall time and peak memory of %d runs after a warm-up)\n", kRuns);
  std::printf("%10s %9s %22s %26s %9s %8s\n", "values", "file MiB", "wall s median (min-max)",
              "peak MiB median (min-max)", "peak/file", "growth");
  double previous = 0;
  double growth = 0;
  // The peak against the file's size, of the largest store: the program's own few MiB weigh on a small one.
  double largestPeak = 0;
  for (int count : {100000, 1000000}) {
    const std::string config = folder + "/one-key-" + std::to_string(count);
    const std::string data = config + "/data";
    mkdir(config.c_str(), 0700);
    registry::Store store(config + "/registry.reg");
    const std::string text = OneKeyText(count);
    if (store.Update([&](registry::Key& root) { return registry::ParseRegText(text, root, nullptr) ? 0 : 1; }) != 0)
      std::exit(1);
    struct stat status {};
    stat(store.file().c_str(), &status);
    const double fileMiB = static_cast<double>(status.st_size) / 1048576.0;
    std::vector<MenuRun> runs;
    for (int run = 0; run <= kRuns; ++run) {
      MenuRun got{};
      if (std::sscanf(OutputOfSelf(self, {"--register", config, data}).c_str(), "%lf %lf", &got.seconds,
                      &got.peakMiB) != 2)
        std::exit(1);
      if (run > 0) runs.push_back(got);  // the first warms the file's pages
    }
    const std::vector<double> walls = Sorted(runs, &MenuRun::seconds);
    const std::vector<double> peaks = Sorted(runs, &MenuRun::peakMiB);
    const double wall = Median(walls);
    const double peak = Median(peaks);
    if (previous > 0) growth = wall / previous;
    largestPeak = peak / fileMiB;
    std::printf("%10d %9.1f %8.3f (%.3f-%.3f) %11.1f (%.1f-%.1f) %8.2fx %7.1fx\n", count, fileMiB, wall, walls.front(),
                walls.back(), peak, peaks.front(), peaks.back(), peak / fileMiB, previous > 0 ? growth : 0.0);
    previous = wall;
  }
  std::printf(
      "growth for 10x the values: %.1fx (target: at most 11x); peak at 1M: %.2fx the file (target: at most 2x)\n",
      growth, largestPeak);
  return growth <= 11 && largestPeak <= 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--read") {
    std::printf("%.6f\n", TimeOneRead(argv[2], std::stoul(argv[3])));
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "--register") {
    const MenuRun run = RunRegister(argv[2], argv[3]);
    std::printf("%.6f %.3f\n", run.seconds, run.peakMiB);
    return 0;
  }
  std::string folder;
  if (argc > 1) {
    folder = argv[1];
  } else {
    char scratch[] = "/tmp/parvel-settings-bench-XXXXXX";
    if (!mkdtemp(scratch)) return 1;
    folder = scratch;
  }
  std::printf("spread over keys of 100k, one read (processor time, fastest of 7 new processes)\n");
  std::printf("%10s %10s %14s %8s\n", "values", "MiB", "read (CPU s)", "growth");
  double previous = 0;
  double worst = 0;
  for (int count : {10000, 100000, 1000000}) {
    registry::Store store(folder + "/registry-" + std::to_string(count) + ".reg");
    const std::string text = StoreText(count);
    if (store.Update([&](registry::Key& root) { return registry::ParseRegText(text, root, nullptr) ? 0 : 1; }) != 0)
      return 1;
    const double seconds = SecondsToRead(argv[0], store.file(), static_cast<std::size_t>(count));
    const double growth = previous > 0 ? seconds / previous : 0;
    worst = std::max(worst, growth);
    std::printf("%10d %10.1f %14.4f %7.1fx\n", count, text.size() / 1048576.0, seconds, growth);
    previous = seconds;
    if (argc <= 1) unlink(store.file().c_str());
  }
  std::printf("largest growth for 10x the values: %.1fx (target: at most 12x)\n", worst);
  const bool oneKeyMet = OneKeyBench(argv[0], folder);
  if (argc <= 1) {
    const pid_t child = fork();
    if (child == 0) {
      execlp("rm", "rm", "-rf", folder.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    waitpid(child, nullptr, 0);
  }
  return worst <= 12 && oneKeyMet ? 0 : 1;
}
