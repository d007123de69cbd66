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
  std::uint32_t mode = 0644;  // a file's permission bits where the host is Unix
  // When not empty: the item is marked compressed (normal method) and these bytes stand as its
  // data, while data still gives its size and CRC. No compressor is at hand, so this makes an item
  // whose compressed data is damaged.
  std::string packed;
  int version = 0;          // RAR 5 only: a file-version record of this number, when not 0
  bool service = false;     // a service header ("CMT" a comment, "RR" a recovery record), not a file
  std::string unicodeName;  // RAR 4 only: an encoded Unicode name after the legacy one
  // A symbolic link to this target when not empty (data unused): RAR 4 stores the target as the
  // data of a Unix-host item with a link's mode, RAR 5 in a redirection record of type
  // linkType (1 Unix link, 2 Windows link, 3 junction, 4 hard link).
  std::string linkTarget;
  int linkType = 1;
  // RAR 4 only: when not 0, a bare block of this type with data as its contents stands in the item's
  // place (a type libarchive does not know ends its walk there, while the headers after it are sound).
  std::uint8_t blockType = 0;
};

// A symbolic link item.
Item Link(std::string name, std::string target, int linkType = 1);

// hostOs 2 (Windows) or 3 (Unix).
std::string StoredRar4(const std::vector<Item>& items, int hostOs = 2);
std::string StoredRar5(const std::vector<Item>& items);

// A set of two volumes of this format (4 or 5) in new naming, for name.part1.rar and name.part2.rar:
// every item in the first, the last one's data cut after split bytes and going on in the second.
std::vector<std::string> StoredVolumes(int format, const std::vector<Item>& items, std::size_t split);

// A set of this format in new naming whose volumes hold these whole items each: every volume ends
// between two items, and its end block says whether another follows.
std::vector<std::string> StoredVolumesOfWholeItems(int format, const std::vector<std::vector<Item>>& volumes);

}  // namespace rar_test
