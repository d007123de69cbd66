// The registry store's file parser on arbitrary bytes: whatever it accepts must write back to a text
// that it reads again to the same tree.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/registry/reg_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  registry::Key root;
  std::string error;
  if (!registry::ParseRegText(std::string(reinterpret_cast<const char*>(data), size), root, &error)) return 0;
  const std::string written = registry::WriteRegText(root);
  registry::Key again;
  if (!registry::ParseRegText(written, again, &error) || registry::WriteRegText(again) != written) std::abort();
  return 0;
}
