/*
 * Tests the binding tables and the stand-alone setting types against a settings store: defaults,
 * stored types, order and refused writes. The table tests take their store from ScratchStore,
 * which removes the file first, and most of them read it back through Loaded. Stored values are
 * planted or inspected with the store's own calls, so an error made alike in loading and saving
 * cannot hide itself. The last test works on the default store, because NumberSetting and
 * TextSetting take no store of their own.
 */
#include "common/settings/settings_binding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testing/test_env.h"

namespace {

constexpr const char* kProgram = "HKEY_CURRENT_USER\\Software\\Parvel\\Bound";

struct Sample {
  int count = 0;
  bool shown = false;
  std::string name;
  int top = 0;
};

// The rows cover the three member types, a nested section, and an empty section whose value sits
// directly in the program's key.
const SettingBinding<Sample> kSampleBindings[] = {
    {"Settings", "Count", &Sample::count, 7},
    {"Settings\\Panes", "Shown", &Sample::shown, true},
    {"Settings", "Name", &Sample::name, "first.log"},
    {"", "Top", &Sample::top, -1},
};

registry::Store ScratchStore() {
  const std::string file = parvel_test::ScratchDir() + "/binding.reg";
  std::remove(file.c_str());
  return registry::Store(file);
}

Sample Loaded(const registry::Store& store) {
  // These starting values differ from every default in the table, so a member that loading skipped
  // cannot pass for one that got its default.
  Sample sample{99, false, "unchanged", 99};
  LoadSettings(kSampleBindings, store, kProgram, sample);
  return sample;
}

TEST(SettingsBinding, MissingOrMistypedValuesGiveTheDefaults) {
  registry::Store store = ScratchStore();
  // There is no file yet. Whether the store reports an empty tree or an error, the defaults
  // result, since LoadSettings runs the table over an empty key after a failed read.
  Sample sample = Loaded(store);
  EXPECT_EQ(sample.count, 7);
  EXPECT_TRUE(sample.shown);
  EXPECT_EQ(sample.name, "first.log");
  EXPECT_EQ(sample.top, -1);

  // A number stored as text, or a text as a number, is not the value asked for.
  ASSERT_EQ(store.SetString(std::string(kProgram) + "\\Settings", "Count", "5"), registry::kOk);
  ASSERT_EQ(store.SetDword(std::string(kProgram) + "\\Settings", "Name", 3), registry::kOk);
  sample = Loaded(store);
  EXPECT_EQ(sample.count, 7);
  EXPECT_EQ(sample.name, "first.log");
}

// Values written one by one, as the programs have always written them, read back through the table; and
// the table writes them in the same keys, types and order.
TEST(SettingsBinding, ReadsAndWritesTheStoredValuesAsTheyWere) {
  registry::Store store = ScratchStore();
  const std::string settings = std::string(kProgram) + "\\Settings";
  // The DWORD is cast to int on loading, so 0xFFFFFFFF must come back as -1.
  ASSERT_EQ(store.SetDword(settings, "Count", 0xFFFFFFFFu), registry::kOk);
  ASSERT_EQ(store.SetDword(settings + "\\Panes", "Shown", 2), registry::kOk);
  ASSERT_EQ(store.SetString(settings, "Name", "C:\\logs\\x.log"), registry::kOk);
  // A stored 0 has to win over the row's default of -1; zero is a value, not a missing one.
  ASSERT_EQ(store.SetDword(kProgram, "Top", 0), registry::kOk);
  Sample sample = Loaded(store);
  EXPECT_EQ(sample.count, -1);
  EXPECT_TRUE(sample.shown) << "any number but 0 is set";
  EXPECT_EQ(sample.name, "C:\\logs\\x.log");
  EXPECT_EQ(sample.top, 0);

  // Starting again without a file makes the names listed below those of this save alone.
  registry::Store fresh = ScratchStore();
  ASSERT_TRUE(SaveSettings(kSampleBindings, fresh, kProgram, Sample{-2, true, "", 12}));
  registry::Value value;
  ASSERT_EQ(fresh.GetValue(settings, "Count", &value), registry::kOk);
  EXPECT_EQ(value.type, registry::kTypeDword);
  // -2 is stored as its 32-bit unsigned pattern, 0xFFFFFFFE.
  EXPECT_EQ(value.number, 0xFFFFFFFEu);
  ASSERT_EQ(fresh.GetValue(settings + "\\Panes", "Shown", &value), registry::kOk);
  EXPECT_EQ(value.type, registry::kTypeDword);
  EXPECT_EQ(value.number, 1u);
  ASSERT_EQ(fresh.GetValue(settings, "Name", &value), registry::kOk);
  EXPECT_EQ(value.type, registry::kTypeString);
  EXPECT_EQ(value.text, "");
  ASSERT_EQ(fresh.GetValue(kProgram, "Top", &value), registry::kOk);
  EXPECT_EQ(value.number, 12u);
  std::vector<std::string> names;
  ASSERT_EQ(fresh.ValueNames(settings, &names), registry::kOk);
  // Shown and Top are absent because their rows write to the Panes subkey and to the program's own
  // key.
  EXPECT_EQ(names, (std::vector<std::string>{"Count", "Name"}));
}

TEST(SettingsBinding, RoundTripsEveryMember) {
  registry::Store store = ScratchStore();
  // The second sample is saved over the first and differs in every member, so a value that was not
  // overwritten would show. It also covers a negative number, a large one and non-ASCII text.
  for (const Sample& saved : {Sample{0, false, "a b", 0}, Sample{-40, true, "\xC3\xA9t\xC3\xA9", 1 << 30}}) {
    ASSERT_TRUE(SaveSettings(kSampleBindings, store, kProgram, saved));
    const Sample loaded = Loaded(store);
    EXPECT_EQ(loaded.count, saved.count);
    EXPECT_EQ(loaded.shown, saved.shown);
    EXPECT_EQ(loaded.name, saved.name);
    EXPECT_EQ(loaded.top, saved.top);
  }
}

TEST(SettingsBinding, AFailedWriteIsReportedAndTheRestStillWritten) {
  registry::Store store = ScratchStore();
  // A name with a control character is refused by the store; the other rows still go in.
  const SettingBinding<Sample> table[] = {{"Settings", "Bad\x01", &Sample::count, 0},
                                          {"Settings", "Good", &Sample::top, 0}};
  // The refused row comes first: a save that stopped there would leave Good missing, and one that
  // kept only the last result would return true.
  EXPECT_FALSE(SaveSettings(table, store, kProgram, Sample{1, false, "", 2}));
  registry::Value value;
  ASSERT_EQ(store.GetValue(std::string(kProgram) + "\\Settings", "Good", &value), registry::kOk);
  EXPECT_EQ(value.number, 2u);
}

// A value on its own lives in the user's store: missing or of the other type it reads as its
// fallback, and a write the store cannot take says so.
TEST(SettingsBinding, AValueOnItsOwnFallsBackAndSaysWhenItIsNotWritten) {
  constexpr NumberSetting count{"Settings", "Count", 7};
  constexpr TextSetting name{"Settings\\Panes", "Name", "first.log"};
  // These first reads need a user store that does not already hold a number Count or a text Name.
  EXPECT_EQ(count.Read(kProgram), 7);
  EXPECT_EQ(name.Read(kProgram), "first.log");
  registry::Store store;
  ASSERT_EQ(store.SetString(std::string(kProgram) + "\\Settings", "Count", "5"), registry::kOk);
  ASSERT_EQ(store.SetDword(std::string(kProgram) + "\\Settings\\Panes", "Name", 3), registry::kOk);
  EXPECT_EQ(count.Read(kProgram), 7);
  EXPECT_EQ(name.Read(kProgram), "first.log");

  // Both writes replace a value of the other type, so they must change the stored type as well as
  // the content.
  ASSERT_TRUE(count.Write(kProgram, -2));
  ASSERT_TRUE(name.Write(kProgram, ""));
  EXPECT_EQ(count.Read(kProgram), -2);
  EXPECT_EQ(name.Read(kProgram), "") << "an empty text is a value, not a missing one";
  // Two different refusals: a name the store does not take, then a key outside HKEY_CURRENT_USER,
  // for which no section can be made.
  EXPECT_FALSE((NumberSetting{"Settings", "Bad\x01", 0}.Write(kProgram, 1)));
  EXPECT_FALSE(count.Write("HKEY_LOCAL_MACHINE\\Software\\Parvel", 1));
}

}  // namespace
