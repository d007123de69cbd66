// Two names whose hashes agree in the slot's tag and in the home slot of a small table: only the name
// itself tells their slots apart.
#include "platform/registry/name_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/registry/reg_tree.h"

namespace {

// The smallest table has 16 slots, so the low 4 bits pick the home slot; the tag is the high 32.
std::pair<std::string, std::string> NamesOfOneTagAndHomeSlot() {
  std::unordered_map<std::uint64_t, std::uint32_t> seen;
  seen.reserve(1 << 20);
  for (std::uint32_t n = 0;; ++n) {
    const std::uint64_t hash = registry::FoldedNameHash("v" + std::to_string(n));
    const std::uint64_t key = (hash >> 32) << 4 | (hash & 15);
    const auto [at, added] = seen.emplace(key, n);
    if (!added) return {"v" + std::to_string(at->second), "v" + std::to_string(n)};
  }
}

TEST(NameIndex, NamesOfOneTagAndHomeSlotEachFindTheirOwn) {
  const auto [first, second] = NamesOfOneTagAndHomeSlot();
  ASSERT_FALSE(registry::SameName(first, second));

  registry::Key key;
  key.SetValue(first, registry::Value::Dword(1));
  key.SetValue(second, registry::Value::Dword(2));
  EXPECT_EQ(key.value_count(), 2u);
  EXPECT_EQ(key.FindValue(first), registry::Value::Dword(1));
  EXPECT_EQ(key.FindValue(second), registry::Value::Dword(2));

  registry::Key& a = key.SubKey(first);
  registry::Key& b = key.SubKey(second);
  EXPECT_NE(&a, &b);
  EXPECT_EQ(key.FindSubKey(first), &a);
  EXPECT_EQ(key.FindSubKey(second), &b);
  ASSERT_TRUE(key.RemoveValue(first));
  EXPECT_EQ(key.FindValue(second), registry::Value::Dword(2));
}

}  // namespace
