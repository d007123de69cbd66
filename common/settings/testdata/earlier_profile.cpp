/*
 * Checks stand-alone settings against a fixture in both directions. The fixture first becomes the
 * user's store and each value is read from it; then the file is removed, the values are written in
 * order, and the new file is compared with the fixture.
 */
#include "common/settings/testdata/earlier_profile.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/registry/registry_store.h"
#include "testing/test_env.h"

namespace earlier_profile {

namespace {

std::string Read(const StoredValue& stored, std::string_view programKey) {
  // Numbers become decimal text so that both kinds compare with the same string field.
  if (const auto* number = std::get_if<NumberSetting>(&stored.setting)) return std::to_string(number->Read(programKey));
  return std::get<TextSetting>(stored.setting).Read(programKey);
}

bool Write(const StoredValue& stored, std::string_view programKey) {
  if (const auto* number = std::get_if<NumberSetting>(&stored.setting))
    return number->Write(programKey, std::stoi(stored.value));
  return std::get<TextSetting>(stored.setting).Write(programKey, stored.value);
}

std::string_view NameOf(const StoredValue& stored) {
  return std::visit([](const auto& setting) { return setting.name; }, stored.setting);
}

}  // namespace

void ExpectReadAndWrittenAsBefore(const std::string& fixturePath, std::string_view programKey,
                                  std::span<const StoredValue> values) {
  const std::string written = parvel_test::ReadFile(parvel_test::SourceDir() + "/" + fixturePath);
  // A fixture that is missing or empty ends the check here, before the user's store is touched.
  ASSERT_FALSE(written.empty()) << fixturePath;
  const std::string file = registry::Store::DefaultFile();
  parvel_test::WriteFile(file, written);
  for (const StoredValue& stored : values) EXPECT_EQ(Read(stored, programKey), stored.value) << NameOf(stored);

  // Without this removal, entries left from the fixture would hide a write that did nothing.
  std::remove(file.c_str());
  for (const StoredValue& stored : values) EXPECT_TRUE(Write(stored, programKey)) << NameOf(stored);
  EXPECT_EQ(parvel_test::ReadFile(file), written);
}

}  // namespace earlier_profile
