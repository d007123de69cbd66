// Times reading the settings store as the programs read it (the whole file parsed into its tree) at
// 10k, 100k and 1M values, and prints how the time grows with each tenfold step. Reading must stay
// linear: ten times the values may take at most twelve times as long. The time is the processor time
// of one read in a new process, as a program makes it at its start (a read repeated in one process
// finds its memory warm, which flatters the small stores).
// usage: parvel_bench_settings_read [FOLDER]   (the stores are written there; a temporary folder else)
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/registry/reg_text.h"
#include "platform/registry/registry_store.h"

namespace {

// A store of count values spread over keys of up to 100k values each, as large lists would be kept.
std::string StoreText(int count) {
  registry::Key root;
  registry::Key& settings = registry::MakeKey(root, {"HKEY_CURRENT_USER", "Software", "Parvel", "Bench"});
  for (int i = 0; i < count; ++i) {
    registry::Key& key = settings.SubKey("List" + std::to_string(i / 100000));
    const std::string name = "Item" + std::to_string(i);
    if (i % 3 == 0) {
      key.SetValue(name, registry::Value::Dword(static_cast<std::uint32_t>(i)));
    } else {
      key.SetValue(name, registry::Value::String("/home/ann/Documents/archive-" + std::to_string(i) + ".zip"));
    }
  }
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
    for (const auto& list : bench->sub_keys()) values += list->values().size();
  });
  return values == expected ? ProcessorSeconds() - start : -1;
}

// The fastest of seven reads, each in a new process of this program, whose memory no earlier read has
// warmed, as at a program's start. Other programs on the machine only ever add to a read's time, so
// the fastest is the one they disturbed least.
double SecondsToRead(const char* self, const std::string& file, std::size_t expected) {
  std::vector<double> times;
  for (int run = 0; run < 7; ++run) {
    int channel[2];
    if (pipe(channel) != 0) std::exit(1);
    const std::string count = std::to_string(expected);
    const pid_t child = fork();
    if (child == 0) {
      dup2(channel[1], STDOUT_FILENO);
      execl(self, self, "--read", file.c_str(), count.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(channel[1]);
    char text[64] = {};
    const ssize_t got = read(channel[0], text, sizeof text - 1);
    close(channel[0]);
    int status = 0;
    const double seconds = got > 0 ? std::atof(text) : -1;
    if (child < 0 || waitpid(child, &status, 0) != child || status != 0 || seconds < 0) {
      std::fprintf(stderr, "the read of %zu values failed\n", expected);
      std::exit(1);
    }
    times.push_back(seconds);
  }
  return *std::min_element(times.begin(), times.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--read") {
    std::printf("%.6f\n", TimeOneRead(argv[2], std::stoul(argv[3])));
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
  if (argc <= 1) {
    unlink((folder + "/registry-10000.reg.lock").c_str());
    unlink((folder + "/registry-100000.reg.lock").c_str());
    unlink((folder + "/registry-1000000.reg.lock").c_str());
    rmdir(folder.c_str());
  }
  std::printf("largest growth for 10x the values: %.1fx (target: at most 12x)\n", worst);
  return worst <= 12 ? 0 : 1;
}
