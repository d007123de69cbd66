// Stored RAR 4 and RAR 5 archives built in the tests from the documented header layouts (no RAR
// writer is available here), with every CRC computed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rar_test {

struct Item {
  Item(std::string itemName, std::string itemData, bool isFolder = false, bool isEncrypted = false)
      : name(std::move(itemName)), data(std::move(itemData)), folder(isFolder), encrypted(isEncrypted) {}
  std::string name;  // stored as given ("\" for RAR 4 from Windows, "/" otherwise)
  std::string data;
  bool folder = false;
  bool encrypted = false;
  std::uint32_t mtime = 1300000000;
  std::string unicodeName;  // RAR 4 only: an encoded Unicode name after the legacy one
};

// hostOs 2 (Windows) or 3 (Unix).
std::string StoredRar4(const std::vector<Item>& items, int hostOs = 2);
std::string StoredRar5(const std::vector<Item>& items);

}  // namespace rar_test
