/*
 * Works out the modes of new files from the umask that the kernel reports in /proc/self/status.
 */
#include "platform/safefs/file_mode.h"

#include <cstdio>
#include <cstring>

namespace safefs {

mode_t ProcessUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  if (status == nullptr) return 022;
  char line[256];
  // Stays 022 when no Umask line can be parsed, the same value as when the file cannot be opened.
  unsigned mask = 022;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &mask) == 1) break;
  std::fclose(status);
  return static_cast<mode_t>(mask & 0777);
}

mode_t ModeUnderUmask(mode_t stored) { return stored & 0777 & ~ProcessUmask(); }

}  // namespace safefs
