#include "platform/safefs/file_mode.h"

#include <cstdio>
#include <cstring>

namespace safefs {

mode_t ProcessUmask() {
  std::FILE* status = std::fopen("/proc/self/status", "re");
  // Without /proc the common default is the safe guess: nobody else may write.
  mode_t mask = 022;
  if (!status) return mask;
  char line[256];
  while (std::fgets(line, sizeof line, status)) {
    unsigned value = 0;
    if (std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &value) == 1) {
      mask = static_cast<mode_t>(value & 0777);
      break;
    }
  }
  std::fclose(status);
  return mask;
}

}  // namespace safefs
