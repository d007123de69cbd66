// Runs one operation of libParvelEngine.so the way the suite's programs do: the library bound by its
// absolute path, the archive opened (the engine finds its type), then an extraction of every member
// (replacing what is there) or of the members a file lists (one name a line), a test, or an add of
// files and folders.
// usage: parvel_bench_engine_run LIBRARY extract ARCHIVE DESTINATION [LIST]
//        parvel_bench_engine_run LIBRARY test ARCHIVE
//        parvel_bench_engine_run LIBRARY add ARCHIVE TYPE NAME...   (TYPE as a number, 0x1004 LZH; names
//                                                                  relative to the current folder)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/engine/engine_loader.h"
#include "platform/winbase/callback_codes.h"
#include "platform/winbase/item_list.h"

namespace {

// The host answers every report at once, as a progress window that is never stopped does.
std::int32_t QuietHost(std::uint32_t, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t, std::string*,
                       std::string*, std::int32_t*) {
  return 0;
}

int Usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s LIBRARY extract ARCHIVE DESTINATION [LIST]\n"
               "       %s LIBRARY test ARCHIVE\n"
               "       %s LIBRARY add ARCHIVE TYPE NAME...\n",
               program, program, program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage(argv[0]);
  const std::string mode = argv[2];
  const char* archive = argv[3];
  if ((mode == "extract" && argc != 5 && argc != 6) || (mode == "test" && argc != 4) || (mode == "add" && argc < 6)) {
    return Usage(argv[0]);
  }
  const EngineBinding binding = LoadArchiveEngine(argv[1], nullptr);
  if (binding.status != EngineLoadStatus::Loaded) {
    std::fprintf(stderr, "cannot bind %s: %s\n", argv[1], binding.detail.c_str());
    return 2;
  }
  IArchiveEngine& engine = *binding.engine;
  engine.SetCallback(&QuietHost);

  std::int32_t result = 0;
  if (mode == "add") {
    std::string spec;
    for (int i = 5; i < argc; ++i) spec += std::string(" \"") + argv[i] + "\"";
    const auto type = static_cast<std::int32_t>(std::strtol(argv[4], nullptr, 0));
    result = engine.AddItems(type, archive, "", spec.c_str(), "", "", "", "", "", 0, 0, 5, 1);
  } else {
    std::uint32_t count = 0;
    std::int32_t type = -1;
    if (engine.OpenArchive(archive, &count, &type) != 0) {
      std::fprintf(stderr, "%s is not an archive the engine reads\n", archive);
      return 1;
    }
    // The listed names go both ways the suite hands a selection over: as the selection and as the
    // file specification.
    ItemSelectionVector selection;
    std::vector<ListItem> listed;
    if (argc == 6) {
      std::ifstream list(argv[5]);
      for (std::string name; std::getline(list, name);) {
        if (name.empty()) continue;
        selection.push_back({BStr::FromUtf8(name), 0, 0});
        listed.push_back({name, true});
      }
    }
    engine.SetSelection(&selection);
    const std::string spec = listed.empty() ? "*" : FormatItemList(listed);
    result = mode == "test"
                 ? engine.TestArchive(type, archive)
                 : engine.ExtractItems(type, archive, spec.c_str(), argv[4], "", "", 1, 1, OverwriteMode::Overwrite);
  }
  if (result != 0) std::fprintf(stderr, "%s %s: result %d\n", mode.c_str(), archive, result);
  return result == 0 ? 0 : 1;
}
