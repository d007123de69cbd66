#include "platform/registry/registry_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/registry/reg_text.h"
#include "testing/test_env.h"

using namespace registry;

namespace {

const char* const kKey = "HKEY_CURRENT_USER\\Software\\Parvel\\Parvel Quendar v10";

std::vector<std::string> SubKeys(const Store& store, const std::string& key) {
  std::vector<std::string> names;
  EXPECT_EQ(store.SubKeyNames(key, &names), kOk) << key;
  return names;
}

}  // namespace

TEST(RegistryStore, FileLocationFollowsTheEnvironment) {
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
  ASSERT_EQ(store.SetBinary(settings, "State", {0, 1, 254, 255}), kOk);

  // Another store object on the same file, with other spellings.
  Store other;
  Value value;
  ASSERT_EQ(other.GetValue("hkey_current_user\\SOFTWARE\\parvel\\PARVEL QUENDAR V10\\settings", "runtimes", &value), kOk);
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
  EXPECT_EQ(names, (std::vector<std::string>{"Runtimes", "Last_OpenZip_Folder", "", "State"}));
  EXPECT_EQ(SubKeys(store, "HKEY_CURRENT_USER\\software"), (std::vector<std::string>{"Parvel"}));

  EXPECT_EQ(store.GetValue(settings, "Missing", &value), kNotFound);
  EXPECT_EQ(store.GetValue(settings + "\\Missing", "Runtimes", &value), kNotFound);
}

TEST(RegistryStore, KeysAreCreatedEnumeratedAndDeleted) {
  Store store;
  const std::string base = std::string(kKey) + "\\Projects";
  for (const char* name : {"Alpha", "Beta", "Gamma"}) ASSERT_EQ(store.CreateKey(base + "\\" + name), kOk);
  ASSERT_EQ(store.SetString(base + "\\Beta\\Deep\\Deeper", "x", "1"), kOk);
  EXPECT_EQ(SubKeys(store, base), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_TRUE(store.KeyExists(base + "\\beta\\deep"));

  EXPECT_EQ(store.DeleteKey(base + "\\Beta", false), kHasSubKeys);
  EXPECT_TRUE(store.KeyExists(base + "\\Beta\\Deep\\Deeper"));
  EXPECT_EQ(store.DeleteKey(base + "\\ALPHA", false), kOk);
  EXPECT_EQ(store.DeleteKey(base + "\\beta", true), kOk);
  EXPECT_EQ(SubKeys(store, base), (std::vector<std::string>{"Gamma"}));
  EXPECT_EQ(store.DeleteKey(base + "\\Beta", true), kNotFound);

  ASSERT_EQ(store.SetDword(base + "\\Gamma", "v", 1), kOk);
  EXPECT_EQ(store.DeleteValue(base + "\\Gamma", "V"), kOk);
  EXPECT_EQ(store.DeleteValue(base + "\\Gamma", "v"), kNotFound);
  EXPECT_TRUE(store.KeyExists(base + "\\Gamma"));
  EXPECT_EQ(store.SubKeyNames(base + "\\Nothing", nullptr), kNotFound);

  // Only keys below the user's hive, and no names that would break a line of the file.
  EXPECT_EQ(store.SetDword("HKEY_LOCAL_MACHINE\\Software\\X", "v", 1), kBadName);
  EXPECT_EQ(store.SetDword("Software\\X", "v", 1), kBadName);
  EXPECT_EQ(store.SetDword(base + "\\Bad\nKey", "v", 1), kBadName);
  EXPECT_EQ(store.SetDword(base, "bad\nname", 1), kBadName);
  EXPECT_EQ(store.DeleteKey("HKEY_CURRENT_USER", true), kBadName);
}

TEST(RegistryStore, AbortedChangeLeavesTheFileAlone) {
  Store store;
  ASSERT_EQ(store.SetDword(kKey, "kept", 1), kOk);
  const std::string before = parvel_test::ReadFile(store.file());
  EXPECT_EQ(store.Update([](Key& root) {
    root.SubKey("HKEY_CURRENT_USER").SetValue("lost", Value::Dword(9));
    return kNotFound;
  }),
            kNotFound);
  EXPECT_EQ(parvel_test::ReadFile(store.file()), before);
}

TEST(RegistryStore, DamagedFileIsReportedAndNeverReplaced) {
  Store store;
  ASSERT_EQ(store.SetDword(kKey, "Runtimes", 5), kOk);
  const std::string damaged = parvel_test::ReadFile(store.file()) + "\"half a line=\n";
  parvel_test::WriteFile(store.file(), damaged);

  Value value;
  EXPECT_EQ(store.GetValue(kKey, "Runtimes", &value), kDamaged);
  EXPECT_NE(store.ErrorText().find(store.file()), std::string::npos) << store.ErrorText();
  EXPECT_NE(store.ErrorText().find("line "), std::string::npos) << store.ErrorText();
  EXPECT_EQ(store.SetDword(kKey, "Runtimes", 6), kDamaged);
  EXPECT_EQ(store.DeleteKey(kKey, true), kDamaged);
  EXPECT_EQ(store.CreateKey(std::string(kKey) + "\\New"), kDamaged);
  EXPECT_EQ(store.SubKeyNames(kKey, nullptr), kDamaged);
  EXPECT_FALSE(store.KeyExists(kKey));
  EXPECT_EQ(parvel_test::ReadFile(store.file()), damaged);

  // A file cut short is damaged as well, never taken for an empty store and written over.
  Key root;
  MakeKey(root, {"HKEY_CURRENT_USER", "Software", "Parvel"}).SetValue("Runtimes", Value::Dword(5));
  const std::string whole = WriteRegText(root);
  for (const std::string& cut : {std::string(), whole.substr(0, whole.find('\n') + 1),
                                 whole.substr(0, whole.rfind(';'))}) {
    parvel_test::WriteFile(store.file(), cut);
    EXPECT_EQ(store.SetDword(kKey, "Runtimes", 6), kDamaged) << cut;
    EXPECT_NE(store.ErrorText().find(store.file() + " is damaged (line "), std::string::npos) << store.ErrorText();
    EXPECT_EQ(parvel_test::ReadFile(store.file()), cut);
  }
}

TEST(RegistryStore, UnwritableFolderIsAnError) {
  const std::string blocker = parvel_test::ScratchDir() + "/not-a-folder";
  parvel_test::WriteFile(blocker, "x");
  Store store(blocker + "/parvel/registry.reg");
  EXPECT_EQ(store.SetDword(kKey, "v", 1), kIoError);
  EXPECT_FALSE(store.ErrorText().empty());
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
    if (child == 0) {
      Store store;
      int failures = 0;
      for (int round = 0; round < kRounds; ++round) {
        // A read-modify-write of one shared value, and a value of this writer's own.
        failures += store.Update([&](Key& root) {
          std::vector<std::string> path;
          ParseUserKeyPath(counter_key, path);
          Key& key = MakeKey(root, path);
          const Value* count = key.FindValue("count");
          key.SetValue("count", Value::Dword(count ? count->number + 1 : 1));
          return kOk;
        }) != kOk;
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
  EXPECT_EQ(value.number, static_cast<std::uint32_t>(kWriters * kRounds));
  for (int writer = 0; writer < kWriters; ++writer) {
    std::vector<std::string> names;
    ASSERT_EQ(store.ValueNames(std::string(kKey) + "\\Writer" + std::to_string(writer), &names), kOk);
    EXPECT_EQ(names.size(), static_cast<std::size_t>(kRounds));
  }
}
