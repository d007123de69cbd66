/*
 * Checks the registry store against real files on disk: values go in through one Store object and
 * are read back through it or a second one on the same file, so that the file decides and not one
 * object's memory. Stores made without a path use the file the environment names. Several tests
 * change that file behind the store's back or write it from forked processes, then check what the
 * next call sees. The notice about a damaged file belongs to no Store object, so a test that
 * expects one, or none, relies on earlier notices having been taken.
 */
#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/registry/reg_text.h"
#include "platform/safefs/atomic_file.h"
#include "testing/test_env.h"

using namespace registry;

namespace {

const char* const kKey = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10";

// Uses EXPECT rather than ASSERT because a fatal assertion returns without a value, which a
// function with a result cannot do. A failed listing is reported with its key and the test goes on
// with whatever names hold.
std::vector<std::string> SubKeys(const Store& store, const std::string& key) {
  std::vector<std::string> names;
  EXPECT_EQ(store.SubKeyNames(key, &names), kOk) << key;
  return names;
}

}  // namespace

TEST(RegistryStore, FileLocationFollowsTheEnvironment) {
  // The later tests keep their store in the private folder the environment names now.
  struct Restore {
    // The values are copied into strings because the pointer getenv returns may not outlive a
    // later setenv or unsetenv of the same name.
    std::vector<std::pair<const char*, std::string>> saved;
    Restore() {
      for (const char* name : {"PARVEL_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"})
        if (const char* value = getenv(name)) saved.emplace_back(name, value);
    }
    ~Restore() {
      for (const auto& [name, value] : saved) setenv(name, value.c_str(), 1);
    }
  } restore;
  // The three steps go from the most specific variable to the most general, and each one is unset
  // before the next is tried, so that it cannot decide the later result. Only the first names the
  // store's folder itself; the others get "/parvel" or "/.config/parvel" added.
  setenv("PARVEL_CONFIG_DIR", "/somewhere/own", 1);
  EXPECT_EQ(Store::DefaultFile(), "/somewhere/own/registry.reg");
  unsetenv("PARVEL_CONFIG_DIR");
  setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
  EXPECT_EQ(Store::DefaultFile(), "/xdg/config/parvel/registry.reg");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/ann", 1);
  EXPECT_EQ(Store::DefaultFile(), "/home/ann/.config/parvel/registry.reg");
}

TEST(RegistryStore, TypedValuesSurviveAndMatchIgnoringCase) {
  Store store;
  const std::string settings = std::string(kKey) + "\\Settings";
  ASSERT_EQ(store.SetDword(settings, "Runtimes", 3), kOk);
  ASSERT_EQ(store.SetString(settings, "Last_OpenZip_Folder", "/home/ann/zips"), kOk);
  ASSERT_EQ(store.SetString(settings, "", "the default"), kOk);
  // The leading zero byte would cut the value short if it were ever handled as a C string, and 254
  // and 255 lie outside ASCII.
  ASSERT_EQ(store.SetBinary(settings, "State", {0, 1, 254, 255}), kOk);

  // Another store object on the same file, with other spellings.
  Store other;
  Value value;
  ASSERT_EQ(other.GetValue("hkey_current_user\\SOFTWARE\\parvel\\PARVEL QUENDAR V10\\settings", "runtimes", &value),
            kOk);
  EXPECT_EQ(value, Value::Dword(3));
  ASSERT_EQ(other.GetValue(settings, "LAST_OPENZIP_FOLDER", &value), kOk);
  EXPECT_EQ(value, Value::String("/home/ann/zips"));
  ASSERT_EQ(other.GetValue(settings, "", &value), kOk);
  EXPECT_EQ(value, Value::String("the default"));
  ASSERT_EQ(other.GetValue(settings, "state", &value), kOk);
  EXPECT_EQ(value, Value::Binary({0, 1, 254, 255}));

  ASSERT_EQ(other.SetDword(settings, "RUNTIMES", 4), kOk);
  std::vector<std::string> names;
  ASSERT_EQ(store.ValueNames(settings, &names), kOk);
  // Writing "RUNTIMES" changed the existing value instead of adding a fifth. The name keeps its
  // first spelling and its place, and names are listed in the order they were first written.
  EXPECT_EQ(names, (std::vector<std::string>{"Runtimes", "Last_OpenZip_Folder", "", "State"}));
  EXPECT_EQ(SubKeys(store, "HKEY_CURRENT_USER\\software"), (std::vector<std::string>{"Parvel"}));

  // A missing value in an existing key and a missing key give the same result, so a caller cannot
  // tell them apart by it.
  EXPECT_EQ(store.GetValue(settings, "Missing", &value), kNotFound);
  EXPECT_EQ(store.GetValue(settings + "\\Missing", "Runtimes", &value), kNotFound);
}

TEST(RegistryStore, KeysAreCreatedEnumeratedAndDeleted) {
  Store store;
  const std::string base = std::string(kKey) + "\\Projects";
  for (const char* name : {"Alpha", "Beta", "Gamma"}) ASSERT_EQ(store.CreateKey(base + "\\" + name), kOk);
  // Setting a value makes the missing keys on its path: Beta is there already, Deep and Deeper are
  // not.
  ASSERT_EQ(store.SetString(base + "\\Beta\\Deep\\Deeper", "x", "1"), kOk);
  EXPECT_EQ(SubKeys(store, base), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_TRUE(store.KeyExists(base + "\\beta\\deep"));

  // Without the recursive flag a key that has subkeys is refused as a whole; the next check shows
  // that the tree below it is untouched.
  EXPECT_EQ(store.DeleteKey(base + "\\Beta", false), kHasSubKeys);
  EXPECT_TRUE(store.KeyExists(base + "\\Beta\\Deep\\Deeper"));
  EXPECT_EQ(store.DeleteKey(base + "\\ALPHA", false), kOk);
  EXPECT_EQ(store.DeleteKey(base + "\\beta", true), kOk);
  EXPECT_EQ(SubKeys(store, base), (std::vector<std::string>{"Gamma"}));
  EXPECT_EQ(store.DeleteKey(base + "\\Beta", true), kNotFound);

  ASSERT_EQ(store.SetDword(base + "\\Gamma", "v", 1), kOk);
  EXPECT_EQ(store.DeleteValue(base + "\\Gamma", "V"), kOk);
  EXPECT_EQ(store.DeleteValue(base + "\\Gamma", "v"), kNotFound);
  // Deleting a key's last value leaves the key itself in place, now empty.
  EXPECT_TRUE(store.KeyExists(base + "\\Gamma"));
  EXPECT_EQ(store.SubKeyNames(base + "\\Nothing", nullptr), kNotFound);

  // Only keys below the user's hive, and no names that would break a line of the file.
  EXPECT_EQ(store.SetDword("HKEY_LOCAL_MACHINE\\Software\\X", "v", 1), kBadName);
  EXPECT_EQ(store.SetDword("Software\\X", "v", 1), kBadName);
  EXPECT_EQ(store.SetDword(base + "\\Bad\nKey", "v", 1), kBadName);
  EXPECT_EQ(store.SetDword(base, "bad\nname", 1), kBadName);
  // The hive itself cannot be deleted, not even recursively; only keys below it can.
  EXPECT_EQ(store.DeleteKey("HKEY_CURRENT_USER", true), kBadName);
}

TEST(RegistryStore, AbortedChangeLeavesTheFileAlone) {
  Store store;
  ASSERT_EQ(store.SetDword(kKey, "kept", 1), kOk);
  const std::string before = parvel_test::ReadFile(store.file());
  // The callback's result decides whether the change is saved. It alters the tree first and then
  // returns kNotFound, so "lost" would show up in the file if the tree were written anyway. Update
  // hands the same status back to its caller.
  EXPECT_EQ(store.Update([](Key& root) {
    root.SubKey("HKEY_CURRENT_USER").SetValue("lost", Value::Dword(9));
    return kNotFound;
  }),
            kNotFound);
  EXPECT_EQ(parvel_test::ReadFile(store.file()), before);
}

TEST(RegistryStore, ReadsOfAnUnchangedFileShareOneParseAndSeeEveryChange) {
  Store store;
  ASSERT_EQ(store.SetDword(kKey, "Runtimes", 0x5eed0001), kOk);
  const Key* first = nullptr;
  const Key* second = nullptr;
  // The second read runs while the first one's tree is still in use, so a tree parsed anew for it
  // could not be at the same place.
  ASSERT_EQ(store.Read([&](const Key& root) {
    // Only the addresses are kept, to be compared after both reads; neither tree is used through
    // them once its callback has returned.
    first = &root;
    EXPECT_EQ(Store().Read([&](const Key& again) { second = &again; }), kOk);
  }),
            kOk);
  EXPECT_EQ(first, second);

  // Another program's change of the same length, written in place: the text differs, so it is read.
  std::string text = parvel_test::ReadFile(store.file());
  const std::size_t at = text.find("dword:5eed0001");
  ASSERT_NE(at, std::string::npos);
  // Both texts are 14 characters long, "dword:" and eight hex digits, so the file's size stays the
  // same and cannot give the change away.
  text.replace(at, 14, "dword:5eed0002");
  parvel_test::WriteFile(store.file(), text);
  Value value;
  ASSERT_EQ(store.GetValue(kKey, "Runtimes", &value), kOk);
  EXPECT_EQ(value, Value::Dword(0x5eed0002));
  ASSERT_EQ(Store().SetDword(kKey, "Runtimes", 3), kOk);
  ASSERT_EQ(store.GetValue(kKey, "Runtimes", &value), kOk);
  EXPECT_EQ(value, Value::Dword(3));
  // With the file gone the tree parsed earlier must not answer any more: a missing file counts as
  // an empty store.
  unlink(store.file().c_str());
  EXPECT_EQ(store.GetValue(kKey, "Runtimes", &value), kNotFound);
}

namespace {

// The files set aside beside the store, each with its bytes.
std::map<std::string, std::string> SetAsideFiles(const Store& store) {
  std::map<std::string, std::string> found;
  const std::string folder = store.file().substr(0, store.file().rfind('/'));
  // For a store at "/d/registry.reg" the folder is "/d" and the prefix "registry.reg.damaged-";
  // the 1 skips the slash.
  const std::string prefix = store.file().substr(folder.size() + 1) + ".damaged-";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The key is the full path, because the damage test compares this map with one keyed by the
    // path that the notice reports.
    if (name.starts_with(prefix)) found[entry.path().string()] = parvel_test::ReadFile(entry.path().string());
  }
  return found;
}

}  // namespace

TEST(RegistryStore, EmptyFileIsAnEmptyStoreThatTakesWrites) {
  Store store;
  parvel_test::WriteFile(store.file(), "");
  Value value;
  // A file of zero bytes counts as empty, not as damaged, so below there is neither a file set
  // aside nor a notice.
  EXPECT_EQ(store.GetValue(kKey, "Runtimes", &value), kNotFound);
  ASSERT_EQ(store.SetDword(kKey, "Runtimes", 7), kOk) << store.ErrorText();
  ASSERT_EQ(Store().GetValue(kKey, "Runtimes", &value), kOk);
  EXPECT_EQ(value, Value::Dword(7));
  EXPECT_TRUE(SetAsideFiles(store).empty());
  EXPECT_FALSE(TakeSetAsideNotice());
}

TEST(RegistryStore, DamagedFileIsSetAsideOnceAndAFreshStoreStarted) {
  Store store;
  ASSERT_EQ(store.SetDword(kKey, "Runtimes", 5), kOk);
  const std::string whole = parvel_test::ReadFile(store.file());
  struct Case {
    const char* what;
    std::string bytes;
    bool byReader;  // met first by a read, which takes the writer lock to set it aside; else by a write
  };
  // Each case starts from the good text or replaces it. The closing line begins with the last ';'
  // in the text, so cutting there drops it and leaves the entries before it intact.
  const std::vector<Case> cases = {
      {"a broken line", whole + "\"half a line=\n", true},
      {"only the header", whole.substr(0, whole.find('\n') + 1), false},
      {"cut before its closing line", whole.substr(0, whole.rfind(';')), true},
      {"not a store at all", std::string("\0\x01binary", 8), false},
  };
  // Grows by one entry per case and is compared with everything set aside in the folder, so the
  // test needs a folder that holds no such files when it starts.
  std::map<std::string, std::string> kept;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    parvel_test::WriteFile(store.file(), c.bytes);
    Value value;
    if (c.byReader) {
      EXPECT_EQ(store.GetValue(kKey, "Runtimes", &value), kNotFound) << store.ErrorText();
    } else {
      EXPECT_EQ(store.SetDword(kKey, "Written", 1), kOk) << store.ErrorText();
    }
    // Taking the notice also clears it, which is why the second call a few lines down finds none.
    const auto notice = TakeSetAsideNotice();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->file, store.file());
    EXPECT_FALSE(notice->why.empty());
    EXPECT_FALSE(TakeSetAsideNotice()) << "told once";
    // Every damaged file is kept whole, under a name of its own, even within one second.
    kept[notice->keptAs] = c.bytes;
    EXPECT_EQ(SetAsideFiles(store), kept);

    // The fresh store keeps what is written from now on.
    ASSERT_EQ(store.SetDword(kKey, "After", 2), kOk) << store.ErrorText();
    ASSERT_EQ(Store().GetValue(kKey, "After", &value), kOk);
    EXPECT_EQ(value, Value::Dword(2));
    // Nothing is salvaged from a damaged file: in the first case the line with Runtimes was still
    // whole, yet the value is gone from the fresh store.
    EXPECT_EQ(store.GetValue(kKey, "Runtimes", &value), kNotFound);
  }
}

TEST(RegistryStore, UnwritableFolderIsAnError) {
  // A plain file stands where a folder is needed. Unlike a folder without write permission, this
  // stops root as well, so the test does not depend on who runs it.
  const std::string blocker = parvel_test::ScratchDir() + "/not-a-folder";
  parvel_test::WriteFile(blocker, "x");
  Store store(blocker + "/parvel/registry.reg");
  EXPECT_EQ(store.SetDword(kKey, "v", 1), kIoError);
  EXPECT_FALSE(store.ErrorText().empty());
  // Reading fails here too, since a path that runs through a plain file is an error. Only a path
  // that does not exist, as in the next check, passes for an empty store.
  EXPECT_EQ(store.SubKeyNames(kKey, nullptr), kIoError);
  EXPECT_EQ(Store(parvel_test::ScratchDir() + "/nowhere/registry.reg").SubKeyNames(kKey, nullptr), kNotFound)
      << "a missing file reads as an empty store";
}

TEST(RegistryStore, ConcurrentWritersLoseNothing) {
  constexpr int kWriters = 4;
  constexpr int kRounds = 40;
  const std::string counter_key = std::string(kKey) + "\\Counter";
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit status alone. _exit keeps it from running the rest of the
    // tests or the parent's exit handlers and from flushing output buffered before the fork a
    // second time.
    if (child == 0) {
      Store store;
      int failures = 0;
      for (int round = 0; round < kRounds; ++round) {
        // A read-modify-write of one shared value, and a value of this writer's own.
        failures += store.Update([&](Key& root) {
          std::vector<std::string> path;
          ParseUserKeyPath(counter_key, path);
          Key& key = MakeKey(root, path);
          const std::optional<Value> count = key.FindValue("count");
          // The first writer to arrive finds no count and stores 1, so the number equals the
          // updates done so far.
          key.SetValue("count", Value::Dword(count ? count->number + 1 : 1));
          return kOk;
        }) != kOk;
        // Every writer has a key of its own and a new name each round: writer 2 in round 5 stores
        // "2005" under "v5".
        failures += store.SetString(std::string(kKey) + "\\Writer" + std::to_string(writer),
                                    "v" + std::to_string(round), std::to_string(writer * 1000 + round)) != kOk;
      }
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  Store store;
  Value value;
  ASSERT_EQ(store.GetValue(counter_key, "count", &value), kOk);
  // Four writers with 40 rounds each must reach exactly 160; a smaller number means that one save
  // overwrote another's.
  EXPECT_EQ(value.number, static_cast<std::uint32_t>(kWriters * kRounds));
  for (int writer = 0; writer < kWriters; ++writer) {
    std::vector<std::string> names;
    ASSERT_EQ(store.ValueNames(std::string(kKey) + "\\Writer" + std::to_string(writer), &names), kOk);
    // These keys are never shared, so a missing name would mean that a writer saved a tree read
    // before another one's change.
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kRounds));
  }
}

TEST(RegistryStore, ASaveReplacesTheFileSoThatAReaderOfTheOldOneReadsItWhole) {
  // A reader that opened the file before a save still reads all of the text it opened, and the name
  // then stands for another file: the save wrote a new one and renamed it over the old.
  const std::string key = std::string(kKey) + "\\Large";
  Store store;
  for (int i = 0; i < 300; ++i) ASSERT_EQ(store.SetString(key, "v" + std::to_string(i), std::string(40, 'o')), kOk);
  const std::string old = parvel_test::ReadFile(store.file());
  // The descriptor stays open across the save. That keeps the old file's inode in use, so its
  // number cannot be given to the new file and the comparison further down is sound.
  const int reader = open(store.file().c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  struct stat opened {};
  ASSERT_EQ(fstat(reader, &opened), 0);

  ASSERT_EQ(store.SetString(key, "v0", "changed"), kOk);
  // One byte more than the old text, so that a file that had grown would give a longer read and
  // not pass as equal.
  std::string read(old.size() + 1, '\0');
  const ssize_t got = pread(reader, read.data(), read.size(), 0);
  close(reader);
  ASSERT_GE(got, 0);
  read.resize(static_cast<std::size_t>(got));
  // Compares with EXPECT_TRUE so that a failure prints the two sizes instead of two texts of more
  // than 12,000 bytes.
  EXPECT_TRUE(read == old) << "what was opened before the save reads otherwise now (" << got << " bytes, " << old.size()
                           << " before)";
  struct stat named {};
  ASSERT_EQ(stat(store.file().c_str(), &named), 0);
  EXPECT_NE(named.st_ino, opened.st_ino);
  EXPECT_EQ(named.st_mode & 0777, 0600u);

  Value value;
  ASSERT_EQ(Store().GetValue(key, "v0", &value), kOk);
  EXPECT_EQ(value, Value::String("changed"));
  // The new file's temporary name is gone with the rename.
  const std::string folder = store.file().substr(0, store.file().rfind('/'));
  // Temporary names begin with a dot and the target's name, so this prefix matches them but not
  // the store's own file.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".registry.reg")) << entry.path();
}

TEST(RegistryStore, AFileThatOnlyGrewOrShrankIsReadAnew) {
  // The same text with a part added or cut off at the end: damaged, which only a read of it sees.
  const auto grown = [](const std::string& text) { return text + "[HKEY_CURRENT_USER\\Later]\n"; };
  const auto shrunk = [](const std::string& text) { return text.substr(0, text.rfind(';')); };
  // The plus sign turns each lambda, which captures nothing, into a plain function pointer; two
  // lambdas have different types and could not share one list.
  for (const auto& change : {+grown, +shrunk}) {
    Store store;
    ASSERT_EQ(store.SetDword(kKey, "Runtimes", 1), kOk);
    // Has the good text read once before the change, so that the later read could wrongly be
    // answered from that earlier parse.
    ASSERT_EQ(store.Read([](const Key&) {}), kOk);
    parvel_test::WriteFile(store.file(), change(parvel_test::ReadFile(store.file())));
    // Drops any notice left from before, so that the one expected below can only come from this
    // round's damage.
    TakeSetAsideNotice();
    Value value;
    EXPECT_EQ(store.GetValue(kKey, "Runtimes", &value), kNotFound);
    EXPECT_TRUE(TakeSetAsideNotice().has_value());
    for (const auto& [file, bytes] : SetAsideFiles(store)) unlink(file.c_str());
  }
}

// A writer killed before its file took the settings' name leaves its temporary file behind; the next
// write takes it away, but never one that a live writer still holds.
TEST(RegistryStore, TheNextWriteRemovesWhatAKilledWriterLeft) {
  // A folder of its own, because the test counts the temporary files it finds there.
  const std::string folder = parvel_test::MakeDir("killed-writer");
  Store store(folder + "/registry.reg");
  ASSERT_EQ(store.SetDword(kKey, "before", 1), kOk);
  const pid_t writer = fork();
  if (writer == 0) {
    safefs::AtomicFile file;
    if (!file.Open(store.file()) || !file.Write("half", 4)) _exit(1);
    // No destructor runs on _exit, so AtomicFile never discards its file. The kernel still closes
    // the descriptor, which releases the lock and marks the file as abandoned.
    _exit(0);  // dies mid-write: no commit, no clean-up
  }
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Stands for a writer still at work. A flock belongs to the open file and not to the process, so
  // a cleaner in this same process that opens the file again finds it locked.
  safefs::AtomicFile live;
  ASSERT_TRUE(live.Open(store.file()));
  const auto temporaries = [&] {
    std::vector<std::string> names;
    // The whole pattern is checked, not just a prefix. For "registry.reg" such a name has 33
    // characters: the dot, 12 for the target, 8 for the marker, 8 random ones and 4 for the
    // suffix.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      if (safefs::IsTemporaryOf(entry.path().filename().string(), "registry.reg"))
        names.push_back(entry.path().filename().string());
    return names;
  };
  ASSERT_EQ(temporaries().size(), 2u);
  ASSERT_EQ(store.SetDword(kKey, "after", 2), kOk);
  // The abandoned file is only moments old, so this write has to remove it without waiting for the
  // ten minutes that RemoveStaleTemporaries uses by default. The live one goes when its object is
  // destroyed.
  EXPECT_EQ(temporaries(), std::vector<std::string>{live.TemporaryName()});
  EXPECT_TRUE(store.KeyExists(kKey));
}
