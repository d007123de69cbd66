// Every writer of an archive and the settings store, with each of its opens, writes, renames, closes
// and syncs failed in turn: a run that fails leaves the archive's folder exactly as it was (the old file
// byte for byte, no temporary), and a run that succeeds leaves the same folder a run without faults does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <random>

#include "common/records/archive_engine.h"
#include "common/zip/sfx_writer.h"
#include "platform/registry/registry_store.h"
#include "platform/winbase/callback_codes.h"
#include "platform/zipkit/zip_command.h"
#include "testing/failing_files.h"
#include "testing/test_env.h"

namespace parvel_test {
// Rows name their call in gtest's messages.
void PrintTo(FileCall kind, std::ostream* out) { *out << FileCallName(kind); }
}  // namespace parvel_test

namespace {

namespace fs = std::filesystem;
using parvel_test::FailingFiles;
using parvel_test::FileCall;
using parvel_test::MakeDir;
using parvel_test::WriteFile;

// Every entry of a folder, hidden ones too, with its bytes.
using Folder = std::map<std::string, std::string>;

Folder Snapshot(const std::string& folder) {
  Folder entries;
  for (const auto& e : fs::directory_iterator(folder))
    entries[e.path().filename().string()] =
        e.is_regular_file() ? parvel_test::ReadFile(e.path().string()) : "(not a file)";
  return entries;
}

void Restore(const std::string& folder, const Folder& entries) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& [name, bytes] : entries) WriteFile(folder + "/" + name, bytes);
}

std::string Names(const Folder& entries) {
  std::string names;
  for (const auto& [name, bytes] : entries) names += name + " (" + std::to_string(bytes.size()) + " bytes) ";
  return names;
}

std::string NoisyBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (auto& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// The sources every writer adds from: a file that changes between the old archive and the run, one
// that does not compress, one in a folder.
struct Sources {
  std::string folder;
  std::string changed, noisy, inFolder;
  std::string large;  // more than the ZIP kit buffers: written in several pieces, headers patched after
};

Sources MakeSources() {
  Sources s;
  s.folder = MakeDir("sources");
  s.changed = s.folder + "/changed.txt";
  s.noisy = s.folder + "/noisy.bin";
  s.inFolder = s.folder + "/sub/inner.txt";
  s.large = s.folder + "/large.bin";
  WriteFile(s.changed, "the first version of a file that the run replaces\n");
  WriteFile(s.noisy, NoisyBytes(150000, 7));
  WriteFile(s.large, NoisyBytes(2500000, 9));
  fs::create_directories(s.folder + "/sub");
  WriteFile(s.inFolder, std::string(3000, 'i'));
  // Older than its next version below, so that an update takes the next one.
  const struct timespec old[2] = {{1600000000, 0}, {1600000000, 0}};
  utimensat(AT_FDCWD, s.changed.c_str(), old, 0);
  return s;
}

void ChangeSource(const Sources& s) {
  WriteFile(s.changed, "the second version, which the run stores instead of the first\n");
  const struct timespec later[2] = {{1700000000, 0}, {1700000000, 0}};
  utimensat(AT_FDCWD, s.changed.c_str(), later, 0);
}

// Files named relative to their folders, deflated, in volumes of volumeSize when it is given.
int Zip(std::int32_t function, const std::string& archive, const std::string& items, std::uint32_t volumeSize = 0) {
  const std::uint32_t sizes[2] = {volumeSize, 0};
  ZipCommandBlock b{.size = sizeof(ZipCommandBlock),
                    .Function = function,
                    .lpszZIPFile = archive.c_str(),
                    .lpszItemList = items.c_str(),
                    .compFactor = 6,
                    .wMultiVolControl = static_cast<std::uint16_t>(volumeSize > 0 ? kZipMultiVolumeSplit : 0),
                    .wZipSubOptions = kZipSubRelativePaths,
                    .pulFileSizeArray = volumeSize > 0 ? sizes : nullptr};
  return RunZipCommand(&b);
}

std::int32_t AnswerYes(std::uint32_t code, const char*, std::int32_t, void*, void*, std::int32_t, std::int32_t,
                       std::string*, std::string*, std::int32_t* answer) {
  if (code == OperationCode::RenameQuestion) *answer = OperationAnswer::Yes;
  return 0;
}

struct EngineRelease {
  void operator()(IArchiveEngine* engine) const { engine->Release(); }
};

IArchiveEngine& Engine() {
  static const std::unique_ptr<IArchiveEngine, EngineRelease> engine = [] {
    void* object = nullptr;
    InstantiateEngineClass(&IID_IArchiveEngine, nullptr, &object);
    void* queried = nullptr;
    static_cast<IArchiveEngine*>(object)->QueryInterface(IID_IArchiveEngine, &queried);
    auto* made = static_cast<IArchiveEngine*>(queried);
    made->SetCallback(AnswerYes);
    return std::unique_ptr<IArchiveEngine, EngineRelease>(made);
  }();
  return *engine;
}

int EngineAdd(std::int32_t type, const std::string& archive, const std::string& spec) {
  return Engine().AddItems(type, archive.c_str(), nullptr, spec.c_str(), "", "", nullptr, nullptr, nullptr, 0, 0, 6, 1);
}

int SelfExtractor(const std::string& folder) {
  CSfxWriter writer(nullptr, nullptr);
  return writer.WriteSfxFile(folder + "/Backup.zip", folder + "/Backup", 0, 0, folder + "/stub.bin", nullptr, nullptr);
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A writer: what stands in its folder before (made without faults), and the run that replaces it.
struct Writer {
  const char* name;
  std::function<void(const Sources&, const std::string& folder)> makeOld;
  std::function<int(const Sources&, const std::string& folder)> run;
};

const std::string kKey = "HKEY_CURRENT_USER\\Software\\Parvel\\Faults";

const Writer kWriters[] = {
    {"ZipAdd",
     [](const Sources& s, const std::string& f) { ASSERT_EQ(Zip(ZipFunction::Add, f + "/a.zip", s.changed), 0); },
     [](const Sources& s, const std::string& f) {
       return Zip(ZipFunction::Add, f + "/a.zip", s.large + " " + s.inFolder);
     }},
    {"ZipUpdate",
     [](const Sources& s, const std::string& f) {
       ASSERT_EQ(Zip(ZipFunction::Add, f + "/a.zip", s.changed + " " + s.inFolder), 0);
       ChangeSource(s);
     },
     [](const Sources& s, const std::string& f) { return Zip(ZipFunction::Update, f + "/a.zip", s.changed); }},
    {"ZipDelete",
     [](const Sources& s, const std::string& f) {
       ASSERT_EQ(Zip(ZipFunction::Add, f + "/a.zip", s.changed + " " + s.inFolder), 0);
     },
     [](const Sources&, const std::string& f) { return Zip(ZipFunction::Delete, f + "/a.zip", "inner.txt"); }},
    // A set of volumes over a set of volumes: the old ones are moved aside, the new ones take the names.
    {"ZipSplitVolumes",
     [](const Sources& s, const std::string& f) {
       ASSERT_EQ(Zip(ZipFunction::Add, f + "/a.zip", s.noisy, 65536), 0);
       ASSERT_TRUE(fs::exists(f + "/a.z02"));
     },
     [](const Sources& s, const std::string& f) {
       return Zip(ZipFunction::Add, f + "/a.zip", s.noisy + " " + s.changed + " " + s.inFolder, 80000);
     }},
    {"TarAdd",
     [](const Sources& s, const std::string& f) {
       ASSERT_EQ(EngineAdd(ArchiveType::TAR, f + "/a.tar", Quoted(s.changed)), 0);
     },
     [](const Sources& s, const std::string& f) {
       return EngineAdd(ArchiveType::TAR, f + "/a.tar", Quoted(s.noisy) + " " + Quoted(s.inFolder));
     }},
    {"TarDelete",
     [](const Sources& s, const std::string& f) {
       ASSERT_EQ(EngineAdd(ArchiveType::TAR, f + "/a.tar", Quoted(s.changed) + " " + Quoted(s.noisy)), 0);
     },
     [](const Sources&, const std::string& f) {
       return Engine().DeleteItems(ArchiveType::TAR, (f + "/a.tar").c_str(), "\"noisy.bin\"", 0);
     }},
    {"GzipAdd",
     [](const Sources& s, const std::string& f) {
       ASSERT_EQ(EngineAdd(ArchiveType::GZIP, f + "/noisy.bin.gz", Quoted(s.noisy)), 0);
       WriteFile(s.noisy, NoisyBytes(120000, 8));
     },
     [](const Sources& s, const std::string& f) {
       return EngineAdd(ArchiveType::GZIP, f + "/noisy.bin.gz", Quoted(s.noisy));
     }},
    {"LhaAdd",
     [](const Sources& s, const std::string& f) { ASSERT_EQ(EngineAdd(ArchiveType::LZH, f + "/a.lzh", s.changed), 0); },
     [](const Sources& s, const std::string& f) {
       return EngineAdd(ArchiveType::LZH, f + "/a.lzh", s.noisy + " " + s.inFolder);
     }},
    {"LhaDelete",
     [](const Sources& s, const std::string& f) {
       ASSERT_EQ(EngineAdd(ArchiveType::LZH, f + "/a.lzh", s.changed + " " + s.noisy), 0);
     },
     [](const Sources&, const std::string& f) {
       return Engine().DeleteItems(ArchiveType::LZH, (f + "/a.lzh").c_str(), "noisy.bin", 0);
     }},
    // A self-extractor made again over the one a stub ago.
    {"SelfExtractor",
     [](const Sources& s, const std::string& f) {
       ASSERT_EQ(Zip(ZipFunction::Add, f + "/Backup.zip", s.changed), 0);
       WriteFile(f + "/stub.bin", std::string(10000, '\x90'));
       ASSERT_EQ(SelfExtractor(f), SfxWriteResult::Done);
       WriteFile(f + "/stub.bin", std::string(12000, '\x91'));
     },
     [](const Sources&, const std::string& f) { return SelfExtractor(f); }},
    {"SettingsStore",
     [](const Sources&, const std::string& f) {
       ASSERT_EQ(registry::Store(f + "/registry.reg").SetString(kKey, "kept", "an old value"), registry::kOk);
     },
     [](const Sources&, const std::string& f) {
       return registry::Store(f + "/registry.reg").SetString(kKey, "new", std::string(5000, 'n'));
     }},
};

constexpr FileCall kKinds[] = {FileCall::Open, FileCall::Write, FileCall::Rename, FileCall::Close, FileCall::Fsync};

class WriteFaults : public ::testing::TestWithParam<std::tuple<int, FileCall>> {};

TEST_P(WriteFaults, AFailedCallLeavesTheOldFileWholeAndNoTemporary) {
  const Writer& writer = kWriters[std::get<0>(GetParam())];
  const FileCall kind = std::get<1>(GetParam());
  const Sources sources = MakeSources();
  const std::string folder = MakeDir("archive");
  writer.makeOld(sources, folder);
  if (HasFatalFailure()) return;
  const Folder before = Snapshot(folder);

  long calls = 0;
  {
    const FailingFiles counted(kind, 0, EIO);
    ASSERT_EQ(writer.run(sources, folder), 0);
    calls = counted.Calls(kind);
  }
  const Folder after = Snapshot(folder);
  ASSERT_NE(after, before) << "the run changes nothing";
  ASSERT_GT(calls, 0) << "the run makes no " << FileCallName(kind) << " through the seam";

  for (long nth = 1;; ++nth) {
    Restore(folder, before);
    int result = 0;
    bool failed = false;
    {
      const FailingFiles failing(kind, nth, EIO);
      result = writer.run(sources, folder);
      failed = failing.Failed();
    }
    const Folder now = Snapshot(folder);
    if (!failed) {
      // Past the last call of the kind: the sweep is over.
      EXPECT_EQ(result, 0);
      EXPECT_GT(nth, calls);
      break;
    }
    // A failure the writer may rightly pass over (a folder's sync) ends as a run without one.
    if (result == 0)
      EXPECT_EQ(now, after) << FileCallName(kind) << " " << nth << " failed, the run said it succeeded: " << Names(now);
    else
      EXPECT_EQ(now, before) << FileCallName(kind) << " " << nth << " failed (result " << result
                             << "), the folder holds " << Names(now) << " instead of " << Names(before);
    if (HasFailure() || nth > 100000) break;
  }
}

std::string RowName(const ::testing::TestParamInfo<std::tuple<int, FileCall>>& info) {
  return std::string(kWriters[std::get<0>(info.param)].name) + "_" + parvel_test::FileCallName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, WriteFaults,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kWriters))),
                                            ::testing::ValuesIn(kKinds)),
                         RowName);

}  // namespace
